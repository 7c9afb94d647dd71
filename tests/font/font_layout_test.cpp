// Font files, measuring, alignment and the quads of a line of text, without a window.
#include "render/font_layout.h"

#include "tests/font/font_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Overwrites the first two header fields and the record of glyph 'A' in an encoded blockFont, so
// each decoded number is known. 00 00 01 02 reads as 258 only when the most significant byte comes
// first, and FF FF FF FE reads as -2 only as a signed 32-bit field.
TEST(FontFile, FieldsAreBigEndianAndSigned) {
    std::vector<uint8_t> bytes = encodeFontFile(blockFont());
    const uint8_t header[8] = {0x00, 0x00, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFE};  // 258, -2
    std::memcpy(bytes.data(), header, sizeof header);
    // Byte offset of glyph 'A': the header, then one fixed-size record for each code from
    // fontFirstCode on.
    const size_t glyphA = fontHeaderBytes + fontGlyphBytes * ('A' - fontFirstCode);
    // Seven 16-bit fields in the order the checks below read them: u, v, width, height, xOffset,
    // yOffset, advance. The two offsets are negative, so the 16-bit fields must be read as signed
    // too.
    const uint8_t glyph[14] = {0x01, 0x02, 0x00, 0x30, 0x00, 0x07, 0x00,
                               0x09, 0xFF, 0xFD, 0xFF, 0xF4, 0x00, 0x0B};
    std::memcpy(bytes.data() + glyphA, glyph, sizeof glyph);
    bytes.push_back(0xAA);  // bytes after the table are ignored

    FontData font;
    ASSERT_TRUE(decodeFontData(bytes.data(), bytes.size(), &font));
    EXPECT_EQ(font.metrics[metricLineHeight], 258);
    EXPECT_EQ(font.metrics[metricOne], -2);
    // This metric lies outside the eight edited bytes, so it still decodes to what encodeFontFile
    // wrote for blockFont.
    EXPECT_EQ(font.metrics[metricSix], 106);
    const GlyphRecord& a = font.glyphs['A' - fontFirstCode];
    EXPECT_EQ(a.u, 258);
    EXPECT_EQ(a.v, 48);
    EXPECT_EQ(a.width, 7);
    EXPECT_EQ(a.height, 9);
    EXPECT_EQ(a.xOffset, -3);
    EXPECT_EQ(a.yOffset, -12);
    EXPECT_EQ(a.advance, 11);
    // The last record is read from its own place, unaffected by the edits and by the trailing
    // byte.
    EXPECT_EQ(font.glyphs[fontGlyphCount - 1].advance,
              blockFont().glyphs[fontGlyphCount - 1].advance);
}

TEST(FontFile, AShortFileIsRefused) {
    const std::vector<uint8_t> bytes = encodeFontFile(blockFont());
    FontData font;
    // Empty, a few bytes, the header alone, and one byte short of the whole table: each size must
    // be refused.
    for (size_t size : {size_t(0), size_t(27), fontHeaderBytes, fontFileBytes - 1})
        EXPECT_FALSE(decodeFontData(bytes.data(), size, &font)) << size << " bytes";
    // Exactly fontFileBytes is enough, so nothing beyond the glyph table is required.
    EXPECT_TRUE(decodeFontData(bytes.data(), fontFileBytes, &font));
}

TEST(FontFile, MetricsNoWindowCouldUseAreRefused) {
    // Pen and baseline arithmetic adds these; values of billions overflow it. A few
    // thousand pixels is more than any screen needs.
    const struct {
        const char* what;
        void (*edit)(FontData&);
        bool accepted;
    } cases[] = {
        {"line height at the limit", [](FontData& f) { f.metrics[metricLineHeight] = 4096; }, true},
        {"line height past it", [](FontData& f) { f.metrics[metricLineHeight] = 4097; }, false},
        {"negative line height", [](FontData& f) { f.metrics[metricLineHeight] = -4097; }, false},
        {"ascent and descent at the extremes",
         [](FontData& f) {
             f.metrics[metricAscent] = INT32_MAX;
             f.metrics[metricDescent] = INT32_MIN;
         },
         false},
        {"descent past the limit", [](FontData& f) { f.metrics[metricDescent] = 5000; }, false},
        {"row height of the credits", [](FontData& f) { f.metrics[metricSix] = 100000; }, false},
        {"a metric no layout reads", [](FontData& f) { f.metrics[metricOne] = INT32_MAX; }, true},
        {"glyph offset to the left", [](FontData& f) { f.glyphs[33].xOffset = -4097; }, false},
        {"glyph offset down", [](FontData& f) { f.glyphs[200].yOffset = 32767; }, false},
        {"advance at the limit", [](FontData& f) { f.glyphs[223].advance = 4096; }, true},
        {"advance past it", [](FontData& f) { f.glyphs[223].advance = 65535; }, false},
    };
    // Each case edits a fresh copy of blockFont and goes through encodeFontFile, so only the
    // edited field differs from a font that loads. The limit sits at 4096, and going past it on
    // either side fails. metricOne is not checked at all.
    for (const auto& c : cases) {
        FontData edited = blockFont();
        c.edit(edited);
        const std::vector<uint8_t> bytes = encodeFontFile(edited);
        FontData font;
        EXPECT_EQ(decodeFontData(bytes.data(), bytes.size(), &font), c.accepted) << c.what;
    }
}

TEST(Measure, CountsTheAdvancesOfPrintableBytesOnly) {
    const FontData font = blockFont();
    const struct {
        const char* text;
        int32_t width;
    } cases[] = {
        {"", 0},
        {"\x01\x1f\n\t", 0},
        {" ", 10},  // the space: no picture, but an advance
        {"!", 11},
        {"\n!\x1f!", 22},
        {"\x80", 10 + 96 % 3},   // code 128 is glyph 96
        {"\xff", 10 + 223 % 3},  // code 255 is glyph 223
    };
    // The expected widths suppose that blockFont gives glyph i an advance of 10 + i % 3 and that
    // fontFirstCode is 32. So '!' is glyph 1 and adds 11, bytes below 32 add nothing, and a null
    // text measures 0.
    for (const auto& c : cases)
        EXPECT_EQ(measureGlyphs(font, c.text), c.width) << '"' << c.text << '"';
    EXPECT_EQ(measureGlyphs(font, nullptr), 0);
}

TEST(Align, PenStartFollowsTheHorizontalAlignment) {
    const struct {
        int16_t x, hAlign;
        int32_t width;
        int16_t pen;
    } cases[] = {
        {200, alignLeft, 101, 200},     {200, alignCentre, 101, 150},  // half of 101, rounded down
        {200, alignCentre, 100, 150},   {200, alignRight, 101, 99},
        {200, alignTop, 101, 99},        // any other code counts from the right end
        {-32768, alignRight, 1, 32767},  // pen arithmetic wraps in 16 bits
    };
    // Left keeps x. Centre subtracts width / 2 rounded down: 200 - 50 = 150 for widths 100 and
    // 101. Right and any other code subtract the whole width. In the last case, -32768 - 1 wraps
    // to 32767.
    for (const auto& c : cases)
        EXPECT_EQ(alignedPenX(c.x, c.hAlign, c.width), c.pen)
            << "x " << c.x << " align " << c.hAlign;
}

TEST(Align, BaselineFollowsTheVerticalAlignment) {
    const struct {
        int16_t vAlign;
        int32_t ascent, descent;
        int16_t baseline;
    } cases[] = {
        {alignLeft, 11, 3, 100},  // 0: y is the baseline
        {alignTop, 11, 3, 111},    {alignBottom, 11, 3, 97},
        {alignCentre, 11, 3, 104}, {alignCentre, 12, 3, 104},  // 9 halved rounds down
        {alignCentre, 2, 5, 98},                               // -3 halved rounds down too
        {alignRight, 11, 3, 100},                              // other codes: the baseline
    };
    // With y at 100, top adds the ascent (111) and bottom subtracts the descent (97). Centre adds
    // (ascent - descent) / 2 rounded towards minus infinity: 8 and 9 both give 104, and -3 gives
    // 98. Any other code leaves y as it is.
    for (const auto& c : cases)
        EXPECT_EQ(alignedBaseline(100, c.vAlign, c.ascent, c.descent), c.baseline)
            << "align " << c.vAlign;
}

TEST(Colours, LightIsHalfwayToWhiteAndTheShadowThreeQuartersOfTheAlpha) {
    uint8_t rgba[4];
    // The packed colour splits most significant byte first: red 0x20, green 0x80, blue 0xFF, alpha
    // 0xC8.
    colourBytes(0x2080FFC8u, rgba);
    const TextColours colours = textColours(rgba);
    const uint8_t base[4] = {0x20, 0x80, 0xFF, 0xC8};
    const uint8_t light[4] = {144, 192, 255, 0xC8};  // 255 - floor((255 - c) / 2)
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colours.base[i], base[i]) << i;
        EXPECT_EQ(colours.light[i], light[i]) << i;
    }
    // The base alpha of 200 times 0.75 is 150, and the shadow alpha divides that by 256.
    EXPECT_FLOAT_EQ(colours.shadowAlpha, 200 * 0.75f / 256);
}

TEST(Layout, EachDrawnByteGivesAShadowThenItsGlyph) {
    const FontData font = blockFont();
    GlyphQuad quads[8];
    // "!" (glyph 1), a control byte, a space, code 128 (glyph 96).
    const int count = layoutText(font, "!\x07 \x80", 100, 50, 64, 64, quads, 8);
    ASSERT_EQ(count, 4);
    const struct {
        int16_t left, top;
        bool shadow;
        int glyph;
    } expected[] = {
        {103, 42, true, 1},
        {101, 40, false, 1},  // pen 100
        {100 + 11 + 10 + 3, 42, true, 96},
        {100 + 11 + 10 + 1, 40, false, 96},  // after ! and space
    };
    // Every blockFont glyph here is 8 by 10 pixels. The glyph quad starts one pixel right of the
    // pen and 10 above y, and its shadow sits 2 right and 2 below it. Texture coordinates are
    // pixel positions divided by the 64 by 64 page.
    for (int i = 0; i < count; ++i) {
        const GlyphRecord& g = font.glyphs[expected[i].glyph];
        EXPECT_EQ(quads[i].shadow, expected[i].shadow) << i;
        EXPECT_EQ(quads[i].left, expected[i].left) << i;
        EXPECT_EQ(quads[i].top, expected[i].top) << i;
        EXPECT_EQ(quads[i].right, expected[i].left + 8) << i;
        EXPECT_EQ(quads[i].bottom, expected[i].top + 10) << i;
        EXPECT_FLOAT_EQ(quads[i].s0, g.u / 64.0f) << i;
        EXPECT_FLOAT_EQ(quads[i].t0, g.v / 64.0f) << i;
        EXPECT_FLOAT_EQ(quads[i].s1, (g.u + 8) / 64.0f) << i;
        EXPECT_FLOAT_EQ(quads[i].t1, (g.v + 10) / 64.0f) << i;
    }
}

TEST(Layout, StopsAtTheCapacityWithWholeCharacters) {
    const FontData font = blockFont();
    GlyphQuad quads[5];
    // Capacity 5 fits two characters of two quads each. The third character would need quads 5 and
    // 6, so layout stops at 4 rather than write a shadow without its glyph. A null quad array and
    // a zero page width each give 0.
    EXPECT_EQ(layoutText(font, "!!!!", 0, 0, 64, 64, quads, 5), 4);
    EXPECT_EQ(layoutText(font, "!!", 0, 0, 64, 64, nullptr, 5), 0);
    EXPECT_EQ(layoutText(font, "!!", 0, 0, 0, 64, quads, 5), 0);  // no page size
}

}  // namespace
