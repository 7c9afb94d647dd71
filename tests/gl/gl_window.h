// The GL test layer: a real game window with its OpenGL context (under Xvfb with Mesa's
// llvmpipe in the test run) for tests that draw and read the pixels back, and pictures
// written as PNG files for tests that load them. Link orbalon_gl_test_support.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Opens the game's window at this size through the video module (SDL started on first use).
bool openTestWindow(int32_t width, int32_t height);
void closeTestWindow();
// The default OpenGL state of the game, a black back buffer and a white colour.
void resetTestWindowState();

// A suite whose tests share one window of Width x Height; each test starts from the default
// OpenGL state on a black back buffer.
template <int32_t Width = 640, int32_t Height = 480>
class GlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(openTestWindow(Width, Height)); }
    static void TearDownTestSuite() { closeTestWindow(); }
    void SetUp() override;
};

// 2D drawing of plain pictures: window-sized projection, texturing on, no depth test, no
// culling, no blending, white colour.
void beginPicture2D(uint16_t width, uint16_t height);

// The back buffer's pixels in window coordinates (y downwards), top row first, 3 bytes each.
std::vector<uint8_t> readBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height);
// One pixel of the back buffer, or of the front buffer (the frame last shown), as 0xRRGGBB.
uint32_t backBufferPixel(int32_t x, int32_t y);
uint32_t frontBufferPixel(int32_t x, int32_t y);

// A picture of width x height whose RGBA bytes come from colourAt(x, y) (0xRRGGBBAA).
struct TestPicture {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> rgba;  // rows from the top
};
TestPicture makePicture(int32_t width, int32_t height, uint32_t (*colourAt)(int32_t, int32_t));
// Writes the picture as a PNG file in the test's own scratch directory; returns its path.
std::string writeTestPng(const TestPicture& picture, const std::string& fileName);
// A fresh scratch directory for this test program's files, removed at exit.
std::string scratchDirectory();

template <int32_t Width, int32_t Height>
void GlWindowTest<Width, Height>::SetUp() {
    resetTestWindowState();
}
