// The board scene drawn in a real window from the built game data: the board inside the
// window at every kind of camera, the spheres over it, the drawing's camera the same as the
// picking's, and no OpenGL error. With ORBALON_SHOTS naming a folder, every picture checked
// is also written there as a PNG to look at.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/board_scene.h"
#include "scene/mesh.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "tests/gl/gl_window.h"
#include "tests/support/scratch_dir.h"
#include "tools/datagen/common/image_file.h"

namespace {
float testFrameTime = 1.0f / 60.0f;
}

float frameTime() { return testFrameTime; }

namespace {

namespace fs = std::filesystem;

// A shaded disc, for a skin whose sphere pictures the build does not make yet.
RgbaImage standInSphere(uint8_t red, uint8_t green, uint8_t blue) {
    RgbaImage image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float light =
                1.0f - 0.5f * std::sqrt(std::fmin(
                                  1.0f, (dx + 0.4f) * (dx + 0.4f) + (dy + 0.4f) * (dy + 0.4f)));
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(red * light);
            p[1] = uint8_t(green * light);
            p[2] = uint8_t(blue * light);
            p[3] = r < 1.0f ? 255 : 0;
        }
    return image;
}

// The built Data folder, linked file by file into a scratch folder the test works in.
class DataFolder {
public:
    DataFolder() {
        for (const fs::directory_entry& entry : fs::directory_iterator(ORBALON_DATA_DIR))
            fs::create_symlink(entry.path(), folder.path(entry.path().filename().string()));
    }
    const std::string& path() const { return folder.root(); }

private:
    ScratchDir folder{"orbalon-scene-data"};
};

struct Camera {
    float elevation, azimuth;
    const char* name;
};
constexpr Camera startCamera{36.8f, 155.6f, "start"};
const Camera cameras[] = {startCamera,       {15, 45, "low-turned"},
                          {15, 0, "low"},    {90, 45, "top-turned"},
                          {70, 30, "steep"}, {55, 300, "tilted-turned"}};

template <int32_t W, int32_t H>
struct WindowSize {
    static constexpr int32_t width = W, height = H;
};

template <typename Size>
class SceneInWindow : public GlWindowTest<Size::width, Size::height> {
protected:
    static constexpr int32_t width = Size::width, height = Size::height;

    static void SetUpTestSuite() {
        GlWindowTest<width, height>::SetUpTestSuite();
        data = new DataFolder;
        fs::current_path(data->path());
        ASSERT_TRUE(skinsLoad());
        const struct {
            const char* entry;
            uint8_t r, g, b;
        } spheres[] = {{"sphere1", 250, 240, 220}, {"sphere2", 180, 40, 30}};
        for (const auto& s : spheres) {
            const char* file = skinResource(s.entry);
            ASSERT_NE(file, nullptr);
            if (!fs::exists(file)) {
                ASSERT_TRUE(writePng(file, standInSphere(s.r, s.g, s.b)));
            }
        }
        ASSERT_TRUE(initMeshList());
    }
    static void TearDownTestSuite() {
        releaseAllMeshes();
        skinsFree();
        fs::current_path("/");
        delete data;
        data = nullptr;
        GlWindowTest<width, height>::TearDownTestSuite();
    }
    void SetUp() override {
        GlWindowTest<width, height>::SetUp();
        ASSERT_TRUE(sceneEnter(false));
    }
    void TearDown() override { sceneLeave(); }

    // Draws the scene from the camera on a black window; no OpenGL error, and the drawing's
    // model-view is the camera the picking uses.
    static void drawFrom(const Camera& camera) {
        setSceneCamera(camera.elevation, camera.azimuth);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Reading pixels back in the test layer leaves an error flag behind on Mesa; only the
        // scene's own errors count here.
        while (glGetError() != GL_NO_ERROR) {}
        sceneDraw();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << camera.name;
        Mat4 drawn, expected;
        glGetFloatv(GL_MODELVIEW_MATRIX, drawn.m);
        sceneCameraMatrix(&expected, sceneElevation(), sceneAzimuth());
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(drawn.m[i], expected.m[i], 1e-4f) << i;
    }

    static void saveShot(const std::string& name) {
        const char* folder = std::getenv("ORBALON_SHOTS");
        if (!folder) return;
        std::vector<uint8_t> rgb = readBackBuffer(0, 0, width, height);
        RgbaImage image(width, height);
        for (size_t i = 0; i < size_t(width) * height; ++i) {
            std::copy_n(&rgb[i * 3], 3, &image.pixels[i * 4]);
            image.pixels[i * 4 + 3] = 255;
        }
        writePng(std::string(folder) + "/board_scene_" + std::to_string(width) + "x" +
                     std::to_string(height) + "_" + name + ".png",
                 image);
    }

    // Pixels of the outermost ring of the window that are not black.
    static int litBorderPixels() {
        std::vector<uint8_t> rgb = readBackBuffer(0, 0, width, height);
        int lit = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                if (x != 0 && y != 0 && x != width - 1 && y != height - 1) continue;
                const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                lit += (p[0] | p[1] | p[2]) > 8;
            }
        return lit;
    }

    static uint32_t pixelAt(const Vec3& point) {
        Vec2 pixel;
        EXPECT_TRUE(
            projectBoardPoint(&point, width, height, sceneElevation(), sceneAzimuth(), &pixel));
        return backBufferPixel(int32_t(pixel.x), int32_t(pixel.y));
    }

    static void settleEverything() {
        for (int i = 0; i < 60 * 60; ++i) sceneUpdate(0);
    }

    static void playMoves(std::initializer_list<PegPosition> pegs) {
        int32_t player = 1;
        for (const PegPosition& p : pegs) {
            ASSERT_TRUE(sceneDrop(player, p.x, p.y));
            player = 3 - player;
        }
        settleEverything();
    }

    static DataFolder* data;
};

template <typename Size>
DataFolder* SceneInWindow<Size>::data = nullptr;

using Sizes = ::testing::Types<WindowSize<640, 480>, WindowSize<1024, 768>>;
TYPED_TEST_SUITE(SceneInWindow, Sizes);

TYPED_TEST(SceneInWindow, TheEmptyBoardFillsTheMiddleAndNeverReachesTheEdge) {
    for (const Camera& camera : cameras) {
        this->drawFrom(camera);
        this->saveShot(std::string("empty_") + camera.name);
        EXPECT_EQ(this->litBorderPixels(), 0) << camera.name;
        EXPECT_NE(this->pixelAt(pegFoot(1, 1)) & 0xFFFFFF, 0u) << camera.name;
    }
}

TYPED_TEST(SceneInWindow, SpheresRestOnThePegsOverTheBoard) {
    // A full stack of player 1 on a corner (a won line, with its halos and sparkles), and
    // spheres of both players elsewhere.
    const PegPosition pegs[] = {{3, 0}, {1, 2}, {3, 0}, {2, 2}, {3, 0}, {0, 3}, {3, 0}};
    const int32_t players[] = {1, 2, 1, 2, 1, 1, 1};
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(sceneDrop(players[i], pegs[i].x, pegs[i].y));
    this->settleEverything();
    std::srand(1);  // the sparkles fly the same way whatever ran before
    ASSERT_TRUE(sceneFindWins(true));
    for (int i = 0; i < 60; ++i) sceneUpdate(0);  // the sparkles start to fly
    for (const Camera& camera : cameras) {
        this->drawFrom(camera);
        this->saveShot(std::string("spheres_") + camera.name);
        EXPECT_EQ(this->litBorderPixels(), 0) << camera.name;
    }
    // A resting sphere covers the board where it stands: compare with the empty board.
    Vec3 centre = pegFoot(1, 2);
    centre.y = restingHeight(0);
    this->drawFrom(startCamera);
    const uint32_t withSphere = this->pixelAt(centre);
    sceneClearAll();
    this->settleEverything();
    this->drawFrom(startCamera);
    EXPECT_NE(this->pixelAt(centre), withSphere);
}

int32_t channelDistance(uint32_t a, uint32_t b) {
    int32_t sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF));
    return sum;
}

// A player's sphere colour as a pixel of the back buffer (0xRRGGBB).
uint32_t sphereColourPixel(int32_t player) {
    const RgbColour c = sceneSphereColour(player);
    return uint32_t(c.r * 255 + 0.5f) << 16 | uint32_t(c.g * 255 + 0.5f) << 8 |
           uint32_t(c.b * 255 + 0.5f);
}

float luma(uint32_t rgb) {
    return 0.299f * float((rgb >> 16) & 0xFF) + 0.587f * float((rgb >> 8) & 0xFF) +
           0.114f * float(rgb & 0xFF);
}

// Where a won line crosses the board between two of its spheres, in window pixels: the point
// halfway, the way across the line on the screen, and how far across half a board unit
// reaches there.
struct Across {
    Vec3 middle;
    Vec2 pixel, normal;
    float reach;
};

Across acrossTheLine(const BoardCell& a, const BoardCell& b, int32_t width, int32_t height) {
    Across across;
    const Vec3 from = cellCentre(a), to = cellCentre(b);
    vec3Add(&across.middle, &from, &to);
    vec3Scale(&across.middle, &across.middle, 0.5f);
    Mat4 view;
    sceneCameraMatrix(&view, sceneElevation(), sceneAzimuth());
    const Vec3 right{view.m[0], view.m[4], view.m[8]};
    Vec3 aside;
    vec3AddScaled(&aside, &across.middle, &right, 0.5f);
    Vec2 fromPixel, toPixel, asidePixel;
    const float e = sceneElevation(), z = sceneAzimuth();
    EXPECT_TRUE(projectBoardPoint(&from, width, height, e, z, &fromPixel));
    EXPECT_TRUE(projectBoardPoint(&to, width, height, e, z, &toPixel));
    EXPECT_TRUE(projectBoardPoint(&across.middle, width, height, e, z, &across.pixel));
    EXPECT_TRUE(projectBoardPoint(&aside, width, height, e, z, &asidePixel));
    const float dx = toPixel.x - fromPixel.x, dy = toPixel.y - fromPixel.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    across.normal = Vec2{-dy / length, dx / length};
    across.reach = std::hypot(asidePixel.x - across.pixel.x, asidePixel.y - across.pixel.y);
    return across;
}

// From a line's middle across to one side (-1 or 1), pixel by pixel as far as the reach; the
// middle first.
std::vector<Vec2> pixelsAside(const Across& across, float side) {
    std::vector<Vec2> pixels;
    for (float k = 0; k <= across.reach; ++k)
        pixels.push_back(Vec2{across.pixel.x + side * k * across.normal.x,
                              across.pixel.y + side * k * across.normal.y});
    return pixels;
}

std::vector<float> lumas(const std::vector<Vec2>& pixels) {
    std::vector<float> out;
    for (const Vec2& p : pixels) out.push_back(luma(backBufferPixel(int32_t(p.x), int32_t(p.y))));
    return out;
}

// Runs the scene clock on in small steps until the ghost's pulse turns at its brightest (or
// dimmest), so that a picture of it shows the same phase however long the tests before ran.
void runToPulseTurn(int32_t cell, int32_t player, bool brightest) {
    const SceneObject* ghost = sceneThreatGhost(cell, player);
    ASSERT_NE(ghost, nullptr);
    const float step = testFrameTime;
    testFrameTime = 1.0f / 1000.0f;
    const float sign = brightest ? 1.0f : -1.0f;
    const auto stepWhile = [&](bool towardsTheTurn) {
        float before;
        do {
            before = ghost->colour[3];
            sceneUpdate(0);
        } while ((sign * (ghost->colour[3] - before) > 0) == towardsTheTurn);
    };
    stepWhile(false);  // past the opposite turn
    stepWhile(true);   // and on to this one
    testFrameTime = step;
}

TYPED_TEST(SceneInWindow, ThreatGhostsStandOutFromEveryCamera) {
    // Player 1's bottom row y = 0 waits for (3,0,0), playable now; player 2's space diagonal
    // (0,3,0) (1,2,1) (2,1,2) waits for (3,0,3), high on the same empty peg.
    this->playMoves(
        {{0, 0}, {0, 3}, {1, 0}, {1, 2}, {2, 0}, {1, 2}, {2, 1}, {3, 3}, {2, 1}, {2, 1}});
    const Vec3 now = cellCentre({3, 0, 0}), later = cellCentre({3, 0, 3});
    constexpr int32_t nowCell = 3;  // (3, 0, 0), numbered 16 h + 4 y + x
    // The ghost a drop fills now pulses: it stands out even at its dimmest, and clearly at its
    // brightest. The least contrast is from low down, where the ghost stands before the wood of
    // its own peg (there 120 and 55; elsewhere 170 and 80 and more).
    const struct {
        bool brightest;
        int32_t nowDistance;
        const char* name;
    } phases[] = {{true, 100, "brightest"}, {false, 45, "dimmest"}};
    for (const auto& phase : phases)
        for (const Camera& camera : cameras) {
            // Low and turned by 45 degrees, the peg (3, 0) stands right behind the spheres of
            // the board's other diagonal, which hide its ghosts as they would hide a sphere.
            if (std::string(camera.name) == "low-turned") continue;
            appSettings.showthreats = 1;
            sceneUpdate(0);
            runToPulseTurn(nowCell, 1, phase.brightest);
            this->drawFrom(camera);
            this->saveShot(std::string("threats_") + camera.name + "_" + phase.name);
            EXPECT_EQ(this->litBorderPixels(), 0) << camera.name;
            const uint32_t nowOn = this->pixelAt(now), laterOn = this->pixelAt(later);
            appSettings.showthreats = 0;
            sceneUpdate(0);
            this->drawFrom(camera);
            EXPECT_GE(channelDistance(nowOn, this->pixelAt(now)), phase.nowDistance)
                << camera.name << " " << phase.name;
            EXPECT_GE(channelDistance(laterOn, this->pixelAt(later)), 30)
                << camera.name << " " << phase.name;
        }
}

TYPED_TEST(SceneInWindow, MarkedSpheresOfPlayerTwoDifferInGreyAsWellAsColour) {
    for (int16_t marks : {0, 1}) {
        sceneLeave();
        appSettings.spheremarks = marks;
        ASSERT_TRUE(sceneEnter(false));
        this->playMoves({{1, 1}, {2, 2}});
        this->drawFrom(startCamera);
        this->saveShot(marks ? "marks_on" : "marks_off");
        // Along the viewer's x axis from player 2's centre, across where the ring is painted.
        Mat4 view;
        sceneCameraMatrix(&view, sceneElevation(), sceneAzimuth());
        const Vec3 across{view.m[0], view.m[4], view.m[8]};
        const Vec3 centre = cellCentre({2, 2, 0});
        float brightest = 0;
        for (float at = 0.3f; at <= 0.6f; at += 0.025f) {
            Vec3 p;
            vec3AddScaled(&p, &centre, &across, at);
            brightest = std::fmax(brightest, luma(this->pixelAt(p)));
        }
        const float middle = luma(this->pixelAt(centre));
        if (marks) {
            EXPECT_GE(brightest - middle, 80.0f);
        } else {
            EXPECT_LT(brightest - middle, 40.0f);
        }
    }
    appSettings.spheremarks = 0;
}

// Player 1's row y = 0 on the ground, beside player 2's three spheres on y = 1, on every skin
// from the start camera and from low down: between the spheres the won line's rod has a core in
// the winner's colour and a dark outline on both sides, darker than the board there and than
// the core, so that it reads even where white spheres win on pale ice.
TYPED_TEST(SceneInWindow, AWonLineIsOutlinedOnEverySkin) {
    const char* skins[] = {"garden", "winter", "plain"};
    const Camera views[] = {startCamera, {15, 155.6f, "low"}};
    const int32_t skinBefore = getCurrentSkin();
    for (int32_t skin = 0; skin < 3; ++skin) {
        sceneLeave();
        setCurrentSkin(skin);
        ASSERT_TRUE(sceneEnter(false));
        this->playMoves({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}});
        for (const Camera& view : views) {
            const std::string name = std::string(skins[skin]) + "_" + view.name;
            this->drawFrom(view);
            std::vector<std::vector<Vec2>> aside;  // a middle's pixels out to one side
            for (int32_t x = 0; x < 3; ++x)
                for (float side : {-1.0f, 1.0f})
                    aside.push_back(pixelsAside(
                        acrossTheLine({x, 0, 0}, {x + 1, 0, 0}, this->width, this->height), side));
            std::vector<std::vector<float>> board;
            for (const std::vector<Vec2>& pixels : aside) board.push_back(lumas(pixels));
            ASSERT_TRUE(sceneDrop(1, 3, 0));
            this->settleEverything();
            ASSERT_TRUE(sceneFindWins(true));
            this->drawFrom(view);
            this->saveShot("won_line_" + name);
            const uint32_t winnersPixel = sphereColourPixel(1);
            for (size_t i = 0; i < aside.size(); i += 2) {
                const Vec2& middle = aside[i][0];
                EXPECT_LE(channelDistance(backBufferPixel(int32_t(middle.x), int32_t(middle.y)),
                                          winnersPixel),
                          12)
                    << name << " " << i;
            }
            for (size_t i = 0; i < aside.size(); ++i) {
                const std::vector<float> rod = lumas(aside[i]);
                const size_t darkest = std::min_element(rod.begin(), rod.end()) - rod.begin();
                EXPECT_GE(board[i][darkest] - rod[darkest], 60.0f) << name << " " << i;
                EXPECT_GE(rod[0] - rod[darkest], 60.0f) << name << " " << i;
            }
            ASSERT_TRUE(sceneTakeBack());
            this->settleEverything();
        }
    }
    sceneLeave();
    setCurrentSkin(skinBefore);
    ASSERT_TRUE(sceneEnter(false));
}

// A crowded board seen from low down in front: full stacks of player 2 along the near row
// y = 3 stand before player 1's row y = 2 on the ground, which the last sphere, at (3, 2),
// completes; the peg (1, 2) still takes spheres. A suite of its own, run after the others,
// whose pulsing pictures would change with the scene clock it moves on.
template <typename Size>
class CrowdedBoard : public SceneInWindow<Size> {
protected:
    void SetUp() override {
        SceneInWindow<Size>::SetUp();
        for (int32_t x = 0; x < 4; ++x)
            for (int32_t h = 0; h < 4; ++h) ASSERT_TRUE(sceneDrop(2, x, 3));
        for (int32_t x = 0; x < 4; ++x) ASSERT_TRUE(sceneDrop(1, x, 2));
        // Every sphere falls 3 seconds after the one before: run until all of them rest.
        for (int i = 0; i < 120 * 60; ++i) sceneUpdate(0);
    }
};
TYPED_TEST_SUITE(CrowdedBoard, Sizes);

constexpr Camera lowFront{15, 0, "low-front"};

TYPED_TEST(CrowdedBoard, AWonLineShowsThroughTheStacksInFrontOfIt) {
    const BoardCell line[] = {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}};
    const uint32_t winnersPixel = sphereColourPixel(1);
    // Before the line is marked, the stacks in front hide at least two of its spheres' centres.
    this->drawFrom(lowFront);
    int32_t hidden = 0;
    for (const BoardCell& cell : line)
        hidden += channelDistance(this->pixelAt(cellCentre(cell)), winnersPixel) > 100;
    ASSERT_GE(hidden, 2);
    // Marked, every centre shows the rod's core in the winner's colour, in front of everything.
    ASSERT_TRUE(sceneFindWins(true));
    this->drawFrom(lowFront);
    this->saveShot("won_line_behind_stacks");
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(channelDistance(this->pixelAt(cellCentre(line[i])), winnersPixel), 40) << i;
}

TYPED_TEST(CrowdedBoard, TheMarkerShowsFaintlyThroughTheSpheresInFrontOfIt) {
    // Points of the ring straight behind and in front of the peg, where the peg's own sphere
    // and the full stack before it stand between the ring and the eye.
    const int32_t peg = 1 + 4 * 2;
    std::vector<Vec3> ring;
    for (float degrees : {75.0f, 90.0f, 105.0f, 255.0f, 270.0f, 285.0f}) {
        Vec3 at = pegFoot(peg % 4, peg / 4);
        at.x += 1.525f * std::cos(degrees * 3.1415927f / 180.0f);
        at.z += 1.525f * std::sin(degrees * 3.1415927f / 180.0f);
        ring.push_back(at);
    }
    sceneUpdate(0);
    ASSERT_EQ(sceneMarker(), nullptr);
    this->drawFrom(lowFront);
    std::vector<uint32_t> without;
    for (const Vec3& at : ring) without.push_back(this->pixelAt(at));
    sceneSetKeyboardPeg(peg);
    sceneUpdate(0);
    ASSERT_NE(sceneMarker(), nullptr);
    this->drawFrom(lowFront);
    this->saveShot("marker_behind_stacks");
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_GE(channelDistance(this->pixelAt(ring[i]), without[i]), 24) << i;
    sceneSetKeyboardPeg(-1);
}

}  // namespace
