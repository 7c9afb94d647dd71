// Flowers and snow drawn in a real window and read back: the petal ring of each skin, the
// flakes, and the shipped pictures as a player sees them. Set ORBALON_SHOT_DIR to keep a
// screenshot of each skin's scene there.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/draw2d.h"
#include "render/texture.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"
#include "tests/gl/gl_window.h"
#include "tests/support/scratch_dir.h"
#include "tools/datagen/common/image_file.h"
#include "ui/decorations.h"

namespace {

// A white bar down the middle of the picture: each petal shows as one spoke.
uint32_t spoke(int32_t x, int32_t) { return (x >= 28 && x < 36) ? 0xFFFFFFFF : 0xFFFFFF00; }
// A white disc.
uint32_t dot(int32_t x, int32_t y) {
    return std::hypot(x - 7.5, y - 7.5) < 6 ? 0xFFFFFFFF : 0xFFFFFF00;
}

bool lit(uint32_t rgb) { return ((rgb >> 16) & 0xFF) > 128; }

// How many separate lit arcs a circle round (x, y) crosses.
int spokesAround(int32_t x, int32_t y, double radius) {
    constexpr int samples = 720;
    int rises = 0;
    bool previous = false;
    for (int i = 0; i <= samples; ++i) {
        const double a = 2 * 3.14159265358979 * i / samples;
        const bool now = lit(
            backBufferPixel(int32_t(x + radius * std::cos(a)), int32_t(y + radius * std::sin(a))));
        if (i > 0 && now && !previous) ++rises;
        previous = now;
    }
    return rises;
}

// A flower seen from straight above, at full opacity, half open.
Flower* uprightFlower(double x, double y, double size) {
    Flower* f = flowerAdd({flowerX(x), flowerY(y), flowerSize(size), flowerColour(0xFFFFFFFF)});
    if (!f) return nullptr;
    f->tilt = 0;
    f->angle = 10;
    f->open = 0.5f;
    f->alpha = 255;
    return f;
}

void saveShot(const char* name, int32_t width, int32_t height) {
    const char* folder = std::getenv("ORBALON_SHOT_DIR");
    if (!folder) return;
    std::vector<uint8_t> rgb = readBackBuffer(0, 0, width, height);
    RgbaImage shot(width, height);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        for (int c = 0; c < 3; ++c) shot.pixels[i * 4 + c] = rgb[i * 3 + c];
        shot.pixels[i * 4 + 3] = 255;
    }
    writePng(std::string(folder) + "/" + name, shot);
}

class DecorationsDrawing : public GlWindowTest<640, 480> {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        const std::string petal = writeTestPng(makePicture(64, 64, spoke), "spoke.png");
        const std::string flake = writeTestPng(makePicture(16, 16, dot), "dot.png");
        files = std::make_unique<ScratchDir>("orbalon-decorations");
        inside = std::make_unique<WorkingDirectory>(files->root());
        writeBytes("skins", "petal = " + petal + "\nflake = " + flake + "\n[winter]\n[plain]\n");
        appSettings.skin = 0;
        ASSERT_TRUE(skinsLoad());
    }
    void TearDown() override {
        flowersDestroy();
        snowDestroy();
        skinsFree();
        inside.reset();
        files.reset();
    }

private:
    std::unique_ptr<ScratchDir> files;
    std::unique_ptr<WorkingDirectory> inside;
};

TEST_F(DecorationsDrawing, GardenFlowersHaveFivePetalsAndWinterCrystalsSixArms) {
    const struct Case {
        int32_t skin;
        int spokes;
    } cases[] = {{0, 5}, {1, 6}, {2, 5}};
    for (const Case& c : cases) {
        setCurrentSkin(c.skin);
        ASSERT_TRUE(flowersCreate());
        ASSERT_NE(uprightFlower(320, 240, 100), nullptr);
        glClear(GL_COLOR_BUFFER_BIT);
        set2DProjection(640, 480);
        flowersDraw();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(spokesAround(320, 240, 50), c.spokes) << "skin " << c.skin;
        // Crystals grow from the very centre; petals leave a gap round it.
        EXPECT_EQ(lit(backBufferPixel(320, 240)), c.skin == 1) << "skin " << c.skin;
        flowersDestroy();
    }
}

TEST_F(DecorationsDrawing, EveryFlakeInSightShowsAtItsPlace) {
    setCurrentSkin(1);
    ASSERT_TRUE(snowCreate());
    set2DProjection(800, 600);
    snowDraw();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const Snowflake* flakes = snowflakes();
    for (int32_t i = 0; i < snowflakeCount; ++i) {
        const float x = std::trunc(flakes[i].x), y = std::trunc(flakes[i].y);
        if (x > 790 || y > 590) continue;  // off the window or at its edge
        EXPECT_TRUE(lit(backBufferPixel(int32_t(x * 0.8f), int32_t(y * 0.8f))))
            << "flake " << i << " at " << x << "," << y;
    }
}

// The shipped skins and pictures, drawn as the game screen shows them: the background, the
// flowers of a few won games, and the main menu's flowers or snow.
class DecorationsWithGameData : public GlWindowTest<800, 600> {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        inside = std::make_unique<WorkingDirectory>(ORBALON_DATA_DIR);
        appSettings.skin = 0;
        ASSERT_TRUE(skinsLoad());
    }
    void TearDown() override {
        flowersDestroy();
        snowDestroy();
        releaseTiledImage(background);
        skinsFree();
        inside.reset();
    }
    void drawBackground() {
        background = loadTiledImage(skinResource("gamebg"), GL_RGB);
        ASSERT_NE(background, 0u);
        beginPicture2D(800, 600);
        drawTiledImage(background);
    }
    // Flowers as they are a second after they were added.
    static void fadedIn() {
        for (uint32_t i = 0; i < flowerCount(); ++i) {
            Flower* f = flowerAt(i);
            f->alphaLevel = f->colour[3];
            f->alpha = f->colour[3];
        }
    }
    TextureHandle background = 0;

private:
    std::unique_ptr<WorkingDirectory> inside;
};

TEST_F(DecorationsWithGameData, EachSkinDrawsItsDecorationsOverItsBackground) {
    for (int32_t skin : {0, 1, 2}) {
        setCurrentSkin(skin);
        drawBackground();
        // Round the second large menu flower, at (90, 314) of 640 x 480.
        const std::vector<uint8_t> before = readBackBuffer(52, 332, 120, 120);
        ASSERT_TRUE(flowersCreate());
        arrangeMenuFlowers();
        for (int i = 0; i < 6; ++i)  // won games: light flowers for player 1, dark for 2
            flowerAdd({flowerX(300 + 40 * i), flowerY(470), flowerSize(16),
                       flowerColour(i % 2 ? 0x0000005F : 0xFFFFFF4F)});
        ASSERT_NE(uprightFlower(420, 200, 70), nullptr);
        fadedIn();
        set2DProjection(640, 480);
        flowersDraw();
        if (skin == 1) {
            ASSERT_TRUE(snowCreate());
            set2DProjection(800, 600);
            snowDraw();
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "skin " << skin;
        const std::vector<uint8_t> after = readBackBuffer(52, 332, 120, 120);
        int changed = 0;
        for (size_t i = 0; i < after.size(); i += 3) changed += after[i] != before[i];
        EXPECT_GT(changed, 1000) << "skin " << skin << ": no flower over the background";
        saveShot(("decorations_skin" + std::to_string(skin) + ".png").c_str(), 800, 600);
        flowersDestroy();
        snowDestroy();
        releaseTiledImage(background);
        background = 0;
    }
}

}  // namespace
