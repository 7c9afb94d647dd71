// The window, its projections and default state, the full-screen toggle, and the events
// input turns into codes.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/draw2d.h"
#include "render/texture.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "tests/gl/gl_window.h"

namespace {

using VideoTest = GlWindowTest<640, 480>;

// Reads one of GL's current 4x4 matrices into 16 floats, so a test can check single elements or
// compare two whole matrices with ==.
std::vector<float> matrix(GLenum which) {
    std::vector<float> m(16);
    glGetFloatv(which, m.data());
    return m;
}

// The fixture's window is 640 x 480, so the reported size must match it; SDL_QUERY only reads the
// pointer's state, and SDL_DISABLE means the system pointer is hidden.
TEST_F(VideoTest, TheWindowHasItsCaptionsAndNoSystemPointer) {
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Orbalon by Kelvane");
    EXPECT_STREQ(icon, "Orbalon");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_TRUE(isVideoOpen());
    EXPECT_FALSE(isFullScreen());
    EXPECT_EQ(screenWidth(), 640);
    EXPECT_EQ(screenHeight(), 480);
    EXPECT_FLOAT_EQ(nearPlane(), 5.0f);
}

// At distance 5 the frustum spans +-1.6667 by +-1.25 at 640 x 480 (a quarter of the distance
// vertically), and the same angles at any other size of the same shape.
TEST_F(VideoTest, ThePerspectiveHasTheSameFieldOfViewAtEverySize) {
    // Both sizes are 4:3, so the three diagonal elements checked below must come out the same for
    // each; only the viewport follows w and h.
    for (auto [w, h] : {std::pair{640, 480}, std::pair{800, 600}}) {
        setPerspective(w, h);
        std::vector<float> p = matrix(GL_PROJECTION_MATRIX);
        // For a frustum, element 0 is near over half width: 5 / 1.6667 = 3.0, and element 5 is 5 /
        // 1.25 = 4.0.
        EXPECT_NEAR(p[0], 5.0f / 1.6666667f, 1e-4f);  // near / half width
        EXPECT_NEAR(p[5], 5.0f / 1.25f, 1e-4f);       // near / half height
        // Element 10 is -(far + near) / (far - near) = -(100 + 5) / (100 - 5).
        EXPECT_NEAR(p[10], -105.0f / 95.0f, 1e-4f);   // near 5, far 100
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], w);
        EXPECT_EQ(viewport[3], h);
        EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX)[0], 1.0f);
    }
    // The perspective is set, then replaced by the 2D projection, and the viewport is shrunk, so
    // applyPerspective must bring back the stored matrix without the width and height.
    setPerspective(640, 480);
    std::vector<float> perspective = matrix(GL_PROJECTION_MATRIX);
    set2DProjection(640, 480);
    glViewport(0, 0, 10, 10);
    applyPerspective();
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), perspective);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 10);  // applyPerspective leaves the viewport alone
}

TEST_F(VideoTest, The2DProjectionPutsTheOriginTopLeft) {
    // With the origin top left, the quad from (0,0) to (20,10) fills pixels x 0 to 19 and y 0 to
    // 9; pixel 20 of row 9 and pixel 19 of row 10 must stay black.
    beginPicture2D(640, 480);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(0, 10);
    glVertex2i(20, 10);
    glVertex2i(20, 0);
    glEnd();
    EXPECT_EQ(backBufferPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(backBufferPixel(19, 9), 0xFF0000u);
    EXPECT_EQ(backBufferPixel(20, 9), 0x000000u);
    EXPECT_EQ(backBufferPixel(19, 10), 0x000000u);
}

TEST_F(VideoTest, ResetRestoresTheDefaultStateAfterAnyDrawing) {
    // The perspective is read before anything is changed, so that resetGLState can be checked to
    // put this same projection back.
    std::vector<float> perspective = matrix(GL_PROJECTION_MATRIX);
    set2DProjection(640, 480);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_FOG);
    glShadeModel(GL_FLAT);
    EXPECT_TRUE(resetGLState());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), perspective);
}

// The window reports that it must be redrawn: input puts the default state back.
TEST_F(VideoTest, AnExposeEventResetsTheState) {
    // Two switches are moved off their defaults; handling the queued expose event inside
    // inputUpdate has to turn them back.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    SDL_Event expose{};
    expose.type = SDL_VIDEOEXPOSE;
    ASSERT_EQ(SDL_PushEvent(&expose), 0);
    inputUpdate();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(VideoTest, CloseRequestLastsOneFrameAndTheMouseIsFollowed) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Both events are queued before a single inputUpdate, so the close and the motion land in the
    // same frame.
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 123;
    motion.motion.y = 45;
    ASSERT_EQ(SDL_PushEvent(&motion), 0);
    inputUpdate();
    EXPECT_TRUE(isDown(InputCode::closeRequest));
    EXPECT_TRUE(wasPressed(InputCode::closeRequest));
    uint32_t x = 0, y = 0;
    mousePosition(&x, &y);
    EXPECT_EQ(x, 123u);
    EXPECT_EQ(y, 45u);
    // Null outputs are passed between the two updates, and the second update still reads the
    // position.
    mousePosition(nullptr, nullptr);
    inputUpdate();
    EXPECT_FALSE(isDown(InputCode::closeRequest));
    EXPECT_FALSE(wasPressed(InputCode::closeRequest));
    EXPECT_EQ(mouseX(), 123u);  // the position stays until the mouse moves again
}

uint32_t stripes(int32_t x, int32_t y) {
    // The top 8 rows and the rest differ in the two high bytes, the shifted x * 2 varies along x,
    // and the low byte is always 0xFF, so a picture drawn shifted or flipped reads back different.
    return (y < 8 ? 0xFF000000u : 0x00FF0000u) | uint32_t(x * 2) << 8 | 0xFF;
}

struct DrawnHandles {
    TextureHandle single, tiled, oneTile;
};

// Each kind of picture in its own corner of the window.
std::vector<uint8_t> drawAll(const DrawnHandles& h) {
    // Depth is cleared as well, so each call starts from the same buffers; the two translations
    // add up, putting the tiled image at x 100 and the single tile at (100, 200).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    beginPicture2D(640, 480);
    glBindTexture(GL_TEXTURE_2D, h.single);
    drawTileQuad(tileQuad(0, 0, 64, 64, true));
    glTranslatef(100, 0, 0);
    drawTiledImage(h.tiled);
    glTranslatef(0, 200, 0);
    drawTiledImage(h.oneTile);
    return readBackBuffer(0, 0, 640, 480);
}

// Full screen may be refused under a virtual display; then the window comes back (-1) and
// the preference keeps its value. Either way every handle still draws the same picture.
TEST_F(VideoTest, TogglingTwiceKeepsEveryPicture) {
    std::string single = writeTestPng(makePicture(64, 64, stripes), "single.png");
    std::string tiled = writeTestPng(makePicture(300, 90, stripes), "tiled.png");
    std::string oneTile = writeTestPng(makePicture(32, 16, stripes), "tile.png");
    DrawnHandles handles{loadTexture(single.c_str()), loadTiledImage(tiled.c_str(), GL_RGB),
                         loadTiledImage(oneTile.c_str(), GL_RGBA)};
    ASSERT_NE(handles.single, 0u);
    ASSERT_NE(handles.tiled, 0u);
    ASSERT_NE(handles.oneTile, 0u);
    std::vector<uint8_t> before = drawAll(handles);
    // Starting windowed means the first toggle asks for full screen and the second asks for the
    // window again.
    appSettings.fullScreen = 0;
    for (int toggle = 0; toggle < 2; toggle++) {
        int result = toggleFullScreen();
        RecordProperty("toggle" + std::to_string(toggle), result);
        ASSERT_NE(result, 0) << "toggle " << toggle;
        ASSERT_TRUE(isVideoOpen());
        // With both toggles accepted (result 1), the first expects full screen and the second the
        // window.
        bool expectedFullScreen = (result == 1) == (toggle == 0);
        EXPECT_EQ(isFullScreen(), expectedFullScreen) << "toggle " << toggle;
        EXPECT_EQ(appSettings.fullScreen != 0, expectedFullScreen) << "toggle " << toggle;
        // The whole back buffer must match byte for byte, so each texture handle has to draw the
        // same picture after the mode change.
        EXPECT_EQ(drawAll(handles), before) << "toggle " << toggle << " result " << result;
    }
    EXPECT_FALSE(isFullScreen());
    // A texture made after the toggles gets a name of its own.
    TextureHandle fresh = loadTexture(oneTile.c_str(), {textureAlpha()});
    for (TextureHandle old : {handles.single, handles.tiled, handles.oneTile})
        EXPECT_NE(fresh, old);
    releaseTexture(fresh);
    releaseTexture(handles.single);
    releaseTiledImage(handles.tiled);
    releaseTiledImage(handles.oneTile);
}

TEST(VideoLifecycle, ClosingWhenClosedOrTwiceIsHarmless) {
    // Closing before anything is open comes first, then a double close after a real open; a fresh
    // 320 x 240 open afterwards must report its own width.
    videoClose();
    EXPECT_FALSE(isVideoOpen());
    ASSERT_TRUE(openTestWindow(320, 240));
    EXPECT_TRUE(isVideoOpen());
    videoClose();
    videoClose();
    EXPECT_FALSE(isVideoOpen());
    ASSERT_TRUE(openTestWindow(320, 240));
    EXPECT_EQ(screenWidth(), 320);
    closeTestWindow();
}

}  // namespace
