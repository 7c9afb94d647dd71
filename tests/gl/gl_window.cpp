#include "tests/gl/gl_window.h"
#include "tests/support/scratch_dir.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "shell/video.h"
#include "tools/datagen/common/image_file.h"

namespace {

// Mesa's software driver is unloaded whenever a display connection closes, and the blocks only
// its globals pointed to then count as leaks with no name to suppress them by. Kept loaded,
// they stay reachable and the leak check sees only what the game itself loses.
void keepGLDriverLoaded() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    for (const char* library : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace

bool openTestWindow(int32_t width, int32_t height) {
    keepGLDriverLoaded();
    if (SDL_WasInit(0) == 0 && SDL_Init(0) < 0) return false;
    videoConfigure(width, height, true);
    return videoOpen();
}

void closeTestWindow() {
    videoClose();
    SDL_Quit();
}

void resetTestWindowState() {
    resetGLState();
    glColor4f(1, 1, 1, 1);
}

void beginPicture2D(uint16_t width, uint16_t height) {
    set2DProjection(width, height);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

namespace {

std::vector<uint8_t> readBuffer(GLenum buffer, int32_t x, int32_t y, int32_t width,
                                int32_t height) {
    std::vector<uint8_t> bottomUp(size_t(width) * height * 3);
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(x, screenHeight() - y - height, width, height, GL_RGB, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t rowBytes = size_t(width) * 3;
    for (int32_t row = 0; row < height; row++)
        std::copy_n(&bottomUp[size_t(height - 1 - row) * rowBytes], rowBytes,
                    &topDown[size_t(row) * rowBytes]);
    glReadBuffer(GL_BACK);
    return topDown;
}

uint32_t bufferPixel(GLenum buffer, int32_t x, int32_t y) {
    std::vector<uint8_t> p = readBuffer(buffer, x, y, 1, 1);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

}  // namespace

std::vector<uint8_t> readBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height) {
    return readBuffer(GL_BACK, x, y, width, height);
}

uint32_t backBufferPixel(int32_t x, int32_t y) { return bufferPixel(GL_BACK, x, y); }
uint32_t frontBufferPixel(int32_t x, int32_t y) { return bufferPixel(GL_FRONT, x, y); }

TestPicture makePicture(int32_t width, int32_t height, uint32_t (*colourAt)(int32_t, int32_t)) {
    TestPicture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    uint8_t* out = picture.rgba.data();
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++, out += 4) {
            uint32_t c = colourAt(x, y);
            out[0] = uint8_t(c >> 24);
            out[1] = uint8_t(c >> 16);
            out[2] = uint8_t(c >> 8);
            out[3] = uint8_t(c);
        }
    }
    return picture;
}

std::string scratchDirectory() {
    static ScratchDir directory("orbalon-gl");
    return directory.root();
}

std::string writeTestPng(const TestPicture& picture, const std::string& fileName) {
    RgbaImage image(picture.width, picture.height);
    image.pixels = picture.rgba;
    std::string path = scratchDirectory() + "/" + fileName;
    EXPECT_TRUE(writePng(path, image)) << path;
    return path;
}

// Leaks of the system's libraries when a window is opened and closed (SDL's compatibility
// layer keeps the 1.2 video surface, D-Bus keeps a read buffer). Their stacks end in the
// library itself, so they are matched by module.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n"
           "leak:libdbus-1.so\n";
}
