// Procedural painting for the data generator: smooth value noise for wood, ice and stone,
// soft falloffs for glows, and colour mixing. Deterministic: the same arguments give the
// same values on every machine.
#pragma once
#include <cstdint>

#include "tools/datagen/common/image_file.h"

struct Colour {
    float r, g, b;  // 0..1
};

float clamp01(float x);
float smoothStep(float edge0, float edge1, float x);
float mix(float a, float b, float t);
Colour mixColour(const Colour& a, const Colour& b, float t);
Colour scaleColour(const Colour& c, float s);
Colour rgb(int r, int g, int b);  // from bytes

// exp(-(x / width)^2): a soft bump of value 1 at 0.
float gaussian(float x, float width);
// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
float segmentDistance(float x, float y, float ax, float ay, float bx, float by);

// Value noise in 0..1 on a unit lattice, smoothly interpolated; seed picks the pattern.
float valueNoise(float x, float y, uint32_t seed);
// Sum of octaves of value noise, each twice as fine and half as strong; 0..1.
float fractalNoise(float x, float y, int octaves, uint32_t seed);

// Writes one pixel of an RGBA picture from a colour and an alpha in 0..1.
void putPixel(RgbaImage* image, int x, int y, const Colour& c, float alpha = 1.0f);

// Pixel (x, y) of a size x size picture as coordinates in -1..1, the picture's centre at 0.
float centred(int pixel, int size);

// A size x size picture painted pixel by pixel: the painter gets the pixel's centred
// coordinates (u, v) and sets its colour (white to start with) and alpha (0 to start with).
using PixelPainter = void (*)(float u, float v, Colour* colour, float* alpha);
RgbaImage paintPicture(int size, PixelPainter painter);
