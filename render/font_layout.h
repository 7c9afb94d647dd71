// The plain-data side of bitmap fonts: decoding the big-endian font file, measuring text,
// aligning it, and laying a string out as shadow and glyph quads that font drawing plays
// back. No OpenGL here, so the layout is tested without a window.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int fontFirstCode = 32;    // the glyph table starts at the space
constexpr int fontGlyphCount = 224;  // codes 32 to 255
constexpr size_t fontHeaderBytes = 28;
constexpr size_t fontGlyphBytes = 14;
constexpr size_t fontFileBytes = fontHeaderBytes + fontGlyphCount * fontGlyphBytes;  // 3164
constexpr int fontShadowOffset = 2;  // pixels right and down

struct GlyphRecord {
    uint16_t u, v;           // top left in the page, texels
    uint16_t width, height;  // width 0: nothing drawn (a space)
    int16_t xOffset;         // pen to the glyph's left edge
    int16_t yOffset;         // baseline to the glyph's top edge, downwards positive
    uint16_t advance;        // pen movement after the glyph
};

// The seven header values, in file order.
enum FontMetricSlot : int {
    metricLineHeight = 0,
    metricOne,
    metricTwo,
    metricThree,
    metricAscent,
    metricDescent,
    metricSix,
    fontMetricSlots
};

struct FontData {
    int32_t metrics[fontMetricSlots];
    GlyphRecord glyphs[fontGlyphCount];
};

// Decodes a font file held in memory; false when it is shorter than fontFileBytes, or when
// its line height, ascent, descent, row height (the last metric), a glyph offset or an
// advance is beyond 4096 pixels either way. Bytes after the glyph table are ignored.
bool decodeFontData(const uint8_t* bytes, size_t size, FontData* out);

// The glyph of a byte, or null for bytes below 32, which neither draw nor move the pen.
const GlyphRecord* glyphForByte(const FontData& font, unsigned char byte);

// Sum of the advances of the string's bytes of 32 and above.
int32_t measureGlyphs(const FontData& font, const char* text);

// Alignment codes shared with the menus: 0 left, 1 top, 2 right, 3 bottom, 4 centre.
enum TextAlign : int16_t {
    alignLeft = 0,
    alignTop = 1,
    alignRight = 2,
    alignBottom = 3,
    alignCentre = 4
};

// Where the pen starts for a text of this width drawn at x: 0 left, 4 centre (half the
// width, rounded down, to the left), anything else right. Signed 16-bit arithmetic.
int16_t alignedPenX(int16_t x, int16_t hAlign, int32_t width);
// The baseline for y: 0 baseline, 1 top, 3 bottom, 4 middle; other codes baseline.
int16_t alignedBaseline(int16_t y, int16_t vAlign, int32_t ascent, int32_t descent);

// A ColourRGBA 0xRRGGBBAA as the bytes R, G, B, A.
void colourBytes(uint32_t colour, uint8_t rgba[4]);

// The gradient and shadow colours of a style colour.
struct TextColours {
    uint8_t base[4];    // R, G, B, A: the bottom of each glyph
    uint8_t light[4];   // halfway to white, same alpha: the top of each glyph
    float shadowAlpha;  // 0..1, black
};
TextColours textColours(const uint8_t rgba[4]);

// One quad, corners left-top, left-bottom, right-bottom, right-top; texture coordinates
// already divided by the page size.
struct GlyphQuad {
    int16_t left, top, right, bottom;
    float s0, t0, s1, t1;
    bool shadow;  // the shadow comes first, then the glyph over it
};

// Lays text out from the pen at (penX, baseline): for every drawn glyph a shadow quad and a
// glyph quad. Writes at most capacity quads and returns how many it wrote.
int layoutText(const FontData& font, const char* text, int16_t penX, int16_t baseline,
               int pageWidth, int pageHeight, GlyphQuad* out, int capacity);
