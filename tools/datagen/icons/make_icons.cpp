// Writes the desktop icon, icon_<size>.png for each size, into the directory given as the
// only argument. The emblem: a round backdrop of garden sky over a meadow, a wooden peg
// standing on its foot, and a gold sphere threaded on the peg, lit from the upper left.
// Each pixel averages a grid of samples, so every edge is smooth at 16 pixels as at 256.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/datagen/pictures/paint.h"

namespace {

constexpr int iconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int samplesPerSide = 4;

// The emblem's parts in -1..1 units, v downwards.
constexpr float backdropRadius = 0.96f;
constexpr float sphereX = 0.0f, sphereY = 0.1f, sphereRadius = 0.5f;
constexpr float pegHalfWidth = 0.085f, pegTop = -0.8f;
constexpr float footY = 0.64f, footHalfWidth = 0.5f, footHalfHeight = 0.13f;

struct Sample {
    Colour colour{0, 0, 0};
    float alpha = 0;
};

// Lays a part of colour c and cover alpha over what the sample holds.
void over(Sample* s, const Colour& c, float alpha) {
    s->colour = mixColour(s->colour, c, alpha);
    s->alpha = s->alpha + alpha * (1 - s->alpha);
}

Colour backdropColour(float u, float v) {
    Colour sky = mixColour(rgb(112, 168, 222), rgb(250, 232, 196), smoothStep(-0.9f, 0.3f, v));
    sky = mixColour(sky, rgb(255, 246, 214), 0.6f * gaussian(std::hypot(u + 0.5f, v + 0.6f), 0.5f));
    const float hill = 0.3f + 0.08f * std::sin(u * 2.6f + 0.8f);
    Colour meadow = mixColour(rgb(104, 158, 72), rgb(64, 118, 48), smoothStep(hill, 1.0f, v));
    Colour c = v > hill ? meadow : sky;
    // A darker rim closes the disc.
    return scaleColour(c, 1 - 0.35f * smoothStep(0.84f, backdropRadius, std::hypot(u, v)));
}

// Wood across a round rod: light on the left, dark on the right.
Colour woodAcross(float across) {
    const float shade = 0.55f + 0.5f * std::cos((across + 0.35f) * 1.4f);
    return scaleColour(rgb(176, 118, 64), clamp01(shade) + 0.15f);
}

Colour sphereColour(float u, float v) {
    const float x = (u - sphereX) / sphereRadius, y = (v - sphereY) / sphereRadius;
    const float r = std::fmin(std::hypot(x, y), 0.995f);
    const float nx = x, ny = -y, nz = std::sqrt(1 - r * r);
    const float lx = -0.48f, ly = 0.56f, lz = 0.67f;  // towards the light, unit length
    const float lit = nx * lx + ny * ly + nz * lz;
    const float bounce = std::fmax(-ny * 0.8f + nz * 0.2f, 0.0f);
    Colour c = scaleColour(rgb(246, 190, 52), 0.3f + 0.8f * std::fmax(lit, 0.0f) + 0.12f * bounce);
    const float reflect = 2 * lit * nz - lz;
    return mixColour(c, Colour{1, 1, 1}, clamp01(0.9f * std::pow(std::fmax(reflect, 0.0f), 30.0f)));
}

Sample emblemAt(float u, float v) {
    Sample s;
    if (std::hypot(u, v) <= backdropRadius) over(&s, backdropColour(u, v), 1);
    const float footDistance = std::hypot(u / footHalfWidth, (v - footY) / footHalfHeight);
    if (footDistance <= 1)
        over(&s,
             scaleColour(woodAcross(u / footHalfWidth), 0.8f - 0.2f * (v - footY) / footHalfHeight),
             1);
    // The sphere's shadow on the foot, soft under its centre.
    over(&s, Colour{0, 0, 0}, 0.35f * (footDistance <= 1) * gaussian(u / footHalfWidth, 0.55f));
    const bool inPeg = std::fabs(u) <= pegHalfWidth && v <= footY;
    const bool inPegTop = std::hypot(u, v - pegTop) <= pegHalfWidth;
    if ((inPeg && v >= pegTop) || inPegTop) over(&s, woodAcross(u / pegHalfWidth), 1);
    if (std::hypot(u - sphereX, v - sphereY) <= sphereRadius) over(&s, sphereColour(u, v), 1);
    return s;
}

RgbaImage paintIcon(int size) {
    RgbaImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour sum{0, 0, 0};
            float cover = 0;
            for (int j = 0; j < samplesPerSide; ++j)
                for (int i = 0; i < samplesPerSide; ++i) {
                    const float u = 2 * (x + (i + 0.5f) / samplesPerSide) / size - 1;
                    const float v = 2 * (y + (j + 0.5f) / samplesPerSide) / size - 1;
                    Sample s = emblemAt(u, v);
                    sum = Colour{sum.r + s.colour.r * s.alpha, sum.g + s.colour.g * s.alpha,
                                 sum.b + s.colour.b * s.alpha};
                    cover += s.alpha;
                }
            // Colour averaged over the covered samples only, so edges do not darken.
            const Colour c = cover > 0 ? scaleColour(sum, 1 / cover) : Colour{0, 0, 0};
            putPixel(&image, x, y, c, cover / (samplesPerSide * samplesPerSide));
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <data directory>\n");
        return 1;
    }
    for (int size : iconSizes) {
        const std::string path = std::string(argv[1]) + "/icon_" + std::to_string(size) + ".png";
        if (!writePng(path, paintIcon(size))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
