// Font files are big-endian whatever the machine, so every field is assembled byte by byte.
#include "render/font_layout.h"

#include <initializer_list>

namespace {

// Example: bytes 0x01 0x02 give 258.
uint16_t readBig16(const uint8_t* at) { return uint16_t((at[0] << 8) | at[1]); }

int32_t readBig32(const uint8_t* at) {
    // Assembled unsigned and converted at the end, so a set top bit yields a negative value.
    return int32_t((uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) |
                   at[3]);
}

GlyphRecord decodeGlyph(const uint8_t* at) {
    // Seven 16-bit fields in file order u, v, width, height, xOffset, yOffset, advance make the 14
    // bytes of fontGlyphBytes; the two offsets are reinterpreted as signed.
    return GlyphRecord{readBig16(at),     readBig16(at + 2),          readBig16(at + 4),
                       readBig16(at + 6), int16_t(readBig16(at + 8)), int16_t(readBig16(at + 10)),
                       readBig16(at + 12)};
}

// Larger than any screen's text needs, and small enough that the pen and baseline sums of
// layout and alignment stay far from overflowing.
constexpr int32_t largestFontMetric = 4096;

bool usableMetric(int32_t value) {
    return value >= -largestFontMetric && value <= largestFontMetric;
}

// The metrics that layout, alignment and the credits' rows add up; the others are only
// reported back.
bool usableMetrics(const FontData& font) {
    for (int slot : {metricLineHeight, metricAscent, metricDescent, metricSix})
        if (!usableMetric(font.metrics[slot])) return false;
    // advance is unsigned, so for it only the upper bound can fail.
    for (const GlyphRecord& glyph : font.glyphs)
        if (!usableMetric(glyph.xOffset) || !usableMetric(glyph.yOffset) ||
            !usableMetric(glyph.advance))
            return false;
    return true;
}

}  // namespace

bool decodeFontData(const uint8_t* bytes, size_t size, FontData* out) {
    if (!bytes || !out || size < fontFileBytes) return false;
    // The header is seven big-endian 32-bit values, 28 bytes; glyph i starts at 28 + 14 * i, so
    // the last, i 223, ends at byte 3164.
    for (int i = 0; i < fontMetricSlots; ++i) out->metrics[i] = readBig32(bytes + 4 * i);
    for (int i = 0; i < fontGlyphCount; ++i)
        out->glyphs[i] = decodeGlyph(bytes + fontHeaderBytes + fontGlyphBytes * size_t(i));
    // The output is filled even when the metrics are then rejected.
    return usableMetrics(*out);
}

const GlyphRecord* glyphForByte(const FontData& font, unsigned char byte) {
    if (byte < fontFirstCode) return nullptr;
    // Example: 'A' (65) maps to glyphs[33]; bytes 128 to 255 have glyphs too.
    return &font.glyphs[byte - fontFirstCode];
}

int32_t measureGlyphs(const FontData& font, const char* text) {
    int32_t width = 0;
    for (const char* c = text; c && *c; ++c)
        if (const GlyphRecord* glyph = glyphForByte(font, static_cast<unsigned char>(*c)))
            width += glyph->advance;
    return width;
}

int16_t alignedPenX(int16_t x, int16_t hAlign, int32_t width) {
    if (hAlign == alignLeft) return x;
    // Example: width 101 centred at x 200 starts the pen at 150.
    if (hAlign == alignCentre) return int16_t(x - int16_t(width / 2));
    return int16_t(x - int16_t(width));
}

int16_t alignedBaseline(int16_t y, int16_t vAlign, int32_t ascent, int32_t descent) {
    switch (vAlign) {
        case alignTop: return int16_t(y + ascent);
        case alignBottom: return int16_t(y - descent);
        // Example: ascent 12 and descent 3 put the baseline 4 below y.
        case alignCentre: return int16_t(y + ((ascent - descent) >> 1));  // halved, rounding down
        default: return y;
    }
}

void colourBytes(uint32_t colour, uint8_t rgba[4]) {
    // Example: 0x11223344 gives R 0x11, G 0x22, B 0x33, A 0x44.
    for (int i = 0; i < 4; ++i) rgba[i] = uint8_t(colour >> (24 - 8 * i));
}

TextColours textColours(const uint8_t rgba[4]) {
    TextColours colours{};
    for (int i = 0; i < 4; ++i) colours.base[i] = rgba[i];
    // Integer halving of the distance to white: 0 becomes 128 and 200 becomes 228.
    for (int i = 0; i < 3; ++i) colours.light[i] = uint8_t(255 - (255 - colours.base[i]) / 2);
    colours.light[3] = colours.base[3];
    // Alpha 255 gives the shadow about 0.75 opacity.
    colours.shadowAlpha = float(colours.base[3]) * 0.75f / 256.0f;
    return colours;
}

int layoutText(const FontData& font, const char* text, int16_t penX, int16_t baseline,
               int pageWidth, int pageHeight, GlyphQuad* out, int capacity) {
    if (!text || !out || pageWidth <= 0 || pageHeight <= 0) return 0;
    // Texel sizes turn page pixels into 0..1 coordinates: u 64 on a 512-wide page gives s 0.125.
    const float texelS = 1.0f / float(pageWidth), texelT = 1.0f / float(pageHeight);
    int count = 0;
    int16_t pen = penX;
    for (const char* c = text; *c; ++c) {
        const GlyphRecord* glyph = glyphForByte(font, static_cast<unsigned char>(*c));
        if (!glyph) continue;
        // Width-0 glyphs such as the space draw nothing but still move the pen below.
        if (glyph->width != 0) {
            const int16_t left = int16_t(pen + glyph->xOffset),
                          top = int16_t(baseline + glyph->yOffset);
            GlyphQuad quad{left,
                           top,
                           int16_t(left + glyph->width),
                           int16_t(top + glyph->height),
                           glyph->u * texelS,
                           glyph->v * texelT,
                           (glyph->u + glyph->width) * texelS,
                           (glyph->v + glyph->height) * texelT,
                           true};
            // The shadow copies the glyph quad, texture coordinates included, moved
            // fontShadowOffset right and down; the quad was built with shadow true for this copy,
            // then cleared.
            GlyphQuad shadow = quad;
            shadow.left = int16_t(shadow.left + fontShadowOffset);
            shadow.right = int16_t(shadow.right + fontShadowOffset);
            shadow.top = int16_t(shadow.top + fontShadowOffset);
            shadow.bottom = int16_t(shadow.bottom + fontShadowOffset);
            quad.shadow = false;
            // Checked per pair, so the output never holds a shadow without its glyph; the text is
            // cut at the first glyph that does not fit.
            if (count + 2 > capacity) return count;
            out[count++] = shadow;
            out[count++] = quad;
        }
        pen = int16_t(pen + glyph->advance);
    }
    return count;
}
