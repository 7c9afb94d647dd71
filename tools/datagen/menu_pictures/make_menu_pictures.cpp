// The logo intro's and the main menu's pictures: "Kelvane_big.png" (the studio's name over the
// intro's sky band, the same sky as "bluesky_16x128.png" so the logo's edge never shows),
// "clouds128x128.png" (two soft clouds, one in each half), each skin's menu background
// (800 x 600, dithered so the long gradients show no bands) and the title in two parts, each
// with a shadow of its outline: the whole name "Orbalon", and under it a line without words
// (four spheres climbing the pegs of a board along the line they win), so the first thing a
// player reads is one word and the second needs no translation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datagen/common/image_file.h"
#include "tools/datagen/menu_pictures/lettering.h"
#include "tools/datagen/pictures/paint.h"

namespace {

constexpr float pi = 3.14159265f;

// ---- canvases and dithering ----

struct Canvas {
    int width, height;
    std::vector<Colour> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h, Colour{0, 0, 0}) {}
    Colour& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// A 4 x 4 ordered pattern: each pixel rounds at its own threshold, so a gradient that moves
// by less than one step per band turns into an even stipple.
uint8_t ditheredByte(float value, int x, int y) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const float threshold = (float(bayer[y & 3][x & 3]) + 0.5f) / 16.0f;
    return uint8_t(std::clamp(std::floor(clamp01(value) * 255.0f + threshold), 0.0f, 255.0f));
}

RgbaImage dithered(Canvas& canvas) {
    RgbaImage image(canvas.width, canvas.height);
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++) {
            const Colour& c = canvas.at(x, y);
            uint8_t* p = image.at(x, y);
            p[0] = ditheredByte(c.r, x, y);
            p[1] = ditheredByte(c.g, x, y);
            p[2] = ditheredByte(c.b, x, y);
            p[3] = 255;
        }
    return image;
}

// ---- the intro ----

// The sky from the band's top (0) to its bottom (1): deep blue fading to a pale horizon.
Colour introSky(float v) {
    if (v < 0.6f) return mixColour(rgb(38, 86, 178), rgb(98, 156, 226), v / 0.6f);
    return mixColour(rgb(98, 156, 226), rgb(196, 222, 248), (v - 0.6f) / 0.4f);
}

RgbaImage paintSkyStrip() {
    Canvas canvas(16, 128);
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            canvas.at(x, y) = introSky((float(y) + 0.5f) / float(canvas.height));
    return dithered(canvas);
}

// The mask's coverage laid over the canvas at (left, top) in this colour.
void stamp(Canvas* canvas, const Mask& mask, int left, int top, const Colour& colour,
           float strength) {
    for (int y = 0; y < mask.height; y++)
        for (int x = 0; x < mask.width; x++) {
            const int cx = left + x, cy = top + y;
            if (cx < 0 || cy < 0 || cx >= canvas->width || cy >= canvas->height) continue;
            Colour& c = canvas->at(cx, cy);
            c = mixColour(c, colour, mask.at(x, y) * strength);
        }
}

// The name in white over a soft navy glow, centred on the 640 x 100 band.
RgbaImage paintStudioLogo() {
    Canvas canvas(640, 100);
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            canvas.at(x, y) = introSky((float(y) + 0.5f) / float(canvas.height));
    const Mask name = renderWord("Kelvane", 58, 10);
    const Mask glow = soften(grow(name, 3.0f), 4);
    const int left = (canvas.width - name.width) / 2;
    const int top = (canvas.height - name.height) / 2;
    stamp(&canvas, glow, left + 2, top + 3, rgb(16, 32, 84), 0.75f);
    stamp(&canvas, name, left, top, rgb(255, 255, 255), 1.0f);
    // A thin gold line underneath, as wide as the name.
    for (int x = left + 12; x < left + name.width - 12; x++) {
        const float fade =
            std::min(1.0f, std::min(x - left - 12, left + name.width - 12 - x) / 20.0f);
        for (int y = 84; y < 86; y++)
            canvas.at(x, y) = mixColour(canvas.at(x, y), rgb(255, 214, 110), fade);
    }
    return dithered(canvas);
}

// One puffy cloud in a 128 x 64 half: overlapping soft blobs, flat at the bottom, white on
// top and grey-blue underneath, transparent well before the half's edges.
void paintCloud(RgbaImage* image, int top, const float (*blobs)[3], int blobCount) {
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 128; x++) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float density = 0.0f;
            for (int i = 0; i < blobCount; i++) {
                const float d = std::hypot(px - blobs[i][0], py - blobs[i][1]) / blobs[i][2];
                density += std::exp(-d * d * 1.6f);
            }
            density *= 1.0f - smoothStep(44.0f, 56.0f, py);  // flat underside
            const float edge = std::min({px, 128.0f - px, py, 64.0f - py});
            const float alpha = smoothStep(0.25f, 0.9f, density) * smoothStep(1.0f, 4.0f, edge);
            const Colour c =
                mixColour(rgb(255, 255, 255), rgb(184, 198, 222), smoothStep(18.0f, 54.0f, py));
            putPixel(image, x, top + y, c, alpha * 0.95f);
        }
}

RgbaImage paintClouds() {
    RgbaImage image(128, 128);
    static const float upper[][3] = {
        {30, 40, 14}, {52, 30, 18}, {76, 28, 17}, {98, 40, 13}, {62, 42, 16}};
    static const float lower[][3] = {{26, 42, 12}, {46, 34, 14},  {68, 26, 19},
                                     {92, 34, 15}, {106, 44, 10}, {60, 44, 14}};
    paintCloud(&image, 0, upper, int(std::size(upper)));
    paintCloud(&image, 64, lower, int(std::size(lower)));
    return image;
}

// ---- menu backgrounds ----

constexpr int backgroundWidth = 800;
constexpr int backgroundHeight = 600;

// Height of a gentle hill line at x (0..1): a sum of slow waves around base.
float hillLine(float x, float base, float swing, float phase) {
    return base + swing * (0.6f * std::sin(2.0f * pi * (x * 1.1f + phase)) +
                           0.4f * std::sin(2.0f * pi * (x * 2.3f + phase * 1.7f)));
}

Colour gardenPixel(float u, float v) {
    Colour sky = mixColour(rgb(132, 188, 232), rgb(255, 226, 176), smoothStep(0.05f, 0.5f, v));
    const float cloud = smoothStep(0.55f, 0.8f, fractalNoise(u * 6, v * 14, 4, 11));
    sky = mixColour(sky, rgb(255, 250, 240), cloud * 0.6f * (1.0f - smoothStep(0.3f, 0.5f, v)));
    const float farHill = hillLine(u, 0.52f, 0.04f, 0.1f);
    const float nearHill = hillLine(u, 0.68f, 0.05f, 0.6f);
    const float grass = fractalNoise(u * 40, v * 60, 4, 23);
    Colour c = sky;
    if (v > farHill) {
        const Colour far = mixColour(rgb(128, 172, 92), rgb(104, 150, 74), grass);
        c = mixColour(far, rgb(150, 186, 110), 0.5f * gaussian(v - farHill, 0.03f));
    }
    if (v > nearHill) {
        const Colour near = mixColour(rgb(70, 128, 48), rgb(96, 150, 56), grass);
        const float depth = smoothStep(nearHill, 1.0f, v);
        c = mixColour(near, rgb(44, 92, 34), depth * 0.7f);
        // Warm specks of blossom in the near meadow.
        const float blossom = smoothStep(0.82f, 0.9f, valueNoise(u * 160, v * 120, 37));
        c = mixColour(c, rgb(255, 214, 96), blossom * 0.8f);
    }
    return c;
}

Colour winterPixel(float u, float v) {
    Colour c = mixColour(rgb(8, 18, 56), rgb(40, 86, 150), smoothStep(0.0f, 0.75f, v));
    // Frost veils drifting across the sky.
    const float frost = fractalNoise(u * 5 + v * 3, v * 9, 5, 41);
    c = mixColour(c, rgb(150, 190, 235), smoothStep(0.5f, 0.85f, frost) * 0.35f);
    const float star = smoothStep(0.93f, 0.97f, valueNoise(u * 260, v * 200, 53));
    c = mixColour(c, rgb(230, 240, 255), star * (1.0f - smoothStep(0.4f, 0.6f, v)));
    const float snowLine = hillLine(u, 0.72f, 0.035f, 0.3f);
    if (v > snowLine) {
        const float shade = fractalNoise(u * 30, v * 40, 3, 67);
        c = mixColour(rgb(214, 230, 248), rgb(150, 182, 222), smoothStep(snowLine, 1.0f, v));
        c = mixColour(c, rgb(240, 248, 255), shade * 0.3f);
    }
    return c;
}

// The plain game's dark polished stone by candlelight, so the skin looks one from menu to
// board: the candle stands off the upper left, behind the title, and the stone's faint veins
// catch its warm light.
Colour plainPixel(float u, float v) {
    const float warp = fractalNoise(u * 3, v * 3, 5, 71);
    const float vein =
        std::pow(1 - std::fabs(std::sin((u * 2.5f + v * 1.2f + warp * 2.5f) * 3.14159265f)), 6.0f);
    Colour stone = mixColour(rgb(64, 56, 50), rgb(48, 42, 38), fractalNoise(u * 12, v * 12, 4, 73));
    stone = mixColour(stone, rgb(128, 114, 98), 0.16f * vein);
    const float distance = std::hypot((u - 0.25f) * 1.33f, v - 0.15f);
    const Colour candle = rgb(255, 226, 186);
    const float light = 0.42f + 0.95f * gaussian(distance, 0.75f);
    Colour c = scaleColour(stone, light);
    c = {c.r * candle.r, c.g * candle.g, c.b * candle.b};
    const float gloss = gaussian(std::hypot((u - 0.3f) * 0.8f, (v - 0.2f) * 1.2f), 0.3f);
    c = mixColour(c, rgb(255, 196, 120), 0.1f * gloss);
    const float dx = u - 0.5f, dy = v - 0.5f;
    return scaleColour(c, 1.0f - 0.35f * (dx * dx + dy * dy) * 4.0f);  // darker corners
}

// The contrast skin's menu: one even dark tone without texture, as behind its board.
Colour contrastPixel(float, float) { return rgb(16, 18, 22); }

RgbaImage paintBackground(Colour (*pixel)(float u, float v)) {
    Canvas canvas(backgroundWidth, backgroundHeight);
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            canvas.at(x, y) = pixel((float(x) + 0.5f) / float(canvas.width),
                                    (float(y) + 0.5f) / float(canvas.height));
    return dithered(canvas);
}

// ---- the title ----

constexpr int titlePixels = 56;
constexpr float titleOutline = 3.0f;
constexpr int titlePadding = 8;

// The letters in gold turning to orange downwards, ringed by a dark plum outline, with a
// light band along their upper part.
RgbaImage paintTitlePart(const Mask& letters, const Mask& outline) {
    RgbaImage image(letters.width, letters.height);
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            const float v = float(y) / float(image.height);
            Colour fill =
                mixColour(rgb(255, 232, 120), rgb(236, 110, 30), smoothStep(0.2f, 0.85f, v));
            fill = mixColour(fill, rgb(255, 250, 220), 0.5f * gaussian(v - 0.3f, 0.06f));
            const Colour c = mixColour(rgb(58, 18, 44), fill, letters.at(x, y));
            putPixel(&image, x, y, c, outline.at(x, y));
        }
    return image;
}

// The shadow is the outlined shape itself, a little softened; the game tints it.
RgbaImage paintTitleShadow(const Mask& outline) {
    const Mask soft = soften(outline, 1);
    RgbaImage image(outline.width, outline.height);
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            putPixel(&image, x, y, rgb(255, 255, 255), soft.at(x, y));
    return image;
}

// The title's second line, in the letters' gold: a board's base line, four pegs and on them
// four spheres, each one stack higher than the last, joined by the diagonal line they win. Its
// size keeps the tilted title clear of the widest menu page at every window size.
constexpr int emblemWidth = 150;
constexpr int emblemHeight = 64;

Mask emblemShape() {
    constexpr float baseY = 56.0f, baseHalfWidth = 1.6f, pegHalfWidth = 1.2f;
    constexpr float firstPeg = 22.0f, pegStep = 35.0f;
    constexpr float sphereRadius = 11.0f, footGap = 12.0f, stackRise = 9.0f;
    constexpr float lineHalfWidth = 1.6f, lineOvershoot = 14.0f;
    const auto sphereY = [&](float k) { return baseY - footGap - k * stackRise; };
    const float lineLeft = firstPeg - lineOvershoot,
                lineRight = firstPeg + 3 * pegStep + lineOvershoot;
    Mask shape(emblemWidth, emblemHeight);
    for (int y = 0; y < emblemHeight; y++)
        for (int x = 0; x < emblemWidth; x++) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float d =
                segmentDistance(px, py, 8.0f, baseY, emblemWidth - 8.0f, baseY) - baseHalfWidth;
            d = std::min(d, segmentDistance(px, py, lineLeft, sphereY(-lineOvershoot / pegStep),
                                            lineRight, sphereY(3 + lineOvershoot / pegStep)) -
                                lineHalfWidth);
            for (int k = 0; k < 4; k++) {
                const float cx = firstPeg + float(k) * pegStep, cy = sphereY(float(k));
                d = std::min(d, segmentDistance(px, py, cx, baseY, cx, cy) - pegHalfWidth);
                d = std::min(d, std::hypot(px - cx, py - cy) - sphereRadius);
            }
            shape(x, y) = clamp01(0.5f - d);
        }
    return shape;
}

bool writeTitlePart(const std::string& folder, const Mask& letters, int part) {
    if (letters.width == 0) return false;
    const Mask outline = grow(letters, titleOutline);
    char name[64];
    std::snprintf(name, sizeof name, "TitleLogo_Big_%d.png", part);
    if (!writePng(folder + "/" + name, paintTitlePart(letters, outline))) return false;
    std::snprintf(name, sizeof name, "TitleLogo_Big_%d_Shadow.png", part);
    return writePng(folder + "/" + name, paintTitleShadow(outline));
}

bool write(const std::string& folder, const char* name, const RgbaImage& image) {
    if (writePng(folder + "/" + name, image)) return true;
    std::fprintf(stderr, "make_menu_pictures: cannot write %s\n", name);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_pictures <Data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = write(folder, "bluesky_16x128.png", paintSkyStrip());
    ok = write(folder, "Kelvane_big.png", paintStudioLogo()) && ok;
    ok = write(folder, "clouds128x128.png", paintClouds()) && ok;
    ok = write(folder, "bg_garden_menu.png", paintBackground(gardenPixel)) && ok;
    ok = write(folder, "bg_winter_menu.png", paintBackground(winterPixel)) && ok;
    ok = write(folder, "bg_plain_menu.png", paintBackground(plainPixel)) && ok;
    ok = write(folder, "bg_contrast_menu.png", paintBackground(contrastPixel)) && ok;
    ok = writeTitlePart(folder, renderWord("Orbalon", titlePixels, titlePadding), 1) && ok;
    ok = writeTitlePart(folder, emblemShape(), 2) && ok;
    if (!ok) std::fprintf(stderr, "make_menu_pictures: a title part could not be made\n");
    return ok ? 0 : 1;
}
