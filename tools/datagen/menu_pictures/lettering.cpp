/*
 * Renders a word with FreeType into a float coverage mask, and reshapes masks. `grow` dilates by a
 * disc whose rim counts in part. `soften` box-blurs twice, each time horizontally and then
 * vertically. `renderWord` calls `layWord` twice: first with no mask, to measure the advance and
 * the extents above and below the baseline, then to paint into a mask sized from that measurement.
 */
#include "tools/datagen/menu_pictures/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

// A fixed path; when it cannot be opened, renderWord returns a default, empty mask.
const char* const fontFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Pen {
    int x = 0;
    int top = 0, bottom = 0;  // extent above and below the baseline
};

// Measures the word (first pass) or paints it into mask at the baseline (second pass).
Pen layWord(FT_Face face, const char* word, Mask* mask, int originX, int baseline) {
    Pen pen;
    for (const char* c = word; *c; c++) {
        // A character whose glyph fails to load is skipped and adds no width.
        if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(*c)), FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = face->glyph;
        pen.top = std::max(pen.top, g->bitmap_top);
        // Rows below the baseline: a glyph 40 rows tall with bitmap_top 30 reaches 10 below.
        pen.bottom = std::max(pen.bottom, int(g->bitmap.rows) - g->bitmap_top);
        if (mask) {
            for (unsigned row = 0; row < g->bitmap.rows; row++)
                for (unsigned col = 0; col < g->bitmap.width; col++) {
                    const int x = originX + pen.x + g->bitmap_left + int(col);
                    const int y = baseline - g->bitmap_top + int(row);
                    if (x < 0 || y < 0 || x >= mask->width || y >= mask->height) continue;
                    // Overlapping glyphs keep the larger coverage rather than summing past 1.
                    const float v = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
                    (*mask)(x, y) = std::max((*mask)(x, y), v);
                }
        }
        // The advance is in 26.6 fixed point, so 2240 becomes 35 pixels.
        pen.x += int(g->advance.x >> 6);
    }
    return pen;
}

// A pixel 0.2 inside the rim gets reach 0.7; one 0.5 or more outside gets 0 and is skipped.
float clampReach(float reach) { return std::clamp(reach + 0.5f, 0.0f, 1.0f); }

}  // namespace

Mask renderWord(const char* word, int pixels, int padding) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) return {};
    FT_Face face;
    Mask mask;
    if (!FT_New_Face(library, fontFace, 0, &face)) {
        if (!FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) {
            const Pen size = layWord(face, word, nullptr, 0, 0);
            // The baseline then sits at padding plus the tallest extent above it, as the second
            // pass uses.
            mask = Mask(size.x + 2 * padding, size.top + size.bottom + 2 * padding);
            layWord(face, word, &mask, padding, padding + size.top);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return mask;
}

Mask grow(const Mask& mask, float radius) {
    Mask out(mask.width, mask.height);
    // Rounding up makes a radius of 2.5 scan a 7 x 7 square.
    const int r = int(std::ceil(radius));
    for (int y = 0; y < mask.height; y++)
        for (int x = 0; x < mask.width; x++) {
            float best = 0.0f;
            for (int dy = -r; dy <= r; dy++)
                for (int dx = -r; dx <= r; dx++) {
                    // Pixels on the disc's rim count in part, which keeps the outline smooth.
                    const float reach = clampReach(radius - std::hypot(float(dx), float(dy)));
                    if (reach > 0.0f) best = std::max(best, mask.at(x + dx, y + dy) * reach);
                }
            out(x, y) = best;
        }
    return out;
}

Mask soften(const Mask& mask, int radius) {
    Mask a = mask;
    const float span = float(2 * radius + 1);
    for (int pass = 0; pass < 2; pass++) {
        // The horizontal pass goes to a separate mask, so the vertical pass never reads values it
        // has already blurred.
        Mask across(a.width, a.height);
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++) {
                float sum = 0.0f;
                // Pixels past the edge read as 0 through at(), so the borders fade; with radius 4
                // each sum is divided by 9.
                for (int d = -radius; d <= radius; d++) sum += a.at(x + d, y);
                across(x, y) = sum / span;
            }
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++) {
                float sum = 0.0f;
                for (int d = -radius; d <= radius; d++) sum += across.at(x, y + d);
                a(x, y) = sum / span;
            }
    }
    return a;
}
