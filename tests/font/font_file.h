// Font files made by the tests: a FontData written out byte by byte, big-endian, exactly as
// the game reads it, and a small font whose glyphs are easy to find on screen.
#pragma once
#include "render/font_layout.h"

#include <cstdint>
#include <vector>

inline void appendBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

inline std::vector<uint8_t> encodeFontFile(const FontData& font) {
    std::vector<uint8_t> out;
    for (int32_t metric : font.metrics) appendBig(out, uint32_t(metric), 4);
    for (const GlyphRecord& g : font.glyphs)
        for (uint32_t field :
             {uint32_t(g.u), uint32_t(g.v), uint32_t(g.width), uint32_t(g.height),
              uint32_t(uint16_t(g.xOffset)), uint32_t(uint16_t(g.yOffset)), uint32_t(g.advance)})
            appendBig(out, field, 2);
    return out;
}

// Every glyph i is a block of 8 x 10 texels at (i % 8 * 8, i / 8 % 4 * 10) with a pen
// offset of 1 and an advance of 10 + i % 3, drawn from 10 above the baseline; the space
// (glyph 0) has no picture. Metrics: line 14, ascent 11, descent 3.
inline FontData blockFont() {
    FontData font{};
    const int32_t metrics[fontMetricSlots] = {14, 101, 102, 103, 11, 3, 106};
    for (int i = 0; i < fontMetricSlots; ++i) font.metrics[i] = metrics[i];
    for (int i = 0; i < fontGlyphCount; ++i)
        font.glyphs[i] = GlyphRecord{uint16_t(i % 8 * 8), uint16_t(i / 8 % 4 * 10), 8, 10, 1, -10,
                                     uint16_t(10 + i % 3)};
    font.glyphs[0].width = 0;  // the space
    return font;
}
