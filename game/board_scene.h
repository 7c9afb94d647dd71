// The board scene: the 3D view of a game. It owns the BoardState of the game being played and
// pairs every change to it with an animation: dropped spheres fall from above the board and
// bounce with sounds, taken-back spheres fly up and away, winning spheres get halos and
// sparkles. It also turns the pointer into a peg (picking) and turns and tilts the board with
// the right mouse button. Lives from sceneEnter to sceneLeave (the game screen's visit); the
// camera and the scene clock live for the whole run. Main thread only: the computer's worker
// reads a copy of the board made before it starts.
#pragma once
#include <cstdint>

#include "game/board.h"
#include "scene/math.h"

// The view every drawing and picking uses: the board origin in eye space and the camera's
// limits. Chosen so that every peg and full stack stays inside a 4:3 window at every tilt.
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
bool sceneTakeBack();      // false on an empty board
void sceneClearAll();      // takes back every move, newest first, 0.1 s apart
void sceneShowLastMove();  // the newest sphere hops, when it is at rest
// True when the newest sphere completed a line; highlight marks that line's spheres.
bool sceneFindWins(bool highlight);
bool sceneLanded();
void sceneLockInput(bool locked);

const BoardState& sceneBoard();
int32_t sceneMoveCount();
bool sceneBoardFull();
bool sceneBoardEmpty();

// The peg under a window position (pixels, origin top left), or -1.
int32_t pickPeg(int32_t px, int32_t py);
int32_t hoveredPeg();

// The camera, for tests and for keyboard play.
float sceneElevation();
float sceneAzimuth();
void setSceneCamera(float elevation, float azimuth);
double sceneClock();

// Drop callback for the computer opponent's MoveTarget (context unused).
bool sceneDropForComputer(void* context, int32_t player, int32_t x, int32_t y);
