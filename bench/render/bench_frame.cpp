// The cost of one frame of the game's loop with no pause ("delayms" 0): an empty frame (clear
// and swap) and a frame drawing an 800 x 600 tiled background, at 640 x 480 and 1024 x 768;
// and loading a 1024 x 1024 picture as a 256 x 256 texture image. Run under a display
// (xvfb-run); prints milliseconds, never judges them.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/draw2d.h"
#include "render/texture.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "tools/datagen/common/image_file.h"

namespace {

using Clock = std::chrono::steady_clock;

TextureHandle background = 0;

void drawBackground() {
    int32_t w = 0, h = 0;
    getTiledImageSize(background, &w, &h);
    set2DProjection(uint16_t(w), uint16_t(h));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    drawTiledImage(background);
}

// A picture with detail everywhere, so nothing about it is cheaper than a real one.
std::string writePicture(const std::string& directory, int width, int height, const char* name) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    std::string path = directory + "/" + name;
    writePng(path, image);
    return path;
}

double millisecondsPerFrame(int frames) {
    for (int i = 0; i < 20; i++) runOneFrame();  // settle the window and the timer
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++) runOneFrame();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

void measureFrames(int32_t width, int32_t height, const std::string& backgroundFile) {
    videoConfigure(width, height, true);
    if (!videoOpen() || !timerInit()) {
        std::printf("%dx%d: no window\n", width, height);
        return;
    }
    registerScreen(ScreenId::logoIntro, Screen{});
    frameLoopStart();
    double empty = millisecondsPerFrame(300);
    background = loadTiledImage(backgroundFile.c_str(), GL_RGB);
    registerScreen(ScreenId::logoIntro, Screen{nullptr, nullptr, drawBackground, nullptr});
    double drawn = millisecondsPerFrame(300);
    std::printf("%4dx%-4d  empty frame %7.3f ms   800x600 background %7.3f ms   ratio %.2f\n",
                width, height, empty, drawn, drawn / empty);
    releaseTiledImage(background);
    timerShutdown();
    videoClose();
}

void measureLoading(const std::string& pictureFile) {
    ImageLoadOptions options;
    options.maxSize = 256;
    options.powerOfTwo = true;
    const int rounds = 10;
    double loadAndResample = 0;
    double resampleOnly = 0;
    for (int i = 0; i < rounds; i++) {
        Clock::time_point start = Clock::now();
        ImageBuffer* image = loadImage(pictureFile.c_str(), options);
        loadAndResample += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        freeImage(image);
        ImageBuffer* full = loadImage(pictureFile.c_str());
        start = Clock::now();
        resampleImage(full, 256, 256);
        resampleOnly += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        freeImage(full);
    }
    std::printf("1024x1024 picture to 256x256: load and resample %.2f ms, resample alone %.2f ms\n",
                loadAndResample / rounds, resampleOnly / rounds);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/orbalon_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string directory = pattern;
    const std::string backgroundFile = writePicture(directory, 800, 600, "background.png");
    const std::string pictureFile = writePicture(directory, 1024, 1024, "picture.png");
    appSettings.delayms = 0;
    if (SDL_Init(0) < 0) return 1;
    measureFrames(640, 480, backgroundFile);
    measureFrames(1024, 768, backgroundFile);
    measureLoading(pictureFile);
    SDL_Quit();
    std::remove(backgroundFile.c_str());
    std::remove(pictureFile.c_str());
    std::remove(directory.c_str());
    return 0;
}
