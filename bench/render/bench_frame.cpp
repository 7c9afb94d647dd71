// The cost of one frame of the game's loop with no pause ("delayms" 0), at 640 x 480 and
// 1024 x 768: an empty frame (clear and swap), a frame drawing an 800 x 600 tiled background,
// and the game screen at its busiest (see measureFullScene); and loading a 1024 x 1024
// picture as a 256 x 256 texture image. Run under a display (xvfb-run) from the build
// directory's data; prints milliseconds and the machine's load, never judges them.
// ORBALON_BENCH_SHOTS naming a folder keeps a picture of each full scene there.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/text_table.h"
#include "game/board_scene.h"
#include "game/game_screen.h"
#include "render/draw2d.h"
#include "render/texture.h"
#include "scene/mesh.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/skins.h"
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

// Milliseconds taken by the next `frames` frames, animations running.
double millisecondsForFrames(int frames) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++) runOneFrame();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Player 1 owns the top row at the back (y 3, height 3); the other cells alternate, so that
// no other line through the last sphere is one player's.
int32_t ownerOf(int32_t x, int32_t y, int32_t h) {
    if (y == 3 && h == 3) return 1;
    return (x + y + h) % 2 + 1;
}

void saveShot(const char* folder, int32_t width, int32_t height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    RgbaImage image(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int c = 0; c < 4; c++)
                image.at(x, y)[c] =
                    c == 3 ? 255 : rgb[(size_t(height - 1 - y) * width + x) * 3 + c];
    writePng(std::string(folder) + "/full_scene_" + std::to_string(width) + ".png", image);
}

// Lets the scene's clock run `seconds` ahead without drawing: the frame timer is made to read
// its longest frame and the scene alone is updated, frame after frame.
void fastForwardScene(double seconds) {
    for (int i = 0; i < 3; i++) {
        SDL_Delay(210);
        updateFrameTime();
    }
    for (double done = 0; done < seconds; done += frameTime()) sceneUpdate(0, false);
}

// The game screen at its busiest: a game for two with the in-game menu and the banner, 63
// spheres on the board (they fall one after another, 3 s apart, so the scene's clock is run
// ahead until they rest) and the 64th dropped, completing a line: the frames from that drop
// on are measured, the sphere falling with its trail, bouncing, and the won line's halos and
// sparkles. Milliseconds per frame.
double measureFullScene(int32_t width, int32_t height, bool keepShot) {
    const int framesFalling = 50, framesAfter = 100;
    setupGame(1, 0);
    switchScreen(currentScreen(), ScreenId::game);
    for (int i = 0; i < 20; i++) runOneFrame();
    for (int32_t cell = 0; cell < 63; cell++)
        sceneDrop(ownerOf(cell % 4, cell / 4 % 4, cell / 16), cell % 4, cell / 4 % 4);
    fastForwardScene(63 * 3.0 + 5.0);
    for (int i = 0; i < 5; i++) runOneFrame();  // the timer back to real frames
    sceneDrop(ownerOf(3, 3, 3), 3, 3);
    sceneFindWins(true);
    double total = millisecondsForFrames(framesFalling);
    if (const char* folder = std::getenv("ORBALON_BENCH_SHOTS"); folder && keepShot)
        saveShot(folder, width, height);
    total += millisecondsForFrames(framesAfter);
    switchScreen(ScreenId::game, ScreenId::logoIntro);
    return total / (framesFalling + framesAfter);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measureFrames(int32_t width, int32_t height, const std::string& backgroundFile) {
    appSettings.windowWidth = width;
    appSettings.windowHeight = height;
    videoConfigure(width, height, true);
    if (!loadFontSetting(width, height) || !videoOpen() || !initMeshList() || !timerInit()) {
        std::printf("%dx%d: no window\n", width, height);
        return;
    }
    registerScreen(ScreenId::logoIntro, Screen{});
    frameLoopStart();
    // Empty frames and full scenes taken in turns, five rounds, and the median of each: a
    // moment of load elsewhere on the machine then moves neither figure.
    std::vector<double> empties, fulls;
    for (int round = 0; round < 5; round++) {
        empties.push_back(millisecondsPerFrame(150));
        fulls.push_back(measureFullScene(width, height, round == 0));
    }
    const double empty = median(empties), full = median(fulls);
    std::printf("%dx%d empty %.3f ms full scene %.3f ms ratio %.2f\n", width, height, empty, full,
                full / empty);
    background = loadTiledImage(backgroundFile.c_str(), GL_RGB);
    registerScreen(ScreenId::logoIntro, Screen{nullptr, nullptr, drawBackground, nullptr});
    switchScreen(ScreenId::logoIntro, ScreenId::logoIntro);
    double drawn = millisecondsPerFrame(300);
    std::printf("%dx%d 800x600 background %.3f ms ratio %.2f\n", width, height, drawn,
                drawn / empty);
    releaseTiledImage(background);
    switchScreen(ScreenId::logoIntro, ScreenId::none);
    releaseAllMeshes();
    timerShutdown();
    videoClose();
}

std::string loadAverage() {
    std::string text;
    std::getline(std::ifstream("/proc/loadavg"), text);
    return text;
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
    // The game screen reads its settings, texts, skin and files from the built data.
    if (chdir(ORBALON_DATA_DIR) != 0 || !loadSettingsFile() || !textTableLoad("english") ||
        !skinsLoad())
        return 1;
    appSettings.delayms = 0;
    appSettings.autohelp = 100;  // no first-time help over the board
    registerGameScreen();
    if (SDL_Init(0) < 0) return 1;
    std::printf("load average: %s\n", loadAverage().c_str());
    measureFrames(640, 480, backgroundFile);
    measureFrames(1024, 768, backgroundFile);
    measureLoading(pictureFile);
    skinsFree();
    textTableFree();
    SDL_Quit();
    std::remove(backgroundFile.c_str());
    std::remove(pictureFile.c_str());
    std::remove(directory.c_str());
    return 0;
}
