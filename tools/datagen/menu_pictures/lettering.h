// Words rendered with FreeType into coverage masks, and the mask operations the logos are
// built from: growing a mask into an outline and softening it.
#pragma once
#include <cstddef>
#include <vector>

// Coverage in 0..1, rows from the top.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> cover;
    Mask() = default;
    Mask(int w, int h) : width(w), height(h), cover(size_t(w) * h, 0.0f) {}
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return cover[size_t(y) * width + x];
    }
    float& operator()(int x, int y) { return cover[size_t(y) * width + x]; }
};

// The word in DejaVu Sans Bold at this pixel size, with `padding` empty pixels round it;
// an empty mask when the font cannot be read.
Mask renderWord(const char* word, int pixels, int padding);
// The mask grown by radius pixels (a disc), so that it becomes an outline round the shape.
Mask grow(const Mask& mask, float radius);
// A box blur of this radius, run twice (close to a soft bell).
Mask soften(const Mask& mask, int radius);
