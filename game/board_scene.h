// The board scene: the 3D view of a game. It owns the BoardState of the game being played and
// pairs every change to it with an animation: dropped spheres fall from above the board and
// bounce with sounds, taken-back spheres fly up and away, winning spheres glow and get halos,
// sparkles and a rod through them. It also turns the pointer into a peg (picking) and turns and
// tilts the board with the right mouse button. Lives from sceneEnter to sceneLeave (the game
// screen's visit); the camera and the scene clock live for the whole run. Main thread only: the
// computer's worker reads a copy of the board made before it starts.
#pragma once
#include <cstdint>

#include "game/particles.h"
#include "rules/board.h"
#include "rules/threats.h"
#include "scene/math.h"
#include "scene/scene_object.h"

// The view every drawing and picking uses: the board origin in eye space and the camera's
// limits. Chosen so that every peg and full stack stays inside a 4:3 window and clear of the
// in-game menu at every turn and tilt.
struct SceneView {
    Vec3 boardOffset;
    float minElevation, maxElevation;
};
const SceneView& sceneView();

// Loads every mesh, texture and object of the scene through the current skin and starts the
// particle system; false after releasing whatever was loaded.
bool sceneEnter(bool twoPlayerGame);
// Releases everything and ends the particle system; harmless when never entered.
void sceneLeave();

// One frame: picking, the marker, a drop by player (1 or 2; 0 lets nobody drop) on activate,
// turning, every sphere's motion and the particles. True when that player dropped a sphere.
// allowPointer false keeps the pointer from hovering or dropping (it is over a menu).
bool sceneUpdate(int32_t player, bool allowPointer = true);
void sceneDraw();

// True when the sphere was dropped (the peg was not full and its object could be made).
bool sceneDrop(int32_t player, int32_t x, int32_t y);
bool sceneTakeBack();  // false on an empty board
void sceneClearAll();  // takes back every move, newest first, 0.1 s apart
// Shows position at once in place of the board: every sphere at rest where it belongs, nothing
// falling or flying away (a puzzle's start). False when a sphere could not be shown.
bool scenePlaceAtRest(const BoardState* position);
void sceneShowLastMove();  // the newest sphere hops, when it is at rest
// True when the newest sphere completed a line; highlight marks that line's spheres.
bool sceneFindWins(bool highlight);
// Turns the threat view (the "showthreats" preference) on or off, at once.
void sceneToggleThreatView();
bool sceneLanded();
void sceneLockInput(bool locked);

const BoardState& sceneBoard();
int32_t sceneMoveCount();
bool sceneBoardFull();
bool sceneBoardEmpty();

// The peg under a window position (pixels, origin top left), or -1.
int32_t pickPeg(int32_t px, int32_t py);
int32_t hoveredPeg();

// Keyboard play: while the keyboard has peg (0..15) the marker stays on it whenever the board
// takes spheres, activate drops there and the pointer picks nothing; -1 gives the marker back
// to the pointer.
void sceneSetKeyboardPeg(int32_t peg);
int32_t sceneKeyboardPeg();
// The hint: the marker stands on peg and pulses for seconds (the keyboard, when it has the
// marker, moves there too); -1 ends a pulse at once.
void scenePulseMarker(int32_t peg, float seconds);
int32_t scenePulsingPeg();  // -1 while no pulse runs

// The camera, for tests and for keyboard play.
float sceneElevation();
float sceneAzimuth();
// Kept within sceneView()'s elevations and 0..360 degrees of azimuth; stops any drift.
void setSceneCamera(float elevation, float azimuth);
double sceneClock();

// Drop callback for the computer opponent's MoveTarget (context unused).
bool sceneDropForComputer(void* context, int32_t player, int32_t x, int32_t y);

// The camera as plain numbers, shared by drawing and picking. The model-view of the board:
// translate by sceneView().boardOffset, rotate by elevation about x, then azimuth about y.
void sceneCameraMatrix(Mat4* out, float elevation, float azimuth);
// Where a board point is seen in a width x height window (pixels, origin top left) through
// the board's perspective; false when it lies behind the eye.
bool projectBoardPoint(const Vec3* point, int32_t width, int32_t height, float elevation,
                       float azimuth, Vec2* pixel);
// The peg under a window position for that window size and camera, or -1: the pointer's ray
// through the near plane meets the board plane in one peg's 6 x 6 square.
int32_t pickPegInWindow(float px, float py, int32_t width, int32_t height, float elevation,
                        float azimuth);

// Board positions: the foot of peg (x, y), and the resting height of a sphere at height h.
Vec3 pegFoot(int32_t x, int32_t y);
float restingHeight(int32_t h);
// Where the sphere of a cell rests.
Vec3 cellCentre(const BoardCell& cell);

// One cell's sphere and what goes with it. Velocity is up-positive units per second; gravity
// -28 while falling, +28 while flying away, 0 at rest. The motion starts when sceneClock
// reaches startTime; fresh marks a dropped sphere that has not moved yet.
struct SphereSlot {
    SceneObject* sphere;  // in the depth list
    SceneObject* halo;    // in the depth list while the sphere is on a winning line
    SceneObject* glow;    // and its own picture again, added on to light it up
    ParticleEmitter* emitter;
    float velocity;
    float gravity;
    float restHeight;
    double startTime;
    bool fresh;
};

// What the drawing plays back and the tests inspect: the slot of a cell (null outside
// 0..63), the board object, the marker (null while no peg is playable under the pointer) and
// the shadow of a peg (null when the peg has none).
const SphereSlot* sceneSlot(int32_t cell);
SceneObject* sceneBoardObject();
SceneObject* sceneMarker();
SceneObject* scenePegShadow(int32_t peg);
// The threat view, while the "showthreats" preference is on: the ghost of player (1 or 2) on a
// cell that sphere would complete a line from (null when none), and the lines through the
// hovered peg's landing cell that one player alone has started (their count; the array stays
// valid until the next scene change).
SceneObject* sceneThreatGhost(int32_t cell, int32_t player);
int32_t sceneThreatLines(const OpenLine** lines);
// Advice on a cell whatever the threat view shows: a ghost of player (1 or 2) pulsing inside a
// dashed ring, in the threat view's look (a replay's better move). It stays through every
// change of the board until advice elsewhere or -1 takes it away, and ends with the visit.
void sceneShowAdvice(int32_t cell, int32_t player);
int32_t sceneAdviceCell();  // -1 while none is shown
// The advice's ghost and ring (null while none is shown or they could not be made).
SceneObject* sceneAdviceGhost();
SceneObject* sceneAdviceRing();
// The lines the newest sphere won, marked by sceneFindWins(true) until the next take-back:
// their end cells and owner (their count; the array stays valid until the next scene change).
int32_t sceneWonLines(const OpenLine** lines);
// The colour of a player's (1 or 2) spheres, from the middle of their picture, in which the
// player's lines are drawn; white while not entered.
struct RgbColour {
    float r, g, b;
};
RgbColour sceneSphereColour(int32_t player);
// The colour of a player's won lines: the skin's "markColour" when it gives one (a hue apart
// from both players', which then also tints the threat view's ghosts and rings), else the
// player's sphere colour.
RgbColour sceneWonLineColour(int32_t player);
// The current skin's sphere picture of a player (1 or 2) as the board shows it: player 2's
// marked one while the sphere marks are on and the skin has one. Null when the skin has none.
const char* sceneSpherePicture(int32_t player);
