// Image writing for the data generator: 8-bit RGBA pictures in memory and their PNG files.
// Pixels are rows from the top, four bytes each (R, G, B, A). Nothing here needs SDL.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(size_t(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// Writes the picture as an 8-bit RGBA PNG without a time stamp, so the bytes depend only
// on the pixels. False when the file cannot be written. The game's data are packed hardest;
// large screenshots that only people look at are written many times faster at level 1.
constexpr int kPngSmallest = 9;
constexpr int kPngQuickest = 1;
bool writePng(const std::string& path, const RgbaImage& image, int compressionLevel = kPngSmallest);

// Clamps a float colour channel in 0..1 to a byte, rounding to nearest.
uint8_t channelByte(float value);
