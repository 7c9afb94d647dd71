// The board scene without a window: picking and the view through the same numbers the drawing
// uses, the spheres' fall, bounces and departures at fixed frame times, the stagger between
// motions, and the marks of a winning line. The window, input, timer, skins and audio are
// the stand-ins of scene_stand_ins.cpp; textures are faked; meshes are tiny text files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "game/board_scene.h"
#include "game/layer_map.h"
#include "rules/opponent.h"
#include "scene/mesh.h"
#include "shell/settings.h"
#include "tests/board_scene/board_fit.h"
#include "tests/board_scene/scene_stand_ins.h"
#include "tests/scene/fake_texture.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr float startElevation = 36.8f, startAzimuth = 155.6f;
constexpr double frame = 1.0 / 60.0;

std::string triangleMesh(const char* texture) {
    return std::string("pouet\n3\n1\n") + texture +
           "\n0 0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n0 1 2\n";
}

int32_t cellAt(int32_t x, int32_t y, int32_t h) { return 16 * h + 4 * y + x; }

float heightOf(int32_t cell) {
    Vec3 p;
    getSceneObjectPosition(sceneSlot(cell)->sphere, &p);
    return p.y;
}

class BoardScene : public ::testing::Test {
protected:
    void SetUp() override {
        standIns() = StandIns{};
        std::srand(1);
        for (const char* name : {"board.pouet", "marker.pouet", "Shadow.pouet"})
            writeBytes(folder.path(name), triangleMesh("wood.png"));
        ASSERT_TRUE(initMeshList());
        ASSERT_TRUE(sceneEnter(false));
        setSceneCamera(startElevation, startAzimuth);
    }
    void TearDown() override {
        sceneLeave();
        EXPECT_EQ(depthListEntry(0), nullptr);  // every sphere, halo and particle left
        EXPECT_EQ(emitterCount(), 0u);
        releaseAllMeshes();
        EXPECT_EQ(fakeTextureReferences(), 0);
    }

    static void step(int frames = 1, int32_t player = 0, bool allowPointer = true) {
        for (int i = 0; i < frames; ++i) sceneUpdate(player, allowPointer);
    }
    static void runFor(double seconds) { step(int(std::lround(seconds / frame))); }
    // Frames until the sphere of the cell is at rest.
    static void settle(int32_t cell) {
        for (int i = 0; i < 6000 && sceneSlot(cell)->gravity != 0.0f; ++i) step();
    }
    // Where the pointer must be to stand over the foot of a peg, in the stand-in window.
    static void pointAtPeg(int32_t peg) {
        Vec2 pixel;
        const Vec3 foot = pegFoot(peg % 4, peg / 4);
        ASSERT_TRUE(projectBoardPoint(&foot, standIns().width, standIns().height, sceneElevation(),
                                      sceneAzimuth(), &pixel));
        standIns().mouseX = uint32_t(std::lround(pixel.x));
        standIns().mouseY = uint32_t(std::lround(pixel.y));
    }

    ScratchDir folder{"orbalon-board-scene"};
    WorkingDirectory inFolder{folder.root()};
};

// ---- picking and the view ---------------------------------------------------------------

TEST_F(BoardScene, EveryPegIsPickedAtItsFootFromEveryReachableCamera) {
    const SceneView& view = sceneView();
    struct Camera {
        float elevation, azimuth;
    } cameras[] = {{startElevation, startAzimuth}, {view.minElevation, 0},
                   {view.minElevation, 45},        {view.minElevation, 200},
                   {view.maxElevation, 0},         {view.maxElevation, 135},
                   {view.maxElevation, 359.9f},    {60, 300}};
    for (const Camera& c : cameras) {
        for (int32_t peg = 0; peg < kPegCount; ++peg) {
            const Vec3 foot = pegFoot(peg % 4, peg / 4);
            Vec2 pixel;
            ASSERT_TRUE(projectBoardPoint(&foot, 640, 480, c.elevation, c.azimuth, &pixel));
            EXPECT_EQ(pickPegInWindow(pixel.x, pixel.y, 640, 480, c.elevation, c.azimuth), peg)
                << "peg " << peg << " at " << c.elevation << ", " << c.azimuth;
        }
    }
}

TEST_F(BoardScene, EachPegOwnsTheSixBySixSquareRoundIt) {
    struct Case {
        Vec3 point;
        int32_t peg;
    } cases[] = {
        {{-11.9f, 0, -11.9f}, 0}, {{11.9f, 0, 11.9f}, 15}, {{-0.1f, 0, 0.1f}, 9},
        {{0.1f, 0, -0.1f}, 6},    {{12.2f, 0, -3}, -1},    {{-3, 0, -12.2f}, -1},
        {{30, 0, 30}, -1},        {{11.8f, 0, -3}, 7},
    };
    for (const Case& c : cases) {
        Vec2 pixel;
        ASSERT_TRUE(projectBoardPoint(&c.point, 800, 600, startElevation, startAzimuth, &pixel));
        EXPECT_EQ(pickPegInWindow(pixel.x, pixel.y, 800, 600, startElevation, startAzimuth), c.peg)
            << c.point.x << ", " << c.point.z;
    }
    // The window's corners and edges see past the board at the starting camera.
    for (Vec2 corner : {Vec2{0, 0}, Vec2{639, 0}, Vec2{0, 479}, Vec2{639, 479}, Vec2{320, 0}})
        EXPECT_EQ(pickPegInWindow(corner.x, corner.y, 640, 480, startElevation, startAzimuth), -1)
            << corner.x << ", " << corner.y;
}

// Every peg foot and the top of every full stack, widened by a sphere's radius, and the
// corners of the board's plate, seen inside the window at every turn and tilt the player can
// reach.
TEST_F(BoardScene, TheWholeBoardStaysInsideFourByThreeWindowsAtEveryTurnAndTilt) {
    const float plate = 12.3f, plateDepth = 0.75f;  // the shipped boards' plates
    std::vector<Vec3> points = pegAndStackPoints();
    for (float x : {-plate, plate})
        for (float z : {-plate, plate})
            for (float y : {0.0f, -plateDepth}) points.push_back({x, y, z});
    struct Window {
        int32_t width, height;
    } windows[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const Window& w : windows) {
        forEveryReachableCamera([&](float elevation, float azimuth) {
            for (const Vec3& p : points) {
                Vec2 pixel;
                ASSERT_TRUE(projectBoardPoint(&p, w.width, w.height, elevation, azimuth, &pixel));
                ASSERT_TRUE(pixel.x >= 0 && pixel.x <= float(w.width) && pixel.y >= 0 &&
                            pixel.y <= float(w.height))
                    << w.width << "x" << w.height << " at " << elevation << ", " << azimuth << ": ("
                    << p.x << ", " << p.y << ", " << p.z << ") at " << pixel.x << ", " << pixel.y;
            }
        });
    }
}

// ---- the pointer ------------------------------------------------------------------------

TEST_F(BoardScene, TheMarkerAndTheHoverSoundFollowOnlyPlayablePegs) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(sceneDrop(1, 1, 0));  // peg 1 full
    struct Case {
        int32_t peg;
        int32_t player;
        bool marker;
        size_t sounds;  // hover sounds played on arriving
    } cases[] = {
        {0, 1, true, 1},  {0, 1, true, 0}, {2, 1, true, 1}, {1, 1, false, 0},
        {2, 0, false, 0}, {2, 2, true, 0}, {5, 2, true, 1},
    };
    for (const Case& c : cases) {
        pointAtPeg(c.peg);
        standIns().sounds.clear();
        step(1, c.player);
        EXPECT_EQ(hoveredPeg(), c.peg);
        EXPECT_EQ(sceneMarker() != nullptr, c.marker) << c.peg;
        size_t hovers = 0;
        for (const PlayedSound& s : standIns().sounds) hovers += s.id == soundMouseOver;
        EXPECT_EQ(hovers, c.sounds) << c.peg << " for player " << c.player;
        if (c.marker) {
            Vec3 at;
            getSceneObjectPosition(sceneMarker(), &at);
            EXPECT_EQ(at.x, pegFoot(c.peg % 4, c.peg / 4).x);
            EXPECT_EQ(at.y, 0.01f);
        }
    }
}

TEST_F(BoardScene, AClickDropsOnlyWhereThePointerMayAct) {
    struct Case {
        int32_t player;
        bool allowPointer;  // false: the pointer is over a menu
        bool locked;
        bool dropped;
    } cases[] = {{1, false, false, false},
                 {0, true, false, false},
                 {1, true, true, false},
                 {2, true, false, true}};
    pointAtPeg(6);
    for (const Case& c : cases) {
        sceneLockInput(c.locked);
        standIns().activate = true;
        standIns().sounds.clear();
        const int32_t moves = sceneMoveCount();
        EXPECT_EQ(sceneUpdate(c.player, c.allowPointer), c.dropped) << c.player;
        EXPECT_EQ(sceneMoveCount(), moves + (c.dropped ? 1 : 0));
        if (!c.allowPointer) {
            EXPECT_EQ(hoveredPeg(), -1);
            EXPECT_EQ(sceneMarker(), nullptr);
            EXPECT_TRUE(standIns().sounds.empty());
        }
    }
    EXPECT_EQ(sceneBoard().occupancy[2][1][0], 2);
}

// ---- the layer map -------------------------------------------------------------------------

struct WindowSize {
    int32_t width, height;
};
constexpr WindowSize kGameWindows[] = {{640, 480}, {800, 600}, {1024, 768}};

// A click on any cell of any layer drops on that cell's peg, as a click on the peg itself does;
// with the map hidden the same spot is the board's again.
TEST_F(BoardScene, AClickOnTheLayerMapDropsOnTheCellsPeg) {
    appSettings.layermap = 1;
    for (const WindowSize& window : kGameWindows) {
        standIns().width = window.width;
        standIns().height = window.height;
        const LayerMapLayout layout = layerMapLayout(window.width, window.height);
        for (int32_t peg = 0; peg < kPegCount; ++peg) {
            const int32_t layer = peg % 4;  // every layer's grid takes clicks
            int32_t x, y;
            layerMapCellCorner(layout, layer, peg, &x, &y);
            standIns().mouseX = uint32_t(x + layout.cell / 2);
            standIns().mouseY = uint32_t(y + layout.cell / 2);
            standIns().activate = true;
            const int32_t height = topHeight(&sceneBoard(), peg % 4, peg / 4);
            ASSERT_TRUE(sceneUpdate(1 + peg % 2)) << window.width << " peg " << peg;
            EXPECT_EQ(hoveredPeg(), peg);
            EXPECT_EQ(sceneBoard().occupancy[peg % 4][peg / 4][height], 1 + peg % 2);
            standIns().activate = false;
        }
        sceneClearAll();
        step(200);
    }
    appSettings.layermap = 0;
    int32_t x, y;
    const LayerMapLayout layout = layerMapLayout(1024, 768);
    layerMapCellCorner(layout, 0, 5, &x, &y);
    standIns().mouseX = uint32_t(x + layout.cell / 2);
    standIns().mouseY = uint32_t(y + layout.cell / 2);
    step();
    EXPECT_EQ(hoveredPeg(), pickPeg(int32_t(standIns().mouseX), int32_t(standIns().mouseY)));
}

// Each cell's middle is its own peg, the space between grids and outside the map none, and the
// whole map lies inside the window, clear of every peg and full stack at every turn and tilt.
TEST_F(BoardScene, TheLayerMapFitsBesideTheBoardInEveryWindow) {
    const std::vector<Vec3> points = pegAndStackPoints();
    for (const WindowSize& window : kGameWindows) {
        SCOPED_TRACE(window.width);
        const LayerMapLayout layout = layerMapLayout(window.width, window.height);
        const int32_t right = layout.left + layerMapWidth(layout);
        const int32_t bottom = layout.top + layerMapHeight(layout);
        EXPECT_GE(layout.left, 0);
        EXPECT_LE(right, window.width);
        EXPECT_LE(bottom, window.height);
        for (int32_t layer = 0; layer < 4; ++layer)
            for (int32_t peg = 0; peg < kPegCount; ++peg) {
                int32_t x, y;
                layerMapCellCorner(layout, layer, peg, &x, &y);
                EXPECT_EQ(layerMapPegAt(layout, x + layout.cell / 2, y + layout.cell / 2), peg);
                EXPECT_EQ(layerMapPegAt(layout, x + layout.cell - 1, y + layout.cell - 1), peg);
            }
        EXPECT_EQ(layerMapPegAt(layout, layout.left + 4 * layout.cell, layout.top), -1);
        EXPECT_EQ(layerMapPegAt(layout, layout.left - 1, layout.top), -1);
        EXPECT_EQ(layerMapPegAt(layout, layout.left, bottom), -1);
        EXPECT_EQ(layerMapPegAt(layout, right, layout.top), -1);
        forEveryReachableCamera([&](float elevation, float azimuth) {
            for (const Vec3& p : points) {
                Vec2 pixel;
                ASSERT_TRUE(
                    projectBoardPoint(&p, window.width, window.height, elevation, azimuth, &pixel));
                const bool inside = pixel.x >= layout.left && pixel.x < right &&
                                    pixel.y >= layout.top && pixel.y < bottom;
                ASSERT_FALSE(inside) << "at tilt " << elevation << " turn " << azimuth;
            }
        });
    }
}

// Quick animations: the answer dropped soon after a sphere (the computer's) lands in about half
// the frames, at the same frame time.
TEST_F(BoardScene, QuickAnimationsLandTheAnswerInHalfTheFrames) {
    const auto framesToLandAnswer = [&](int16_t quick) {
        appSettings.quickanimations = quick;
        sceneClearAll();
        step(600);
        EXPECT_TRUE(sceneDrop(1, 0, 0));
        EXPECT_TRUE(sceneDrop(2, 3, 3));
        int frames = 0;
        for (; frames < 6000 && !sceneLanded(); ++frames) step();
        return frames;
    };
    const int normal = framesToLandAnswer(0);
    const int quick = framesToLandAnswer(1);
    appSettings.quickanimations = 0;
    EXPECT_GT(normal, 180);  // the answer waits three seconds, then falls
    EXPECT_NEAR(double(quick), normal / 2.0, 2.0);
}

TEST_F(BoardScene, ADragTurnsByItsLengthAndTheTurnDriftsOut) {
    struct Case {
        float elevation, azimuth;
        int32_t dragX, dragY;
        float endElevation, endAzimuth;
    } cases[] = {
        {40, 100, 40, 0, 40, 140}, {40, 350, 40, 0, 40, 30}, {40, 10, -40, 0, 40, 330},
        {40, 0, 0, 20, 60, 0},     {40, 0, 0, 400, 90, 0},   {40, 0, 0, -400, 15, 0},
    };
    for (const Case& c : cases) {
        setSceneCamera(c.elevation, c.azimuth);
        standIns().rightButton = true;
        standIns().motionX = c.dragX;
        standIns().motionY = c.dragY;
        step();
        standIns().rightButton = false;
        step(300);  // long after the drift has died down
        EXPECT_NEAR(sceneElevation(), c.endElevation, 0.01f) << c.dragY;
        EXPECT_NEAR(sceneAzimuth(), c.endAzimuth, 0.01f) << c.azimuth << " + " << c.dragX;
        EXPECT_GE(sceneAzimuth(), 0.0f);
        EXPECT_LT(sceneAzimuth(), 360.0f);
    }
    // Motion without the right button held turns nothing.
    setSceneCamera(40, 100);
    standIns().motionX = 50;
    step(10);
    EXPECT_EQ(sceneAzimuth(), 100.0f);
}

// ---- sphere motion ----------------------------------------------------------------------

struct Hit {
    double time;  // after the fall began
    float speed;
    float loudness;
    SoundId sound;
};

// Steps until the sphere of the cell rests and returns its hits, timed from `start`.
std::vector<Hit> watchFall(int32_t cell, double start) {
    std::vector<Hit> hits;
    for (int i = 0; i < 6000 && sceneSlot(cell)->gravity != 0.0f; ++i) {
        standIns().sounds.clear();
        sceneUpdate(0);
        for (const PlayedSound& s : standIns().sounds)
            hits.push_back(
                {sceneClock() - start, sceneSlot(cell)->velocity / 0.375f, s.volume, s.id});
    }
    return hits;
}

TEST_F(BoardScene, ADroppedSphereFallsFromThirtyAndBouncesFourTimesToRest) {
    runFor(0.5);
    const double start = sceneClock();
    ASSERT_TRUE(sceneDrop(1, 0, 0));
    EXPECT_FALSE(sceneLanded());
    const int32_t cell = cellAt(0, 0, 0);
    step();
    EXPECT_NEAR(heightOf(cell), 30.0f, 0.01f);
    EXPECT_NE(sceneSlot(cell)->emitter, nullptr);  // the falling trail
    std::vector<Hit> hits = watchFall(cell, start);
    const Hit expected[] = {{1.45, 40.6f, 1.0f, soundSphereOuterBoard},
                            {2.53, 15.1f, 0.62f, soundSphereOuterBoard},
                            {2.93, 5.5f, 0.37f, soundSphereOuterBoard},
                            {3.08, 2.1f, 0.23f, soundSphereOuterBoard}};
    ASSERT_EQ(hits.size(), std::size(expected));
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].time, expected[i].time, 0.01) << "hit " << i;
        EXPECT_NEAR(hits[i].speed, expected[i].speed, 0.2f) << "hit " << i;
        EXPECT_NEAR(hits[i].loudness, expected[i].loudness, 0.01f) << "hit " << i;
        EXPECT_EQ(hits[i].sound, expected[i].sound) << "hit " << i;
    }
    EXPECT_TRUE(sceneLanded());
    EXPECT_EQ(heightOf(cell), restingHeight(0));
    EXPECT_EQ(sceneSlot(cell)->emitter, nullptr);  // the trail stops at rest
    SceneObject* shadow = scenePegShadow(0);
    ASSERT_NE(shadow, nullptr);
    Vec3 at;
    getSceneObjectPosition(shadow, &at);
    EXPECT_EQ(at.y, 0.0175f);
    EXPECT_EQ(shadow->colour[3], 0.85f);
}

TEST_F(BoardScene, TheFirstHitSoundsOfTheRingTheMiddleOrTheSphereBelow) {
    struct Case {
        int32_t x, y;
        int32_t below;  // spheres already on the peg
        SoundId sound;
    } cases[] = {{0, 2, 0, soundSphereOuterBoard}, {3, 1, 0, soundSphereOuterBoard},
                 {1, 2, 0, soundSphereInnerBoard}, {2, 1, 0, soundSphereInnerBoard},
                 {2, 2, 1, soundSphereSphere},     {0, 0, 2, soundSphereSphere}};
    for (const Case& c : cases) {
        for (int i = 0; i <= c.below; ++i) {
            ASSERT_TRUE(sceneDrop(1, c.x, c.y));
            const double start = sceneSlot(cellAt(c.x, c.y, i))->startTime;
            std::vector<Hit> hits = watchFall(cellAt(c.x, c.y, i), start);
            ASSERT_FALSE(hits.empty());
            if (i == c.below) {
                EXPECT_EQ(hits[0].sound, c.sound) << c.x << ", " << c.y;
            }
        }
        // On a sphere it rests one sphere higher.
        EXPECT_EQ(heightOf(cellAt(c.x, c.y, c.below)), restingHeight(c.below));
    }
}

TEST_F(BoardScene, ADropSoonAfterAnotherWaitsThreeSecondsFromItsStart) {
    const double first = sceneClock();
    ASSERT_TRUE(sceneDrop(1, 0, 0));
    runFor(1.0);
    ASSERT_TRUE(sceneDrop(2, 3, 3));
    const int32_t cell = cellAt(3, 3, 0);
    EXPECT_DOUBLE_EQ(sceneSlot(cell)->startTime, first + 3.0);
    while (sceneClock() + frame < first + 3.0) {
        step();
        ASSERT_TRUE(sceneSlot(cell)->fresh);
        ASSERT_GT(heightOf(cell), 100.0f);  // parked out of sight
    }
    step();
    EXPECT_FALSE(sceneSlot(cell)->fresh);
    EXPECT_LT(heightOf(cell), 30.0f);
}

TEST_F(BoardScene, ATakenBackSphereFliesAwayWithItsShadowAndTheNextDropWaitsTwoSeconds) {
    ASSERT_TRUE(sceneDrop(1, 1, 1));
    const int32_t cell = cellAt(1, 1, 0);
    settle(cell);
    ASSERT_NE(scenePegShadow(5), nullptr);
    const double takenBack = sceneClock();
    ASSERT_TRUE(sceneTakeBack());
    EXPECT_TRUE(sceneLanded());
    EXPECT_TRUE(sceneBoardEmpty());
    step();
    EXPECT_NE(sceneSlot(cell)->emitter, nullptr);  // a trail follows it up
    ASSERT_TRUE(sceneDrop(2, 2, 2));
    EXPECT_NEAR(sceneSlot(cellAt(2, 2, 0))->startTime, takenBack + 2.0, 1e-9);
    float last = heightOf(cell);
    while (sceneSlot(cell)->sphere) {
        const float height = heightOf(cell);
        EXPECT_GE(height, last);
        EXPECT_EQ(scenePegShadow(5) != nullptr, height <= 1.75f) << height;
        last = height;
        step();
    }
    EXPECT_GT(last, 25.0f);  // it vanished near the top
    EXPECT_EQ(sceneSlot(cell)->emitter, nullptr);
    EXPECT_FALSE(sceneTakeBack() && sceneTakeBack());  // one sphere left, then none
}

TEST_F(BoardScene, ASphereTakenBackWhileFallingRisesFromWhereItIs) {
    ASSERT_TRUE(sceneDrop(1, 2, 1));
    const int32_t cell = cellAt(2, 1, 0);
    runFor(1.2);  // falling fast, not yet down
    ASSERT_LT(sceneSlot(cell)->velocity, -25.0f);
    ASSERT_TRUE(sceneTakeBack());
    float lowest = heightOf(cell);
    while (sceneSlot(cell)->sphere) {
        step();
        if (sceneSlot(cell)->sphere) lowest = std::fmin(lowest, heightOf(cell));
    }
    EXPECT_GT(lowest, restingHeight(0));
}

TEST_F(BoardScene, ClearingTheBoardSendsTheNewestFirstATenthApartAndTakesEveryShadow) {
    const PegPosition pegs[] = {{0, 0}, {3, 2}, {0, 0}, {1, 3}};
    for (const PegPosition& p : pegs) ASSERT_TRUE(sceneDrop(1, p.x, p.y));
    settle(cellAt(1, 3, 0));
    const double cleared = sceneClock();
    sceneClearAll();
    EXPECT_TRUE(sceneBoardEmpty());
    const int32_t newestFirst[] = {cellAt(1, 3, 0), cellAt(0, 0, 1), cellAt(3, 2, 0),
                                   cellAt(0, 0, 0)};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(sceneSlot(newestFirst[i])->startTime, cleared + 0.1 * i, 1e-9) << i;
    runFor(3.0);
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        EXPECT_EQ(sceneSlot(cell)->sphere, nullptr) << cell;
    for (int32_t peg = 0; peg < kPegCount; ++peg) EXPECT_EQ(scenePegShadow(peg), nullptr) << peg;
}

TEST_F(BoardScene, OnlyASphereAtRestHopsWhenTheLastMoveIsShown) {
    // Both spheres of peg (2, 3) wait their turn, parked above the board, behind the first.
    ASSERT_TRUE(sceneDrop(1, 0, 0));
    ASSERT_TRUE(sceneDrop(2, 2, 3));
    ASSERT_TRUE(sceneDrop(1, 2, 3));
    const int32_t top = cellAt(2, 3, 1);
    runFor(0.5);
    sceneShowLastMove();  // it must not start now and land on the parked one
    EXPECT_TRUE(sceneSlot(top)->fresh);
    settle(top);
    EXPECT_EQ(heightOf(top), restingHeight(1));

    sceneShowLastMove();
    float highest = 0;
    standIns().sounds.clear();
    for (int i = 0; i < 6000 && (i == 0 || sceneSlot(top)->gravity != 0.0f); ++i) {
        step();
        highest = std::fmax(highest, heightOf(top));
    }
    EXPECT_NEAR(highest - restingHeight(1), 7.9f, 0.25f);
    EXPECT_EQ(heightOf(top), restingHeight(1));
    ASSERT_FALSE(standIns().sounds.empty());
    EXPECT_EQ(standIns().sounds[0].id, soundSphereSphere);
}

TEST_F(BoardScene, TheClockKeepsCountingFramesAfterLongPlay) {
    standIns().frameTime = 100000.0f;
    step(100);  // ten million seconds: a float would now step by whole seconds
    standIns().frameTime = float(frame);
    const double before = sceneClock();
    step(60);
    EXPECT_NEAR(sceneClock() - before, 1.0, 1e-4);
    ASSERT_TRUE(sceneDrop(1, 0, 3));
    std::vector<Hit> hits = watchFall(cellAt(0, 3, 0), sceneClock());
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[0].time, 1.45, 0.01);
}

// ---- drops that fail --------------------------------------------------------------------

bool refuseEverything(size_t) { return true; }  // true refuses the allocation

TEST_F(BoardScene, ADropThatCannotShowItsSphereChangesNothing) {
    memorySetRefusal(refuseEverything);
    const bool dropped = sceneDrop(1, 2, 2);
    memorySetRefusal(nullptr);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(sceneBoardEmpty());
    EXPECT_TRUE(sceneLanded());
    EXPECT_EQ(sceneSlot(cellAt(2, 2, 0))->sphere, nullptr);
    // The same drop with memory goes through, on the first cell of the peg.
    EXPECT_TRUE(sceneDrop(1, 2, 2));
    EXPECT_NE(sceneSlot(cellAt(2, 2, 0))->sphere, nullptr);

    struct Refused {
        int32_t player, x, y;
    } refused[] = {{0, 1, 1}, {3, 1, 1}, {1, -1, 0}, {1, 4, 0}, {1, 0, 4}};
    for (const Refused& r : refused) EXPECT_FALSE(sceneDrop(r.player, r.x, r.y)) << r.player;
    // The computer drops through its move target like anyone else.
    const MoveTarget computer{&sceneBoard(), sceneDropForComputer, nullptr};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(computer.drop(computer.context, 2, 2, 2));
    EXPECT_EQ(sceneBoard().occupancy[2][2][3], 2);
    EXPECT_FALSE(computer.drop(computer.context, 2, 2, 2));  // full
    EXPECT_FALSE(sceneDrop(1, 2, 2));
    EXPECT_EQ(sceneMoveCount(), 4);
}

TEST_F(BoardScene, EnteringWithoutOneOfItsFilesFailsAndLeavesNothingLoaded) {
    sceneLeave();
    for (const char* name : {"board.pouet", "marker.pouet", "Shadow.pouet"}) {
        std::filesystem::rename(name, "away");
        EXPECT_FALSE(sceneEnter(false)) << name;
        EXPECT_EQ(fakeTextureReferences(), 0) << name;
        EXPECT_EQ(sceneBoardObject(), nullptr);
        EXPECT_EQ(emitterCount(), 0u);
        std::filesystem::rename("away", name);
    }
    ASSERT_TRUE(sceneEnter(false));
}

// ---- winning lines ----------------------------------------------------------------------

TEST_F(BoardScene, ASphereCompletingTwoLinesHaloesAllSevenAndATakeBackClearsThem) {
    // Player 1's row y = 0 and column x = 3 on the board, completed by the corner (3, 0).
    const PegPosition moves[] = {{0, 0}, {1, 1}, {1, 0}, {1, 2}, {2, 0}, {2, 2},
                                 {3, 1}, {0, 3}, {3, 2}, {2, 3}, {3, 3}, {1, 3}};
    int32_t player = 1;
    for (const PegPosition& m : moves) {
        ASSERT_TRUE(sceneDrop(player, m.x, m.y));
        player = 3 - player;
    }
    EXPECT_FALSE(sceneFindWins(true));
    ASSERT_TRUE(sceneDrop(1, 3, 0));
    EXPECT_TRUE(sceneFindWins(false));
    EXPECT_EQ(sceneSlot(cellAt(3, 0, 0))->halo, nullptr);  // without highlight, no marks
    EXPECT_TRUE(sceneFindWins(true));
    const int32_t line[] = {cellAt(0, 0, 0), cellAt(1, 0, 0), cellAt(2, 0, 0), cellAt(3, 0, 0),
                            cellAt(3, 1, 0), cellAt(3, 2, 0), cellAt(3, 3, 0)};
    int32_t haloes = 0;
    for (int32_t cell = 0; cell < kCellCount; ++cell) {
        const SphereSlot* slot = sceneSlot(cell);
        const bool onLine = std::find(std::begin(line), std::end(line), cell) != std::end(line);
        EXPECT_EQ(slot->halo != nullptr, onLine) << cell;
        haloes += slot->halo != nullptr;
        if (!onLine) continue;
        ASSERT_NE(slot->emitter, nullptr) << cell;
        EXPECT_EQ(slot->emitter->colour[1], 0xFF);
        Vec3 at;
        getSceneObjectPosition(slot->halo, &at);
        EXPECT_EQ(at.y, restingHeight(0));
    }
    EXPECT_EQ(haloes, 7);
    EXPECT_TRUE(sceneFindWins(true));  // marking again adds nothing
    ASSERT_TRUE(sceneTakeBack());
    for (int32_t cell = 0; cell < kCellCount; ++cell) {
        EXPECT_EQ(sceneSlot(cell)->halo, nullptr) << cell;
        if (cell != cellAt(3, 0, 0)) {
            EXPECT_EQ(sceneSlot(cell)->emitter, nullptr) << cell;
        }
    }
}

// The cells of a line's two ends as "low-high" cell numbers, whichever end came first.
std::string lineEnds(const OpenLine& line) {
    int32_t a = cellAt(line.ends[0].x, line.ends[0].y, line.ends[0].h);
    int32_t b = cellAt(line.ends[1].x, line.ends[1].y, line.ends[1].h);
    if (a > b) std::swap(a, b);
    return std::to_string(a) + "-" + std::to_string(b);
}

// The blend factors the depth list draws an object with; 0 when it is not listed.
uint32_t listedDestinationFactor(const SceneObject* object) {
    for (uint32_t i = 0; const DepthEntry* entry = depthListEntry(i); ++i)
        if (entry->object == object) return entry->destinationFactor;
    return 0;
}

TEST_F(BoardScene, AWonLineKeepsItsEndsAndItsSpheresGlowUntilATakeBack) {
    struct Case {
        const char* what;
        std::vector<PegPosition> moves;  // alternating from player 1; the last one wins
        std::vector<std::string> lines;
        int32_t owner;
    } cases[] = {
        {"a row and a column on the ground, won by their shared corner",
         {{0, 0},
          {1, 1},
          {1, 0},
          {1, 2},
          {2, 0},
          {2, 2},
          {3, 1},
          {0, 3},
          {3, 2},
          {2, 3},
          {3, 3},
          {1, 3},
          {3, 0}},
         {"0-3", "3-15"},
         1},
        {"player 2's stack of four",
         {{0, 0}, {1, 2}, {0, 0}, {1, 2}, {0, 0}, {1, 2}, {3, 3}, {1, 2}},
         {"9-57"},
         2},
    };
    for (const Case& c : cases) {
        sceneLeave();
        ASSERT_TRUE(sceneEnter(false));
        int32_t player = 1;
        for (const PegPosition& m : c.moves) {
            ASSERT_TRUE(sceneDrop(player, m.x, m.y)) << c.what;
            player = 3 - player;
        }
        runFor(3.0 * double(c.moves.size()) + 5.0);  // every sphere at rest
        const OpenLine* lines = nullptr;
        EXPECT_EQ(sceneWonLines(&lines), 0) << c.what;
        ASSERT_TRUE(sceneFindWins(true)) << c.what;
        ASSERT_TRUE(sceneFindWins(true)) << c.what;  // marking again adds nothing
        const int32_t count = sceneWonLines(&lines);
        std::vector<std::string> ends;
        for (int32_t i = 0; i < count; ++i) {
            ends.push_back(lineEnds(lines[i]));
            EXPECT_EQ(lines[i].owner, c.owner) << c.what;
            EXPECT_EQ(lines[i].count, 4) << c.what;
        }
        std::sort(ends.begin(), ends.end());
        EXPECT_EQ(ends, c.lines) << c.what;

        // Each won sphere, and no other, glows: its picture added on, just before it.
        Mat4 camera;
        sceneCameraMatrix(&camera, sceneElevation(), sceneAzimuth());
        int32_t glowing = 0;
        for (int32_t cell = 0; cell < kCellCount; ++cell) {
            const SphereSlot* slot = sceneSlot(cell);
            EXPECT_EQ(slot->glow != nullptr, slot->halo != nullptr) << c.what << " " << cell;
            if (!slot->glow) continue;
            ++glowing;
            EXPECT_EQ(slot->glow->mesh, slot->sphere->mesh);
            EXPECT_EQ(listedDestinationFactor(slot->glow), blendOne);
            step();  // follows the camera and the sphere from frame to frame
            Vec3 glowAt, sphereAt, glowEye, sphereEye;
            getSceneObjectPosition(slot->glow, &glowAt);
            getSceneObjectPosition(slot->sphere, &sphereAt);
            mat4TransformPoint(&glowEye, &camera, &glowAt);
            mat4TransformPoint(&sphereEye, &camera, &sphereAt);
            EXPECT_GT(glowEye.z, sphereEye.z) << c.what << " " << cell;
        }
        EXPECT_EQ(glowing, count == 2 ? 7 : 4) << c.what;

        ASSERT_TRUE(sceneTakeBack());
        EXPECT_EQ(sceneWonLines(&lines), 0) << c.what;
        for (int32_t cell = 0; cell < kCellCount; ++cell)
            EXPECT_EQ(sceneSlot(cell)->glow, nullptr) << c.what << " " << cell;
    }
}

// ---- the threat view --------------------------------------------------------------------

// The cells that show a ghost of each player, as "cell:player" words, and each ghost's alpha.
std::vector<std::string> ghostCells(std::vector<float>* alphas = nullptr) {
    std::vector<std::string> cells;
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        for (int32_t player = 1; player <= 2; ++player)
            if (SceneObject* ghost = sceneThreatGhost(cell, player)) {
                cells.push_back(std::to_string(cell) + ":" + std::to_string(player));
                if (alphas) alphas->push_back(ghost->colour[3]);
            }
    return cells;
}

using Cells = std::vector<std::string>;

TEST_F(BoardScene, ThreatGhostsFollowDropsTakeBacksAndNewGamesAtOnce) {
    appSettings.showthreats = 0;
    // Player 1 lines up three on the bottom row y = 0, which (3, 0) would finish now.
    const PegPosition moves[] = {{0, 0}, {0, 3}, {1, 0}, {1, 2}, {2, 0}};
    int32_t player = 1;
    for (const PegPosition& m : moves) {
        ASSERT_TRUE(sceneDrop(player, m.x, m.y));
        player = 3 - player;
    }
    step();
    EXPECT_EQ(ghostCells(), Cells{});  // off until asked for
    sceneToggleThreatView();
    EXPECT_EQ(appSettings.showthreats, 1);
    std::vector<float> alphas;
    EXPECT_EQ(ghostCells(&alphas), Cells{"3:1"});
    ASSERT_EQ(alphas.size(), 1u);
    EXPECT_GT(alphas[0], 0.4f);  // playable now: clear

    // Player 2 climbs the space diagonal (0,3,0) (1,2,1) (2,1,2): its threat sits at the top
    // of the empty corner peg (3, 0), not playable yet: faint.
    for (const PegPosition& m : {PegPosition{1, 2}, {2, 1}, {3, 3}, {2, 1}, {2, 1}}) {
        ASSERT_TRUE(sceneDrop(player, m.x, m.y));
        player = 3 - player;
    }
    alphas.clear();
    EXPECT_EQ(ghostCells(&alphas), (Cells{"3:1", "51:2"}));
    ASSERT_EQ(alphas.size(), 2u);
    EXPECT_LT(alphas[1], 0.45f);
    EXPECT_LT(alphas[1], alphas[0]);

    ASSERT_TRUE(sceneTakeBack());  // player 2's (2,1,2) leaves: its threat with it
    EXPECT_EQ(ghostCells(), Cells{"3:1"});
    ASSERT_TRUE(sceneDrop(1, 3, 0));  // player 1 completes its row: the cell is filled
    EXPECT_EQ(ghostCells(), Cells{});
    ASSERT_TRUE(sceneTakeBack());
    EXPECT_EQ(ghostCells(), Cells{"3:1"});
    sceneClearAll();
    EXPECT_EQ(ghostCells(), Cells{});
    sceneToggleThreatView();
    EXPECT_EQ(appSettings.showthreats, 0);
}

TEST_F(BoardScene, ACellBothPlayersNeedShowsPlayerTwosSmallerGhostInFront) {
    appSettings.showthreats = 1;
    // Player 1 on the row y = 0 and player 2 on the column x = 3: both need the corner (3, 0).
    const PegPosition moves[] = {{0, 0}, {3, 3}, {1, 0}, {3, 2}, {2, 0}, {3, 1}};
    int32_t player = 1;
    for (const PegPosition& m : moves) {
        ASSERT_TRUE(sceneDrop(player, m.x, m.y));
        player = 3 - player;
    }
    EXPECT_EQ(ghostCells(), (Cells{"3:1", "3:2"}));
    SceneObject* outer = sceneThreatGhost(3, 1);
    SceneObject* inner = sceneThreatGhost(3, 2);
    EXPECT_LT(inner->radius, outer->radius);
    // Drawn after player 1's: nearer the eye.
    Mat4 camera;
    sceneCameraMatrix(&camera, sceneElevation(), sceneAzimuth());
    Vec3 a, b, eyeA, eyeB;
    getSceneObjectPosition(outer, &a);
    getSceneObjectPosition(inner, &b);
    mat4TransformPoint(&eyeA, &camera, &a);
    mat4TransformPoint(&eyeB, &camera, &b);
    EXPECT_GT(eyeB.z, eyeA.z);
    appSettings.showthreats = 0;
    step();
    EXPECT_EQ(ghostCells(), Cells{});
}

// A skin may give its won lines and threat markings one colour no sphere has; without it the
// ghosts show the spheres' own pictures and the lines their winners' colours.
TEST_F(BoardScene, TheSkinsMarkColourTintsTheGhostsAndColoursTheWonLines) {
    const struct {
        uint32_t markColour;
        float r, g, b;  // the ghosts' tint; the won line's colour too when the skin gives one
    } cases[] = {{0, 1, 1, 1}, {0x33CCFFFF, 0.2f, 0.8f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markColour);
        sceneLeave();
        standIns().markColour = c.markColour;
        ASSERT_TRUE(sceneEnter(false));
        appSettings.showthreats = 1;
        int32_t player = 1;  // player 1's three on the row y = 0 wait for (3, 0)
        for (const PegPosition& m : {PegPosition{0, 0}, {0, 3}, {1, 0}, {1, 2}, {2, 0}}) {
            ASSERT_TRUE(sceneDrop(player, m.x, m.y));
            player = 3 - player;
        }
        step();
        ASSERT_EQ(ghostCells(), Cells{"3:1"});
        const float* tint = sceneThreatGhost(3, 1)->colour;
        EXPECT_FLOAT_EQ(tint[0], c.r);
        EXPECT_FLOAT_EQ(tint[1], c.g);
        EXPECT_FLOAT_EQ(tint[2], c.b);
        const RgbColour line = sceneWonLineColour(1);
        const RgbColour expected = c.markColour ? RgbColour{c.r, c.g, c.b} : sceneSphereColour(1);
        EXPECT_FLOAT_EQ(line.r, expected.r);
        EXPECT_FLOAT_EQ(line.g, expected.g);
        EXPECT_FLOAT_EQ(line.b, expected.b);
        appSettings.showthreats = 0;
    }
}

// Advice stands on its cell in the mover's sphere inside the threat view's dashed ring, with the
// threat view on or off, through drops, take-backs and a position put at rest, until taken away.
TEST_F(BoardScene, AdviceShowsAGhostInARingUntilTakenAway) {
    for (int32_t threats : {0, 1}) {
        SCOPED_TRACE(threats);
        appSettings.showthreats = threats;
        sceneShowAdvice(17, 1);  // above the first sphere on peg (1, 0)
        ASSERT_TRUE(sceneDrop(1, 1, 0));
        step();
        EXPECT_EQ(sceneAdviceCell(), 17);
        SceneObject* ghost = sceneAdviceGhost();
        ASSERT_NE(ghost, nullptr);
        ASSERT_NE(sceneAdviceRing(), nullptr);
        EXPECT_EQ(ghost->mesh, sceneSlot(1)->sphere->mesh) << "player 1's sphere";
        Vec3 at{};
        getSceneObjectPosition(ghost, &at);
        const Vec3 centre = cellCentre(BoardCell{1, 0, 1});
        EXPECT_FLOAT_EQ(at.x, centre.x);
        EXPECT_FLOAT_EQ(at.y, centre.y);
        EXPECT_FLOAT_EQ(at.z, centre.z);
        EXPECT_GT(ghost->colour[3], 0.3f);
        ASSERT_TRUE(sceneTakeBack());
        BoardState position;
        clearBoard(&position);
        ASSERT_TRUE(scenePlaceAtRest(&position));
        EXPECT_NE(sceneAdviceGhost(), nullptr) << "kept through every change of the board";
        sceneShowAdvice(-1, 0);
        EXPECT_EQ(sceneAdviceCell(), -1);
        EXPECT_EQ(sceneAdviceGhost(), nullptr);
        EXPECT_EQ(sceneAdviceRing(), nullptr);
    }
    appSettings.showthreats = 0;
}

TEST_F(BoardScene, HoveringAPegShowsTheLinesItsSphereWouldJoinOrBlock) {
    ASSERT_TRUE(sceneDrop(1, 0, 0));
    ASSERT_TRUE(sceneDrop(2, 1, 1));
    ASSERT_TRUE(sceneDrop(1, 1, 0));
    // Player 1 at (0,0,0) and (1,0,0), player 2 at (1,1,0).
    const struct {
        bool shown;
        int32_t peg;
        int32_t lines;    // one-player lines through the peg's next free cell
        uint32_t owners;  // bit (player - 1) for each owner among them
    } cases[] = {
        {false, 1, 0, 0},  // the view is off
        {true, 1, 2, 1},   // (1,0,1): up its peg, and the diagonal up from (0,0,0)
        {true, 5, 3, 3},   // (1,1,1): player 2's peg, player 1's space diagonal and x = 1 slope
        {true, 6, 1, 2},   // (2,1,0): player 2's row
        {true, 2, 1, 1},   // (2,0,0): player 1's row
        {true, 15, 0, 0},  // (3,3,0): its board diagonal holds both players
    };
    for (const auto& c : cases) {
        appSettings.showthreats = c.shown;
        pointAtPeg(c.peg);
        step(1, 1);
        ASSERT_EQ(hoveredPeg(), c.peg);
        const OpenLine* lines = nullptr;
        const int32_t count = sceneThreatLines(&lines);
        EXPECT_EQ(count, c.lines) << "peg " << c.peg;
        uint32_t owners = 0;
        for (int32_t i = 0; i < count; ++i) owners |= 1u << (lines[i].owner - 1);
        EXPECT_EQ(owners, c.owners) << "peg " << c.peg;
    }
    appSettings.showthreats = 0;
}

TEST_F(BoardScene, TheComputersLineSparklesRedAndScattered) {
    struct Case {
        bool twoPlayerGame;
        int32_t winner;
        uint8_t green;  // of the sparkle colour
        float positionSpread;
        float velocitySpread;
    } cases[] = {{false, 1, 0xFF, 0, 5}, {false, 2, 0x24, 2, 2}, {true, 2, 0xFF, 0, 5}};
    for (const Case& c : cases) {
        sceneLeave();
        ASSERT_TRUE(sceneEnter(c.twoPlayerGame));
        for (int h = 0; h < 4; ++h) ASSERT_TRUE(sceneDrop(c.winner, 1, 2));
        ASSERT_TRUE(sceneFindWins(true));
        const ParticleEmitter* sparkles = sceneSlot(cellAt(1, 2, 3))->emitter;
        ASSERT_NE(sparkles, nullptr);
        EXPECT_EQ(sparkles->colour[1], c.green) << c.winner;
        EXPECT_EQ(sparkles->positionSpread, c.positionSpread);
        EXPECT_EQ(sparkles->velocitySpread, c.velocitySpread);
        EXPECT_EQ(sparkles->minSpeed, 1.5f);
        EXPECT_EQ(sparkles->rate, 12.0f);
    }
}

}  // namespace
