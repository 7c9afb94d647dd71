// The board scene's state, motion and picking as plain data; board_scene_draw.cpp plays it
// back with OpenGL. Every sphere is a billboard in the depth list; its slot says how it moves.
#include "game/board_scene.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "game/layer_map.h"
#include "render/texture.h"
#include "rules/threats.h"
#include "scene/mesh.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"

namespace {

constexpr float pi = 3.1415927f;
constexpr float pegSpacing = 6.0f;
constexpr float sphereSize = 1.75f;  // across, and the height of one sphere on a peg
constexpr float haloSize = 2.05625f;
constexpr float frustumSlope = 0.25f;  // half-height of the view at distance 1

// Motion, in board units and seconds.
constexpr float gravityFalling = -28.0f;
constexpr float gravityRising = 28.0f;
constexpr float dropHeight = 30.0f;     // a sphere appears here and vanishes above it
constexpr float parkedHeight = 300.0f;  // a dropped sphere waits here, out of sight
constexpr float bounceFactor = -0.375f;
constexpr float restingSpeed = 1.75f;  // a hit slower than this ends the bounce
constexpr float hitLift = 0.0175f;     // a bouncing sphere leaves its floor by this much
constexpr float loudSpeed = 40.0f;     // hits this fast play at full loudness
constexpr float hopVelocity = 21.0f;
constexpr double dropStagger = 3.0;   // seconds between the starts of two falls
constexpr double leaveStagger = 0.1;  // and of two departures
constexpr float shadowHeight = 0.0175f;
constexpr float markerHeight = 0.01f;
constexpr float hiddenMarkerHeight = -100.0f;
// The threat view: a cell a drop fills now shows its ghost clearly, pulsing inside a dashed
// ring; a cell higher up shows it faintly. Where both players would complete a line, player
// 2's smaller ghost sits inside player 1's, a little nearer the eye so that it is drawn over it.
constexpr float ghostNowAlpha = 0.55f;
constexpr float ghostPulse = 0.2f;
constexpr float ghostPulsesPerSecond = 1.2f;
constexpr float ghostLaterAlpha = 0.4f;
constexpr float threatRingSize = 2.4f;
constexpr float threatRingAlpha = 0.9f;
constexpr float innerGhostSize = 1.05f;
// Lifted this far towards the eye, an object is drawn just after what stands at its point.
constexpr float overdrawLift = 0.3f;
// A won sphere's glow: its own picture added on at this alpha, swelling by the pulse, so that
// even white spheres on pale boards light up.
constexpr float wonGlowAlpha = 0.45f;
constexpr float wonGlowPulse = 0.15f;
constexpr float wonGlowPulsesPerSecond = 1.0f;
// The newest sphere's mark: a soft white disc just behind it, a rim round the sphere from every
// side, until the next drop.
constexpr float newestMarkSize = 2.4f;
constexpr float newestMarkAlpha = 0.5f;
constexpr float pulsesPerSecond = 2.5f;
constexpr float pulseGrowth = 0.45f;  // the marker swells to this much beyond its size

// The board seen whole: 79.5 units away, tilted 15 to 90 degrees, and moved left of and a
// little below the window's middle, clear of the in-game menu's panel at the top right. Tilted
// steeply and turned by 45 degrees, the corner pegs' full stacks come nearest to the window's
// edges and to the panel; from there every peg, its full stack and its threat ghost stay
// inside a 4:3 window and outside the panel at every turn and tilt, in every language, and the
// board is as large as that allows.
constexpr SceneView kView = {{-8.0f, -1.5f, -79.5f}, 15.0f, 90.0f};

struct Camera {
    float elevation = 36.8f;  // degrees of tilt about x
    float azimuth = 155.6f;   // degrees of turn about y
    float elevationSpeed = 0.1f;
    float azimuthSpeed = 0.0f;
};

// What lives for the whole run: the camera and the clock. The clock is a double so that it
// keeps counting frames after days of play, when a float would stop at its last step.
struct RunState {
    Camera camera;
    double clock = 0.0;
} run;

struct Scene {
    BoardState board;
    SphereSlot slots[kCellCount];
    SceneObject* shadows[kPegCount];
    int32_t hoveredPeg = -1;
    int32_t keyboardPeg = -1;  // -1: the pointer has the marker
    int32_t pulsePeg = -1;
    float pulseLeft = 0.0f;  // seconds
    int32_t lastDroppedCell = -1;
    bool landed = true;
    bool inputLocked;
    bool twoPlayerGame;
    bool markerShown;
    bool particlesStarted;
    TextureHandle whiteTexture;
    Mesh* sphereMeshes[2];  // players 1 and 2
    RgbColour sphereColours[2];
    // The skin's colour for won lines and the threat view's markings, when it gives one.
    bool skinMarks;
    RgbColour markColour;
    Mesh* innerGhostMesh;  // player 2's ghost inside player 1's
    Mesh* threatRingMesh;
    SceneObject* ghosts[kCellCount][2];  // in the depth list while the threat view marks them
    SceneObject* threatRings[kCellCount];
    // The advice: its cell (-1 for none) and player, and its ghost and ring.
    int32_t adviceCell = -1;
    int32_t advicePlayer = 1;
    SceneObject* adviceGhost;
    SceneObject* adviceRing;
    OpenLine hoverLines[kMaxLinesPerCell];
    int32_t hoverLineCount;
    OpenLine wonLines[kDirectionCount];
    int32_t wonLineCount;
    Mesh* haloMesh;
    Mesh* newestMarkMesh;
    SceneObject* newestMark;  // in the depth list while a sphere is the newest
    Mesh* boardMesh;
    Mesh* markerMesh;
    Mesh* shadowMesh;
    SceneObject* boardObject;
    SceneObject* markerObject;
} scene;

float radians(float degrees) { return degrees * pi / 180.0f; }

BoardCell cellOf(int32_t cell) { return BoardCell{cell % 4, (cell / 4) % 4, cell / 16}; }
int32_t cellIndex(int32_t x, int32_t y, int32_t h) { return 16 * h + 4 * y + x; }
bool onBoard(int32_t x, int32_t y) { return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize; }

// The rotation of the board in eye space: Rx(elevation) * Ry(azimuth), rows first.
void boardRotation(float elevation, float azimuth, float r[3][3]) {
    const float ca = std::cos(radians(azimuth)), sa = std::sin(radians(azimuth));
    const float ce = std::cos(radians(elevation)), se = std::sin(radians(elevation));
    const float rows[3][3] = {{ca, 0.0f, sa}, {se * sa, ce, -se * ca}, {-ce * sa, se, ce * ca}};
    std::copy(&rows[0][0], &rows[0][0] + 9, &r[0][0]);
}

float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float clampElevation(float elevation) {
    return std::clamp(elevation, kView.minElevation, kView.maxElevation);
}

// The sphere's place in the depth list and its drawing: blended over what lies behind.
bool addBlended(SceneObject* object) {
    return addDepthSorted(object, blendSourceAlpha, blendOneMinusSourceAlpha);
}

void destroyListed(SceneObject** object) {
    if (!*object) return;
    removeDepthSorted(*object);
    destroySceneObject(*object);
    *object = nullptr;
}

// A won sphere's halo and glow.
void destroyWinMarks(SphereSlot* slot) {
    destroyListed(&slot->halo);
    destroyListed(&slot->glow);
}

void destroyShadow(int32_t peg) {
    destroySceneObject(scene.shadows[peg]);
    scene.shadows[peg] = nullptr;
}

void stopEmitter(SphereSlot* slot) {
    emitterStop(slot->emitter);
    slot->emitter = nullptr;
}

void attachTrail(SphereSlot* slot, const Vec3* position) {
    slot->emitter =
        emitterCreate({emitterPosition(position), emitterImage(skinResource("fallingParticle"))});
}

// The largest start time of all slots: the next motion is staggered after it.
double latestStart() {
    double latest = scene.slots[0].startTime;
    for (const SphereSlot& slot : scene.slots) latest = std::max(latest, slot.startTime);
    return latest;
}

void resetSlots() {
    // As if the last motion began a stagger before the run: the first drop falls at once.
    for (SphereSlot& slot : scene.slots) {
        slot = SphereSlot{};
        slot.startTime = -dropStagger;
    }
}

void releaseGhosts() {
    for (auto& cell : scene.ghosts)
        for (SceneObject*& ghost : cell) destroyListed(&ghost);
    for (SceneObject*& ring : scene.threatRings) destroyListed(&ring);
    scene.hoverLineCount = 0;
}

void releaseSlots() {
    releaseGhosts();
    destroyListed(&scene.adviceGhost);
    destroyListed(&scene.adviceRing);
    destroyListed(&scene.newestMark);
    for (SphereSlot& slot : scene.slots) {
        destroyListed(&slot.sphere);
        destroyWinMarks(&slot);
        slot.emitter = nullptr;  // the particle system ends with the scene and takes them along
    }
    for (int32_t peg = 0; peg < kPegCount; ++peg) destroyShadow(peg);
    scene.wonLineCount = 0;
}

void releaseResources() {
    destroySceneObject(scene.boardObject);
    destroySceneObject(scene.markerObject);
    scene.boardObject = scene.markerObject = nullptr;
    for (Mesh** mesh : {&scene.sphereMeshes[0], &scene.sphereMeshes[1], &scene.innerGhostMesh,
                        &scene.threatRingMesh, &scene.haloMesh, &scene.newestMarkMesh,
                        &scene.boardMesh, &scene.markerMesh, &scene.shadowMesh}) {
        releaseMesh(*mesh);
        *mesh = nullptr;
    }
    releaseTexture(scene.whiteTexture);
    scene.whiteTexture = 0;
}

// The middle of a sphere picture (its four middle pixels), where it is lit evenly: the colour
// that marks the player's lines. White when the picture cannot be read.
RgbColour middleColour(const char* picture) {
    ImageBuffer* image = picture ? loadImage(picture) : nullptr;
    if (!image || image->width < 2 || image->height < 2) {
        freeImage(image);
        return RgbColour{1, 1, 1};
    }
    const size_t channels = image->hasAlpha ? 4 : 3;
    float sum[3] = {0, 0, 0};
    for (int32_t y = image->height / 2 - 1; y <= image->height / 2; ++y)
        for (int32_t x = image->width / 2 - 1; x <= image->width / 2; ++x) {
            const uint8_t* p = image->pixels + (size_t(y) * image->width + x) * channels;
            for (int c = 0; c < 3; ++c) sum[c] += float(p[c]);
        }
    freeImage(image);
    return RgbColour{sum[0] / 1020.0f, sum[1] / 1020.0f, sum[2] / 1020.0f};
}

// The skin's "markColour" (0xRRGGBBAA); one without alpha, or none, leaves the won lines in
// the winners' colours and the markings untinted.
void readMarkColour() {
    const uint32_t colour = skinColour("markColour", 0);
    scene.skinMarks = (colour & 0xFF) != 0;
    scene.markColour =
        RgbColour{float(colour >> 24) / 255.0f, float((colour >> 16) & 0xFF) / 255.0f,
                  float((colour >> 8) & 0xFF) / 255.0f};
}

bool loadResources() {
    readMarkColour();
    scene.whiteTexture = loadTexture("square_white.png");
    const char* first = sceneSpherePicture(1);
    const char* second = sceneSpherePicture(2);
    scene.sphereMeshes[0] = createBillboardMesh(first, sphereSize, sphereSize, 0, 0, 1, 1);
    scene.sphereMeshes[1] = createBillboardMesh(second, sphereSize, sphereSize, 0, 0, 1, 1);
    scene.sphereColours[0] = middleColour(first);
    scene.sphereColours[1] = middleColour(second);
    scene.innerGhostMesh = createBillboardMesh(second, innerGhostSize, innerGhostSize, 0, 0, 1, 1);
    scene.haloMesh = createBillboardMesh("whitecircle.png", haloSize, haloSize, 0, 0, 1, 1);
    scene.newestMarkMesh =
        createBillboardMesh("whitecircle.png", newestMarkSize, newestMarkSize, 0, 0, 1, 1);
    scene.threatRingMesh =
        createBillboardMesh("threatring.png", threatRingSize, threatRingSize, 0, 0, 1, 1);
    const char* boardFile = skinResource("boardobj");
    const char* markerFile = skinResource("markerobj");
    scene.boardMesh = boardFile ? loadMesh(boardFile) : nullptr;
    scene.markerMesh = markerFile ? loadMesh(markerFile) : nullptr;
    scene.shadowMesh = loadMesh("Shadow.pouet");
    if (!scene.whiteTexture || !scene.sphereMeshes[0] || !scene.sphereMeshes[1] ||
        !scene.innerGhostMesh || !scene.threatRingMesh || !scene.haloMesh ||
        !scene.newestMarkMesh || !scene.boardMesh || !scene.markerMesh || !scene.shadowMesh)
        return false;
    scene.boardObject = createSceneObject(scene.boardMesh);
    scene.markerObject = createSceneObject(scene.markerMesh);
    if (!scene.boardObject || !scene.markerObject) return false;
    scaleMeshVertices(scene.boardMesh, 6, 3, 6);
    scaleMeshVertices(scene.markerMesh, 3, 3, 3);
    scaleMeshVertices(scene.shadowMesh, 0.875f, 0.875f, 0.875f);
    setSceneObjectPositionXYZ(scene.markerObject, 0, markerHeight, 0);
    scene.particlesStarted = particlesInit();
    return scene.particlesStarted;
}

// ---- the pointer and the camera -----------------------------------------------------------

bool pegPlayable(int32_t peg, int32_t player) {
    return player != 0 && !scene.inputLocked && peg >= 0 &&
           !isPegFull(&scene.board, peg % 4, peg / 4);
}

void placeMarker(int32_t peg, bool shown) {
    scene.markerShown = shown;
    Vec3 at = shown ? pegFoot(peg % 4, peg / 4) : Vec3{0, hiddenMarkerHeight, 0};
    if (shown) at.y = markerHeight;
    setSceneObjectPosition(scene.markerObject, &at);
}

// The marker's size: swelling and shrinking while a hint pulses, its own size otherwise.
void sizeMarker(float scale) {
    const Vec3 x{scale, 0, 0}, y{0, scale, 0}, z{0, 0, scale};
    setSceneObjectAxes(scene.markerObject, &x, &y, &z);
}

// A hint's pulse overrides the marker's place until it ends.
void advancePulse(float dt) {
    if (scene.pulsePeg < 0) return;
    scene.pulseLeft -= dt;
    if (scene.pulseLeft <= 0.0f) {
        scene.pulsePeg = -1;
        sizeMarker(1.0f);
        return;
    }
    const float wave = std::sin(scene.pulseLeft * pulsesPerSecond * 2.0f * pi);
    sizeMarker(1.0f + pulseGrowth * (0.5f + 0.5f * wave));
    placeMarker(scene.pulsePeg, true);
}

// A quarter of the pointer's motion plus three quarters of the last turn per frame: a drag of
// N pixels turns by N degrees in all, and the board drifts on briefly after the button is let go.
void turnCamera(float dt) {
    int32_t mx = 0, my = 0;
    if (isDown(InputCode::rightButton)) mouseMotion(&mx, &my);
    Camera& camera = run.camera;
    const float a = 0.75f * camera.elevationSpeed * dt + 0.25f * float(my);
    const float b = 0.75f * camera.azimuthSpeed * dt + 0.25f * float(mx);
    camera.elevation = clampElevation(camera.elevation + a);
    camera.azimuth = wrapDegrees(camera.azimuth + b);
    if (dt > 0.0f) {
        camera.elevationSpeed = a / dt;
        camera.azimuthSpeed = b / dt;
    }
}

// ---- sphere motion ------------------------------------------------------------------------

SoundId hitSound(const BoardCell& cell) {
    if (cell.h > 0) return soundSphereSphere;
    const bool outerRing = cell.x == 0 || cell.x == 3 || cell.y == 0 || cell.y == 3;
    return outerRing ? soundSphereOuterBoard : soundSphereInnerBoard;
}

// The height a falling sphere stops at: the board, or the top of the sphere below it.
float floorHeight(int32_t cell, const SphereSlot& slot) {
    if (cell < 16) return slot.restHeight;
    const SphereSlot& below = scene.slots[cell - 16];
    if (!below.sphere) return slot.restHeight;
    Vec3 position;
    getSceneObjectPosition(below.sphere, &position);
    return position.y + sphereSize;
}

// The shadow under a sphere on the board itself, below position.
void addShadow(int32_t peg, const Vec3& position) {
    if (scene.shadows[peg]) return;
    scene.shadows[peg] = createSceneObject(scene.shadowMesh);
    if (!scene.shadows[peg]) return;
    setSceneObjectColour(scene.shadows[peg], 0, 0, 0, 0.85f);
    setSceneObjectPositionXYZ(scene.shadows[peg], position.x, shadowHeight, position.z);
}

void startMotion(int32_t cell, SphereSlot* slot, Vec3* position) {
    const BoardCell at = cellOf(cell);
    position->y = dropHeight;
    slot->fresh = false;
    attachTrail(slot, position);
    if (at.h == 0) addShadow(cell % 16, *position);
}

void rise(int32_t cell, SphereSlot* slot, const Vec3& position) {
    if (run.clock - slot->startTime < 0.5) {  // the first frame of the departure
        slot->startTime -= 1.0;
        if (!slot->emitter) attachTrail(slot, &position);
    }
    if (position.y > sphereSize && cell < 16) destroyShadow(cell);
    if (position.y > dropHeight) {
        destroyListed(&slot->sphere);
        stopEmitter(slot);
    }
}

void fall(int32_t cell, SphereSlot* slot, Vec3* position) {
    const float floor = floorHeight(cell, *slot);
    if (position->y > floor) return;
    const float speed = -slot->velocity;
    const float loudness = std::min(std::sqrt(std::max(speed, 0.0f) / loudSpeed), 1.0f);
    const SoundId sound = hitSound(cellOf(cell));
    setSoundEffectVolume(sound, loudness);
    playSound(sound);
    position->y = floor + hitLift;
    slot->velocity *= bounceFactor;
    if (std::fabs(slot->velocity) < restingSpeed) {
        position->y = floor;
        slot->gravity = 0.0f;
        if (!slot->halo) stopEmitter(slot);
    }
    if (cell == scene.lastDroppedCell) scene.landed = true;
}

void animateSlot(int32_t cell, float dt) {
    SphereSlot* slot = &scene.slots[cell];
    if (!slot->sphere || slot->gravity == 0.0f || slot->startTime > run.clock) return;
    Vec3 position;
    getSceneObjectPosition(slot->sphere, &position);
    if (slot->fresh) startMotion(cell, slot, &position);
    slot->velocity += slot->gravity * dt;
    position.y += slot->velocity * dt;
    if (slot->gravity > 0.0f)
        rise(cell, slot, position);
    else
        fall(cell, slot, &position);
    if (slot->sphere) setSceneObjectPosition(slot->sphere, &position);
    if (slot->halo) setSceneObjectPosition(slot->halo, &position);
    emitterMove(slot->emitter, &position);
}

// ---- winning lines ------------------------------------------------------------------------

// Where the eye stands in board space: the camera's offset taken back through its rotation.
Vec3 eyeInBoard() {
    float r[3][3];
    boardRotation(run.camera.elevation, run.camera.azimuth, r);
    const Vec3& o = kView.boardOffset;
    return Vec3{-(r[0][0] * o.x + r[1][0] * o.y + r[2][0] * o.z),
                -(r[0][1] * o.x + r[1][1] * o.y + r[2][1] * o.z),
                -(r[0][2] * o.x + r[1][2] * o.y + r[2][2] * o.z)};
}

// The point moved by distance towards the eye (away from it when negative).
Vec3 towardTheEye(const Vec3& at, float distance) {
    Vec3 towardEye;
    const Vec3 eye = eyeInBoard();
    vec3Sub(&towardEye, &eye, &at);
    vec3Normalize(&towardEye);
    Vec3 moved;
    vec3AddScaled(&moved, &at, &towardEye, distance);
    return moved;
}

// A little nearer the eye than the point: drawn after what stands at the point itself.
Vec3 nearerTheEye(const Vec3& at) { return towardTheEye(at, overdrawLift); }

// The glow sits just before its sphere from wherever the board is seen, and pulses.
void placeGlow(SphereSlot* slot, const Vec3& at) {
    const Vec3 nearer = nearerTheEye(at);
    setSceneObjectPosition(slot->glow, &nearer);
    const float pulse = std::sin(float(run.clock) * 2.0f * pi * wonGlowPulsesPerSecond);
    setSceneObjectColour(slot->glow, 1, 1, 1, wonGlowAlpha + wonGlowPulse * pulse);
}

// Follows the camera and the sphere (a won sphere hops when the last move is shown).
void placeGlows() {
    for (SphereSlot& slot : scene.slots) {
        if (!slot.glow || !slot.sphere) continue;
        Vec3 at;
        getSceneObjectPosition(slot.sphere, &at);
        placeGlow(&slot, at);
    }
}

void addGlow(SphereSlot* slot, const Vec3& at) {
    if (slot->glow || !slot->sphere) return;
    slot->glow = createSceneObject(slot->sphere->mesh);
    if (slot->glow && !addDepthSorted(slot->glow, blendSourceAlpha, blendOne)) {
        destroySceneObject(slot->glow);
        slot->glow = nullptr;
    }
    if (slot->glow) placeGlow(slot, at);
}

void addSparkles(SphereSlot* slot, const Vec3* at, int32_t owner) {
    // The computer's line sparkles red and scattered; the person's, white and lively.
    const bool computersLine = owner == 2 && !scene.twoPlayerGame;
    const Vec3 still{0, 0, 0};
    slot->emitter =
        emitterCreate({emitterImage("smallstar.png"), emitterPosition(at),
                       emitterPositionSpread(computersLine ? 2.0f : 0.0f),
                       emitterParticleSize(0.75f), emitterRate(12), emitterVelocity(&still),
                       emitterVelocitySpread(computersLine ? 2.0f : 5.0f), emitterMinSpeed(1.5f),
                       emitterColour(computersLine ? 0xD02400FFu : 0xFFFFFFFFu)});
}

void markWinningCell(const BoardCell& cell, int32_t owner) {
    SphereSlot* slot = &scene.slots[cellIndex(cell.x, cell.y, cell.h)];
    const Vec3 at = cellCentre(cell);
    if (!slot->halo) {
        slot->halo = createSceneObject(scene.haloMesh);
        if (slot->halo && !addBlended(slot->halo)) {
            destroySceneObject(slot->halo);
            slot->halo = nullptr;
        }
        if (slot->halo) {
            setSceneObjectPosition(slot->halo, &at);
            stopEmitter(slot);
        }
    }
    addGlow(slot, at);
    if (!slot->emitter) addSparkles(slot, &at, owner);
}

// Every cell of the line through the newest sphere in one direction, both ways from it; the
// line's two end cells are kept for the rod drawn through it.
void markLine(const BoardCell& newest, const BoardDirection& d, int32_t owner) {
    OpenLine& line = scene.wonLines[scene.wonLineCount++];
    line = OpenLine{{newest, newest}, owner, 0};
    for (int32_t sign : {-1, 1}) {
        for (int32_t k = sign < 0 ? 0 : 1;; ++k) {
            const BoardCell cell{newest.x + sign * k * d.dx, newest.y + sign * k * d.dy,
                                 newest.h + sign * k * d.dh};
            if (!onBoard(cell.x, cell.y) || cell.h < 0 || cell.h >= kBoardSize) break;
            if (scene.board.occupancy[cell.x][cell.y][cell.h] != owner) break;
            markWinningCell(cell, owner);
            line.ends[sign < 0 ? 0 : 1] = cell;
            ++line.count;
        }
    }
}

// ---- the threat view ----------------------------------------------------------------------

// Makes, moves or removes one marking object of the threat view (of that mesh, at that place
// and alpha). An object that cannot be made is left out: the cell simply shows less.
void showMarking(SceneObject** object, Mesh* mesh, bool wanted, const Vec3& at, float alpha) {
    if (*object && (!wanted || (*object)->mesh != mesh)) destroyListed(object);
    if (!wanted) return;
    if (!*object) {
        *object = createSceneObject(mesh);
        if (*object && !addBlended(*object)) {
            destroySceneObject(*object);
            *object = nullptr;
        }
        if (!*object) return;
    }
    setSceneObjectPosition(*object, &at);
    const RgbColour tint = scene.skinMarks ? scene.markColour : RgbColour{1, 1, 1};
    setSceneObjectColour(*object, tint.r, tint.g, tint.b, alpha);
}

// The newest sphere's mark follows it as it falls, bounces or hops, from wherever the board is
// seen; a won sphere has its halo instead, and a sphere still waiting to fall shows none.
void placeNewestMark() {
    BoardCell newest{};
    const SphereSlot* slot = lastMove(&scene.board, &newest, nullptr)
                                 ? &scene.slots[cellIndex(newest.x, newest.y, newest.h)]
                                 : nullptr;
    const bool wanted = slot && slot->sphere && !slot->halo && !slot->fresh;
    Vec3 at{};
    if (wanted) getSceneObjectPosition(slot->sphere, &at);
    showMarking(&scene.newestMark, scene.newestMarkMesh, wanted, towardTheEye(at, -overdrawLift),
                newestMarkAlpha);
}

float pulsingGhostAlpha() {
    return ghostNowAlpha +
           ghostPulse * std::sin(float(run.clock) * 2.0f * pi * ghostPulsesPerSecond);
}

// The ghosts of one cell, and the ring round them while a drop fills the cell now.
void markCell(int32_t cell, uint8_t players, bool nextFree) {
    const Vec3 at = cellCentre(cellOf(cell));
    const float alpha = nextFree ? pulsingGhostAlpha() : ghostLaterAlpha;
    const bool both = players == 3;
    showMarking(&scene.ghosts[cell][0], scene.sphereMeshes[0], players & 1, at, alpha);
    showMarking(&scene.ghosts[cell][1], both ? scene.innerGhostMesh : scene.sphereMeshes[1],
                players & 2, both ? nearerTheEye(at) : at, alpha);
    showMarking(&scene.threatRings[cell], scene.threatRingMesh, players != 0 && nextFree, at,
                threatRingAlpha);
}

// The lines through the cell the hovered peg's next sphere would fill.
void findHoverLines() {
    scene.hoverLineCount = 0;
    const int32_t peg = scene.hoveredPeg;
    if (peg < 0 || isPegFull(&scene.board, peg % 4, peg / 4)) return;
    const BoardCell landing{peg % 4, peg / 4, topHeight(&scene.board, peg % 4, peg / 4)};
    scene.hoverLineCount = openLinesThrough(&scene.board, landing, scene.hoverLines);
}

// The advice's ghost, always pulsing as a cell a drop fills now: it is the move to play there.
void markAdvice() {
    const bool wanted = scene.adviceCell >= 0;
    const Vec3 at = wanted ? cellCentre(cellOf(scene.adviceCell)) : Vec3{};
    showMarking(&scene.adviceGhost, scene.sphereMeshes[scene.advicePlayer - 1], wanted, at,
                pulsingGhostAlpha());
    showMarking(&scene.adviceRing, scene.threatRingMesh, wanted, at, threatRingAlpha);
}

// Brings the ghosts and hover lines in line with the board and the switch; called after
// every change to the board, so they follow drops, take-backs and new games at once.
void refreshThreatView() {
    if (!scene.boardObject) return;  // not entered
    markAdvice();
    if (!appSettings.showthreats) {
        releaseGhosts();
        return;
    }
    ThreatMap map;
    findThreats(&scene.board, &map);
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        markCell(cell, map.players[cell], map.nextFree[cell]);
    findHoverLines();
}

}  // namespace

const SceneView& sceneView() { return kView; }

// Player 2's picture is the one with a mark when the player asked for marks and the skin has
// one.
const char* sceneSpherePicture(int32_t player) {
    if (player == 1) return skinResource("sphere1");
    const char* marked = appSettings.spheremarks ? skinResource("sphere2marked") : nullptr;
    return marked ? marked : skinResource("sphere2");
}

Vec3 pegFoot(int32_t x, int32_t y) {
    return Vec3{(float(x) - 1.5f) * pegSpacing, 0.0f, (float(y) - 1.5f) * pegSpacing};
}

float restingHeight(int32_t h) { return (float(h) + 0.5f) * sphereSize; }

Vec3 cellCentre(const BoardCell& cell) {
    Vec3 at = pegFoot(cell.x, cell.y);
    at.y = restingHeight(cell.h);
    return at;
}

void sceneCameraMatrix(Mat4* out, float elevation, float azimuth) {
    float r[3][3];
    boardRotation(elevation, azimuth, r);
    mat4Identity(out);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) out->m[4 * column + row] = r[row][column];
    out->m[12] = kView.boardOffset.x;
    out->m[13] = kView.boardOffset.y;
    out->m[14] = kView.boardOffset.z;
}

bool projectBoardPoint(const Vec3* point, int32_t width, int32_t height, float elevation,
                       float azimuth, Vec2* pixel) {
    Mat4 camera;
    sceneCameraMatrix(&camera, elevation, azimuth);
    Vec3 eye;
    mat4TransformPoint(&eye, &camera, point);
    if (eye.z >= 0.0f) return false;
    const float aspect = float(width) / float(height);
    const float ndcX = eye.x / (-eye.z * frustumSlope * aspect);
    const float ndcY = eye.y / (-eye.z * frustumSlope);
    pixel->x = (ndcX + 1.0f) / 2.0f * float(width);
    pixel->y = (1.0f - ndcY) / 2.0f * float(height);
    return true;
}

int32_t pickPegInWindow(float px, float py, int32_t width, int32_t height, float elevation,
                        float azimuth) {
    if (width <= 0 || height <= 0) return -1;
    float r[3][3];
    boardRotation(elevation, azimuth, r);
    const Vec3 up{r[0][1], r[1][1], r[2][1]};  // the board's y axis in eye space
    const Vec3& offset = kView.boardOffset;
    const float n = nearPlane();
    const float aspect = float(width) / float(height);
    const Vec3 ray{(2.0f * px / float(width) - 1.0f) * aspect * frustumSlope * n,
                   (1.0f - 2.0f * py / float(height)) * frustumSlope * n, -n};
    const float along = vec3Dot(&up, &ray);
    if (along == 0.0f) return -1;
    const float t = vec3Dot(&up, &offset) / along;
    if (t <= 0.0f) return -1;  // the board plane lies behind the eye
    Vec3 eyeHit;
    vec3Scale(&eyeHit, &ray, t);
    vec3Sub(&eyeHit, &eyeHit, &offset);
    // Back to board space with the transposed rotation.
    const float hitX = r[0][0] * eyeHit.x + r[1][0] * eyeHit.y + r[2][0] * eyeHit.z;
    const float hitZ = r[0][2] * eyeHit.x + r[1][2] * eyeHit.y + r[2][2] * eyeHit.z;
    const int32_t x = int32_t(std::floor(hitX / pegSpacing + 2.0f));
    const int32_t y = int32_t(std::floor(hitZ / pegSpacing + 2.0f));
    return onBoard(x, y) ? x + 4 * y : -1;
}

int32_t pickPeg(int32_t px, int32_t py) {
    return pickPegInWindow(float(px), float(py), screenWidth(), screenHeight(),
                           run.camera.elevation, run.camera.azimuth);
}

namespace {

// A cell of the layer map stands for its peg, as the peg itself does on the board.
int32_t pegUnderPointer() {
    const int32_t x = int32_t(mouseX()), y = int32_t(mouseY());
    const int32_t mapPeg = layerMapPegUnderPointer(x, y);
    return mapPeg >= 0 ? mapPeg : pickPeg(x, y);
}

}  // namespace

bool sceneEnter(bool twoPlayerGame) {
    sceneLeave();
    scene.twoPlayerGame = twoPlayerGame;
    clearBoard(&scene.board);
    resetSlots();
    scene.landed = true;
    scene.inputLocked = false;
    scene.hoveredPeg = -1;
    scene.keyboardPeg = -1;
    scene.pulsePeg = -1;
    scene.lastDroppedCell = -1;
    scene.markerShown = false;
    scene.wonLineCount = 0;
    scene.adviceCell = -1;
    if (loadResources()) return true;
    sceneLeave();
    return false;
}

void sceneLeave() {
    releaseSlots();
    if (scene.particlesStarted) particlesShutdown();
    scene.particlesStarted = false;
    releaseResources();
    scene.markerShown = false;
    scene.hoveredPeg = -1;
    scene.adviceCell = -1;
}

bool sceneUpdate(int32_t player, bool allowPointer) {
    // Quick animations run the spheres' clock faster: falls, bounces and the waits between
    // drops take less time; the camera and the hint's pulse keep the player's own time.
    const float dt = frameTime();
    const float motionDt = dt * animationPace();
    run.clock += motionDt;
    const int32_t previous = scene.hoveredPeg;
    const bool byKeyboard = scene.keyboardPeg >= 0;
    if (byKeyboard) {
        scene.hoveredPeg = scene.keyboardPeg;
    } else {
        scene.hoveredPeg = allowPointer ? pegUnderPointer() : -1;
    }
    const bool playable = (allowPointer || byKeyboard) && pegPlayable(scene.hoveredPeg, player);
    if (playable && scene.hoveredPeg != previous) playSound(soundMouseOver);
    // The keyboard's peg stays marked while the sphere before falls, full or not, so that the
    // player always sees where the keys are.
    placeMarker(scene.hoveredPeg, playable || (byKeyboard && !scene.inputLocked));
    advancePulse(dt);
    bool dropped = false;
    if (playable && wasPressed(InputCode::activate))
        dropped = sceneDrop(player, scene.hoveredPeg % 4, scene.hoveredPeg / 4);
    turnCamera(dt);
    for (int32_t cell = 0; cell < kCellCount; ++cell) animateSlot(cell, motionDt);
    placeGlows();
    placeNewestMark();
    refreshThreatView();
    particlesUpdate();
    return dropped;
}

bool sceneDrop(int32_t player, int32_t x, int32_t y) {
    if (player < 1 || player > 2 || isPegFull(&scene.board, x, y)) return false;
    // The sphere first: the board changes only when its sphere can be shown.
    SceneObject* sphere = createSceneObject(scene.sphereMeshes[player - 1]);
    if (!sphere || !addBlended(sphere)) {
        destroySceneObject(sphere);
        return false;
    }
    BoardCell filled;
    if (!dropSphere(&scene.board, player, x, y, &filled)) {
        destroyListed(&sphere);
        return false;
    }
    const int32_t cell = cellIndex(filled.x, filled.y, filled.h);
    SphereSlot* slot = &scene.slots[cell];
    const double start = std::max(run.clock, latestStart() + dropStagger);
    stopEmitter(slot);
    destroyListed(&slot->sphere);  // one still flying away from an earlier game
    destroyWinMarks(slot);
    *slot = SphereSlot{};
    slot->sphere = sphere;
    slot->gravity = gravityFalling;
    slot->restHeight = restingHeight(filled.h);
    slot->startTime = start;
    slot->fresh = true;
    Vec3 parked = pegFoot(x, y);
    parked.y = parkedHeight;
    setSceneObjectPosition(sphere, &parked);
    scene.lastDroppedCell = cell;
    scene.landed = false;
    if (filled.h == 0) destroyShadow(x + 4 * y);
    refreshThreatView();
    return true;
}

bool sceneTakeBack() {
    BoardCell emptied;
    if (!takeBackMove(&scene.board, &emptied)) return false;
    SphereSlot* slot = &scene.slots[cellIndex(emptied.x, emptied.y, emptied.h)];
    slot->startTime = std::max(run.clock, latestStart() + leaveStagger);
    slot->gravity = gravityRising;
    slot->fresh = false;
    // A sphere caught falling leaves upwards from where it is, never through the board.
    slot->velocity = std::max(slot->velocity, 0.0f);
    for (SphereSlot& each : scene.slots) {
        destroyWinMarks(&each);
        stopEmitter(&each);
    }
    scene.wonLineCount = 0;
    scene.landed = true;
    refreshThreatView();
    return true;
}

void sceneClearAll() {
    while (sceneTakeBack()) {}
}

bool scenePlaceAtRest(const BoardState* position) {
    if (!position) return false;
    for (SphereSlot& slot : scene.slots) stopEmitter(&slot);
    releaseSlots();
    resetSlots();
    scene.board = *position;
    scene.lastDroppedCell = -1;
    scene.landed = true;
    bool shown = true;
    for (int32_t cell = 0; cell < kCellCount; ++cell) {
        const BoardCell at = cellOf(cell);
        const int32_t owner = scene.board.occupancy[at.x][at.y][at.h];
        if (owner != 1 && owner != 2) continue;
        SceneObject* sphere = createSceneObject(scene.sphereMeshes[owner - 1]);
        if (!sphere || !addBlended(sphere)) {
            destroySceneObject(sphere);
            shown = false;
            continue;
        }
        SphereSlot* slot = &scene.slots[cell];
        slot->sphere = sphere;
        slot->restHeight = restingHeight(at.h);
        const Vec3 rest = cellCentre(at);
        setSceneObjectPosition(sphere, &rest);
        if (at.h == 0) addShadow(cell % 16, rest);
    }
    BoardCell newest{};
    if (lastMove(&scene.board, &newest, nullptr))
        scene.lastDroppedCell = cellIndex(newest.x, newest.y, newest.h);
    refreshThreatView();
    return shown;
}

void sceneShowLastMove() {
    BoardCell newest;
    int32_t owner;
    if (!lastMove(&scene.board, &newest, &owner)) return;
    SphereSlot* slot = &scene.slots[cellIndex(newest.x, newest.y, newest.h)];
    // Only a sphere at rest hops: one still waiting for its turn to fall would land on the
    // parked sphere below it, far above the board.
    if (!slot->sphere || slot->fresh || slot->gravity != 0.0f) return;
    slot->velocity = hopVelocity;
    slot->gravity = gravityFalling;
    slot->startTime = run.clock;
}

bool sceneFindWins(bool highlight) {
    const uint16_t wins = findWins(&scene.board);
    if (!wins || !highlight) return wins != 0;
    BoardCell newest;
    int32_t owner;
    lastMove(&scene.board, &newest, &owner);
    scene.wonLineCount = 0;  // marking again finds the same lines
    for (int32_t d = 0; d < kDirectionCount; ++d)
        if (wins & (1u << d)) markLine(newest, kBoardDirections[d], owner);
    return true;
}

void sceneToggleThreatView() {
    appSettings.showthreats = !appSettings.showthreats;
    refreshThreatView();
}

bool sceneLanded() { return scene.landed; }
void sceneLockInput(bool locked) { scene.inputLocked = locked; }

const BoardState& sceneBoard() { return scene.board; }
int32_t sceneMoveCount() { return scene.board.moveCount; }
bool sceneBoardFull() { return isBoardFull(&scene.board); }
bool sceneBoardEmpty() { return scene.board.moveCount == 0; }

int32_t hoveredPeg() { return scene.hoveredPeg; }

void sceneSetKeyboardPeg(int32_t peg) {
    scene.keyboardPeg = peg >= 0 && peg < kPegCount ? peg : -1;
}
int32_t sceneKeyboardPeg() { return scene.keyboardPeg; }

void scenePulseMarker(int32_t peg, float seconds) {
    if (peg < 0 || peg >= kPegCount || seconds <= 0.0f) {
        if (scene.pulsePeg >= 0 && scene.markerObject) sizeMarker(1.0f);
        scene.pulsePeg = -1;
        return;
    }
    scene.pulsePeg = peg;
    scene.pulseLeft = seconds;
    if (scene.keyboardPeg >= 0) scene.keyboardPeg = peg;
}

int32_t scenePulsingPeg() { return scene.pulsePeg; }

float sceneElevation() { return run.camera.elevation; }
float sceneAzimuth() { return run.camera.azimuth; }
void setSceneCamera(float elevation, float azimuth) {
    run.camera.elevation = clampElevation(elevation);
    run.camera.azimuth = wrapDegrees(azimuth);
    run.camera.elevationSpeed = run.camera.azimuthSpeed = 0.0f;
}
double sceneClock() { return run.clock; }

bool sceneDropForComputer(void*, int32_t player, int32_t x, int32_t y) {
    return sceneDrop(player, x, y);
}

const SphereSlot* sceneSlot(int32_t cell) {
    return cell >= 0 && cell < kCellCount ? &scene.slots[cell] : nullptr;
}
SceneObject* sceneBoardObject() { return scene.boardObject; }
SceneObject* sceneMarker() { return scene.markerShown ? scene.markerObject : nullptr; }
SceneObject* scenePegShadow(int32_t peg) {
    return peg >= 0 && peg < kPegCount ? scene.shadows[peg] : nullptr;
}
SceneObject* sceneThreatGhost(int32_t cell, int32_t player) {
    const bool valid = cell >= 0 && cell < kCellCount && (player == 1 || player == 2);
    return valid ? scene.ghosts[cell][player - 1] : nullptr;
}
void sceneShowAdvice(int32_t cell, int32_t player) {
    const bool valid = cell >= 0 && cell < kCellCount && (player == 1 || player == 2);
    scene.adviceCell = valid ? cell : -1;
    scene.advicePlayer = valid ? player : 1;
    refreshThreatView();
}
int32_t sceneAdviceCell() { return scene.adviceCell; }
SceneObject* sceneAdviceGhost() { return scene.adviceGhost; }
SceneObject* sceneAdviceRing() { return scene.adviceRing; }
int32_t sceneThreatLines(const OpenLine** lines) {
    *lines = scene.hoverLines;
    return scene.hoverLineCount;
}
int32_t sceneWonLines(const OpenLine** lines) {
    *lines = scene.wonLines;
    return scene.wonLineCount;
}
RgbColour sceneSphereColour(int32_t player) {
    const bool valid = (player == 1 || player == 2) && scene.sphereMeshes[player - 1];
    return valid ? scene.sphereColours[player - 1] : RgbColour{1, 1, 1};
}
RgbColour sceneWonLineColour(int32_t player) {
    return scene.skinMarks ? scene.markColour : sceneSphereColour(player);
}
