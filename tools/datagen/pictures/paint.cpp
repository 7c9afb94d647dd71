/*
 * Turns a pixel painter into a square RGBA picture and supplies the scalar helpers painters build
 * on: clamping, smoothstep, linear mixing, a Gaussian bump, distance to a segment, and hashed
 * value noise summed into fractal noise. paintPicture walks every y, then every x. It hands the
 * painter each pixel's centred coordinates with white and zero alpha preset, then writes the
 * result through putPixel.
 */
#include "tools/datagen/pictures/paint.h"

#include <cmath>

float clamp01(float x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

float smoothStep(float edge0, float edge1, float x) {
    // t is clamped before the cubic, so the result is 0 below edge0 and 1 above edge1; for edges
    // 0..1 and x 0.25, t is 0.25 and the result is 0.15625.
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

Colour mixColour(const Colour& a, const Colour& b, float t) {
    return Colour{mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
}

Colour scaleColour(const Colour& c, float s) { return Colour{c.r * s, c.g * s, c.b * s}; }

Colour rgb(int r, int g, int b) { return Colour{r / 255.0f, g / 255.0f, b / 255.0f}; }

float gaussian(float x, float width) { return std::exp(-(x / width) * (x / width)); }

float segmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // h is the projection of (x, y) onto the segment as a fraction of its length, clamped so
    // points beyond an end measure to that end; for segment (0,0)-(2,0) and point (3,1), h is 1
    // and the distance is 1.
    const float h = clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
    return std::hypot(x - ax - h * dx, y - ay - h * dy);
}

namespace {

// A well-mixed 32-bit hash of a lattice point, as a value in 0..1.
float latticeValue(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

}  // namespace

float valueNoise(float x, float y, uint32_t seed) {
    // floor rather than truncation, so negative coordinates fall in the cell below them: x -0.3
    // gives cell -1 and fraction 0.7.
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    // Smoothstepped fractions give the blend zero slope at lattice points, so cell edges leave no
    // visible creases.
    float tx = smoothStep(0, 1, x - fx), ty = smoothStep(0, 1, y - fy);
    float top = mix(latticeValue(ix, iy, seed), latticeValue(ix + 1, iy, seed), tx);
    float bottom = mix(latticeValue(ix, iy + 1, seed), latticeValue(ix + 1, iy + 1, seed), tx);
    return mix(top, bottom, ty);
}

float fractalNoise(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, so finer octaves are not scaled copies of the first.
        sum += valueNoise(x, y, seed + uint32_t(i)) * weight;
        total += weight;
        x *= 2;
        y *= 2;
        weight *= 0.5f;
    }
    // Dividing by the summed weights keeps the result in 0..1; with 3 octaves, total is 1.75.
    return sum / total;
}

void putPixel(RgbaImage* image, int x, int y, const Colour& c, float alpha) {
    uint8_t* p = image->at(x, y);
    p[0] = channelByte(c.r);
    p[1] = channelByte(c.g);
    p[2] = channelByte(c.b);
    p[3] = channelByte(alpha);
}

// Measures pixel centres, not edges: for size 4, pixel 0 maps to -0.75 and pixel 3 to 0.75.
float centred(int pixel, int size) { return (pixel + 0.5f) / size * 2 - 1; }

RgbaImage paintPicture(int size, PixelPainter painter) {
    RgbaImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour colour{1, 1, 1};
            float alpha = 0;
            painter(centred(x, size), centred(y, size), &colour, &alpha);
            // Alpha is clamped here whatever the painter set; the colour is passed on as the
            // painter left it.
            putPixel(&image, x, y, colour, clamp01(alpha));
        }
    return image;
}
