// Tiled images on screen and screen grabs, read back from a real window.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/draw2d.h"
#include "render/texture.h"
#include "render/texture_table.h"
#include "shell/video.h"
#include "tests/gl/gl_window.h"

namespace {

// Every pixel different from its neighbours and from its mirror image.
uint32_t gradient(int32_t x, int32_t y) {
    // R is the low byte of x, G the low byte of y, and B sets apart each 256-pixel block by its
    // high bits; for example (5, 599) gives R 0x05, G 599 - 512 = 87 = 0x57, B 2 * 20 = 40 = 0x28.
    // Alpha is always opaque. On an 800x600 picture B stays at or below 3 * 60 + 2 * 20 = 220, so
    // it never carries into G.
    return uint32_t(x & 255) << 24 | uint32_t(y & 255) << 16 |
           uint32_t((x >> 8) * 60 + (y >> 8) * 20) << 8 | 0xFF;
}

uint32_t quadrantColour(int32_t x, int32_t y) {
    static const uint32_t colours[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF};
    // The bottom half (y >= 300) adds 2 and the right half (x >= 400) adds 1. This makes the top
    // left red, the top right green, the bottom left blue and the bottom right yellow, all opaque.
    return colours[(y >= 300 ? 2 : 0) + (x >= 400 ? 1 : 0)];
}

std::vector<uint8_t> rgbOf(const TestPicture& picture) {
    std::vector<uint8_t> rgb;
    // The step of 4 walks RGBA pixels, and the end pointer i + 3 is exclusive, so only R, G and B
    // are copied. The result has the three-bytes-a-pixel layout that readBackBuffer's results are
    // compared in.
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        rgb.insert(rgb.end(), &picture.rgba[i], &picture.rgba[i + 3]);
    return rgb;
}

// Index of the first differing byte, or -1.
long firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Buffers of unequal size count as differing at byte 0, so the failure message points at pixel
    // 0.
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) return long(i);
    return -1;
}

// Loads the picture as a tiled image and draws it at the origin under a projection of its size.
TextureHandle drawBackground(const TestPicture& picture) {
    // The PNG is loaded as GL_RGB, so its alpha is dropped. The projection must be set before the
    // draw, because drawTiledImage places the image by it.
    TextureHandle background = loadTiledImage(writeTestPng(picture, "bg.png").c_str(), GL_RGB);
    beginPicture2D(uint16_t(picture.width), uint16_t(picture.height));
    drawTiledImage(background);
    return background;
}

using FullWindowDrawTest = GlWindowTest<800, 600>;

TEST_F(FullWindowDrawTest, ABackgroundOfTheWindowSizeCoversItPixelForPixel) {
    TestPicture picture = makePicture(800, 600, gradient);
    TextureHandle background = drawBackground(picture);
    ASSERT_NE(background, 0u);
    long difference = firstDifference(readBackBuffer(0, 0, 800, 600), rgbOf(picture));
    // Dividing the byte index by 3 turns it into a pixel index, since each pixel takes three
    // bytes.
    EXPECT_EQ(difference, -1) << "at pixel " << difference / 3;
    releaseTiledImage(background);
}

TEST_F(FullWindowDrawTest, AGrabDrawnBackAtTheOriginReproducesTheScreen) {
    TextureHandle background = drawBackground(makePicture(800, 600, gradient));
    std::vector<uint8_t> screen = readBackBuffer(0, 0, 800, 600);
    // The screen is read before the grab so that the redrawn grab can be compared with exactly
    // what was grabbed.
    TextureHandle grab = grabScreen(GL_BACK, 0, 0, 800, 600);
    ASSERT_NE(grab, 0u);
    // A grab has no file behind it, so its texture slot carries no name.
    EXPECT_EQ(textureSlotByHandle(grab)->name, nullptr);
    // Clearing first makes sure that any match comes from the grab and not from the background
    // still on screen.
    glClear(GL_COLOR_BUFFER_BIT);
    drawTiledImage(grab);
    long difference = firstDifference(readBackBuffer(0, 0, 800, 600), screen);
    EXPECT_EQ(difference, -1) << "at pixel " << difference / 3;
    // gradient(0, 0) is all zero in R, G and B, so a black corner shows the grab was not drawn
    // upside down.
    EXPECT_EQ(backBufferPixel(0, 0), 0x000000u);    // gradient(0, 0): the top row on top
    EXPECT_EQ(backBufferPixel(5, 599), 0x055728u);  // gradient(5, 599)
    releaseTiledImage(grab);
    releaseTiledImage(background);
}

TEST_F(FullWindowDrawTest, GrabsOfPartsOfTheScreenKeepTheirRows) {
    TextureHandle background = drawBackground(makePicture(800, 600, gradient));
    struct Rect {
        int32_t x, y, width, height;
    };
    // The three cases are an inner block, a single row of odd width (333), and the single
    // rightmost column at x = 799, one pixel wide and the full height.
    for (Rect r : {Rect{100, 50, 64, 32}, Rect{7, 300, 333, 1}, Rect{799, 0, 1, 600}}) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
        std::vector<uint8_t> part = readBackBuffer(r.x, r.y, r.width, r.height);
        TextureHandle grab = grabScreen(GL_BACK, r.x, r.y, r.width, r.height);
        ASSERT_NE(grab, 0u);
        int32_t w = 0, h = 0;
        getTiledImageSize(grab, &w, &h);
        EXPECT_EQ(w, r.width);
        EXPECT_EQ(h, r.height);
        glClear(GL_COLOR_BUFFER_BIT);
        drawTiledImage(grab);
        // The grab is drawn at the origin, so only the matching corner is read back.
        EXPECT_EQ(firstDifference(readBackBuffer(0, 0, r.width, r.height), part), -1);
        releaseTiledImage(grab);
        // The background is redrawn so that the next rectangle is grabbed from the original screen
        // and not from this grab.
        drawTiledImage(background);
    }
    // A grab with zero width is refused with handle 0.
    EXPECT_EQ(grabScreen(GL_BACK, 0, 0, 0, 10), 0u);
    releaseTiledImage(background);
}

TEST_F(FullWindowDrawTest, TheCurrentColourModulatesAndUnknownHandlesDrawNothing) {
    TextureHandle background = loadTiledImage(
        writeTestPng(makePicture(800, 600, quadrantColour), "q.png").c_str(), GL_RGB);
    beginPicture2D(800, 600);
    // A handle 1000 past a loaded one is unknown, and the pixel it would cover stays black.
    drawTiledImage(background + 1000);
    EXPECT_EQ(backBufferPixel(10, 10), 0x000000u);
    glColor3f(0.75f, 0.75f, 0.75f);
    drawTiledImage(background);
    uint32_t dimmed = backBufferPixel(10, 10);
    // Pixel (10, 10) lies in the red top-left quadrant. The current colour scales red to 255 *
    // 0.75 = 191.25, so the test allows 191 plus or minus 1.
    EXPECT_NEAR(int(dimmed >> 16), 191, 1);
    // Green and blue are 0 in the red quadrant, and scaling keeps them at 0.
    EXPECT_EQ(dimmed & 0xFFFF, 0u);
    releaseTiledImage(background);
}

using LargerDisplayDrawTest = GlWindowTest<1024, 768>;

TEST_F(LargerDisplayDrawTest, ABackgroundUnderItsOwnProjectionFillsALargerDisplay) {
    TextureHandle background = drawBackground(makePicture(800, 600, quadrantColour));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(getTiledImageSize(background, &w, &h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    const struct {
        int32_t x, y;
        uint32_t colour;
    } probes[] = {{0, 0, 0xFF0000},      {1023, 0, 0x00FF00},  {0, 767, 0x0000FF},
                  {1023, 767, 0xFFFF00}, {500, 370, 0xFF0000}, {524, 398, 0xFFFF00}};
    for (const auto& p : probes)
        EXPECT_EQ(backBufferPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    releaseTiledImage(background);
}

}  // namespace
