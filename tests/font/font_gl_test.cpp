// Fonts loaded from files the tests write, and text drawn in a real window and read back.
#include "render/font.h"

#include "shell/video.h"
#include "tests/font/font_file.h"
#include "tests/gl/gl_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Pixel source for the fonts' pages: every texel opaque white, so the glyph picture comes only
// from the style colour and the shading.
uint32_t opaqueWhite(int32_t, int32_t) { return 0xFFFFFFFF; }

// ASSERT_NE returns from this function alone when the file cannot be opened; the caller carries on
// and the load that follows fails. An empty vector skips fwrite, so data() of an empty vector is
// never handed to it.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Writes name and "name.png" (a 64 x 64 white page) into the scratch directory.
std::string writeFont(const std::string& name, const std::vector<uint8_t>& bytes,
                      bool withPage = true) {
    const std::string path = scratchDirectory() + "/" + name;
    writeBytes(path, bytes);
    if (withPage)
        writeTestPng(makePicture(64, 64, opaqueWhite), name + ".png");
    else
        std::remove((path + ".png").c_str());
    return path;
}

using FontLoadTest = GlWindowTest<640, 480>;

// Loading the same path twice returns one record whose count goes to 2. The page texture survives
// the first release and is gone after the second. releaseFont(nullptr) must simply return.
TEST_F(FontLoadTest, TheSameNameIsSharedAndReleasedTwice) {
    const std::string path = writeFont("shared.fnt", encodeFontFile(blockFont()));
    BitmapFont* first = loadFont(path.c_str());
    ASSERT_NE(first, nullptr);
    BitmapFont* second = loadFont(path.c_str());
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(first->pageWidth, 64);
    const TextureHandle page = first->page;
    releaseFont(second);
    EXPECT_TRUE(getTextureSize(page, nullptr, nullptr));
    releaseFont(first);
    EXPECT_FALSE(getTextureSize(page, nullptr, nullptr));
    releaseFont(nullptr);
}

// The fonts are told apart by the exact path string. "case.fnt" and "CASE.fnt" give two records,
// each counted once, and b's stored name equals the full path it was loaded from.
TEST_F(FontLoadTest, NamesDifferingInCaseAreDifferentFonts) {
    const std::string lower = writeFont("case.fnt", encodeFontFile(blockFont()));
    const std::string upper = writeFont("CASE.fnt", encodeFontFile(blockFont()));
    BitmapFont* a = loadFont(lower.c_str());
    BitmapFont* b = loadFont(upper.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(b->refCount, 1);
    releaseFont(a);
    EXPECT_STREQ(b->name, upper.c_str());  // b outlives a's release
    releaseFont(b);
}

// Each cut keeps the first c.size bytes of a whole file. fontFileBytes - 1 drops only the last
// byte of the glyph table, and the full size without a page fails on the missing texture.
TEST_F(FontLoadTest, BrokenFontsAreRefusedAndLeaveNothingBehind) {
    const std::vector<uint8_t> whole = encodeFontFile(blockFont());
    const struct {
        const char* what;
        size_t size;
        bool page;
    } cases[] = {
        {"empty file", 0, true},
        {"header cut short", 20, true},
        {"glyph table cut short", fontFileBytes - 1, true},
        {"page missing", fontFileBytes, false},
    };
    for (const auto& c : cases) {
        // The size is cast to long for the iterator arithmetic. Every case reuses the name
        // "broken.fnt", so the repaired load at the end also checks that the refusals cached
        // nothing under that name.
        const std::string path =
            writeFont("broken.fnt", {whole.begin(), whole.begin() + long(c.size)}, c.page);
        EXPECT_EQ(loadFont(path.c_str()), nullptr) << c.what;
    }
    EXPECT_EQ(loadFont((scratchDirectory() + "/no_such.fnt").c_str()), nullptr);
    EXPECT_EQ(loadFont(nullptr), nullptr);
    // Once repaired, the same name loads afresh: no half-made record was kept.
    const std::string path = writeFont("broken.fnt", whole);
    BitmapFont* font = loadFont(path.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->refCount, 1);
    releaseFont(font);
}

// The first call sets font and alignments, the second only the colour. The style read back must
// keep all four settings.
TEST_F(FontLoadTest, StyleOptionsChangeOnlyWhatTheyName) {
    BitmapFont* font = loadFont(writeFont("style.fnt", encodeFontFile(blockFont())).c_str());
    ASSERT_NE(font, nullptr);
    setTextStyle({textFont(font), textHAlign(alignCentre), textVAlign(alignTop)});
    // -129 wraps to 0xFFFFFF7F, read as red, green, blue, alpha from the high byte down.
    setTextStyle({textColour(uint32_t(-129))});  // white with alpha 127
    const TextStyle& style = getTextStyle();
    EXPECT_EQ(style.font, font);
    EXPECT_EQ(style.hAlign, alignCentre);
    EXPECT_EQ(style.vAlign, alignTop);
    const uint8_t colour[4] = {255, 255, 255, 127};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(style.colour[i], colour[i]) << i;

    int32_t values[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Requests are served in order until the end code. The unknown code 9 is skipped without
    // writing, and the ascent request after the end code never reaches values[7], so it stays -1.
    getFontMetrics({{FontMetricCode::lineHeight, &values[0]},
                    {FontMetricCode::ascent, &values[1]},
                    {FontMetricCode::descent, &values[2]},
                    {FontMetricCode::metric1, &values[3]},
                    {FontMetricCode::metric2, &values[4]},
                    {FontMetricCode::metric3, &values[5]},
                    {FontMetricCode::metric6, &values[6]},
                    {FontMetricCode(9), &values[7]},
                    {FontMetricCode::end, nullptr},
                    {FontMetricCode::ascent, &values[7]}});
    const int32_t expected[8] = {14,  11,  3,   101,
                                 102, 103, 106, -1};  // code 9 and what follows 0: untouched
    for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], expected[i]) << i;
    int32_t full = 0;
    getFontMetrics({{FontMetricCode::fullHeight, &full}});
    EXPECT_EQ(full, 15);
    EXPECT_EQ(getLineHeight(), 14);
    // '!' follows the space (glyph 0), so it is glyph 1 with an advance of 10 + 1 % 3 = 11, and
    // two of them measure 22.
    EXPECT_EQ(measureText("!!"), 22);

    // Releasing the current font clears it from the style. Measuring then gives 0 and drawing
    // draws nothing, with no crash.
    releaseFont(font);
    EXPECT_EQ(getTextStyle().font, nullptr);  // a released font is no longer current
    EXPECT_EQ(measureText("!!"), 0);
    drawText(10, 10, "nothing to draw with");
}

// The background is neither reddish nor dark enough to count as shadow, since 0x60 is above the
// 0x40 limit.
constexpr uint32_t kGrey = 0x606060;

struct Box {
    // The start values let the first matching pixel set all four sides. A box with no match keeps
    // left > right.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
};

// The box around every pixel whose colour matches; pixels in window coordinates.
Box boxOf(const std::vector<uint8_t>& rgb, int width, bool (*matches)(const uint8_t*)) {
    Box box;
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        if (!matches(&rgb[i * 3])) continue;
        const int x = int(i) % width, y = int(i) / width;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// The text is drawn in red, and its shadow in near-black.
bool reddish(const uint8_t* p) { return p[0] > 200 && p[1] < 160 && p[2] < 160; }
bool shadowed(const uint8_t* p) { return p[0] < 0x40 && p[1] < 0x40 && p[2] < 0x40; }

using TextDrawTest = GlWindowTest<640, 480>;

// Splits 0xRRGGBB into the three float channels that glClearColor takes.
void clearTo(uint32_t rgb) {
    glClearColor(float(rgb >> 16) / 255, float((rgb >> 8) & 255) / 255, float(rgb & 255) / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(TextDrawTest, ALineOfTextLandsWhereTheAlignmentPutsIt) {
    BitmapFont* font = loadFont(writeFont("draw.fnt", encodeFontFile(blockFont())).c_str());
    ASSERT_NE(font, nullptr);
    clearTo(kGrey);
    set2DProjection(640, 480);
    // "!!!" is 33 wide: centred on 320 its pen starts at 304, the glyphs cover 305 .. 334.
    // Top alignment puts the baseline at 100 + 11, the glyph tops 10 above it.
    setTextStyle(
        {textFont(font), textHAlign(alignCentre), textVAlign(alignTop), textColour(0xFF0000FF)});
    drawText(320, 100, "%s", "!!!");
    const std::vector<uint8_t> rgb = readBackBuffer(0, 0, 640, 480);

    const Box text = boxOf(rgb, 640, reddish);
    EXPECT_EQ(text.left, 305);
    // The third '!' has its pen at 304 + 2 × 11 = 326 and its picture at 327. With width 8, its
    // last column is 334.
    EXPECT_EQ(text.right, 304 + 22 + 1 + 8 - 1);
    EXPECT_EQ(text.top, 101);
    EXPECT_EQ(text.bottom, 110);
    const Box shadow = boxOf(rgb, 640, shadowed);
    // The shadow is the same shape shifted 2 pixels right and 2 down, so only its right and bottom
    // edges stick out past the text.
    EXPECT_EQ(shadow.right, text.right + 2);
    EXPECT_EQ(shadow.bottom, text.bottom + 2);

    // Light at the top of each glyph, the style colour at its bottom.
    const uint8_t* top = &rgb[(101 * 640 + 306) * 3];
    // Column 306 lies inside the first glyph; row 101 is its top and row 110 its bottom.
    const uint8_t* bottom = &rgb[(110 * 640 + 306) * 3];
    EXPECT_GT(top[1], 100);
    EXPECT_LT(bottom[1], 30);
    EXPECT_EQ(top[0], 255);
    releaseFont(font);
}

TEST_F(TextDrawTest, TextBeyond255CharactersIsCut) {
    FontData narrow = blockFont();
    // '|' gets a 1-wide, 4-tall picture with an advance of 2, so every character keeps its own
    // column.
    narrow.glyphs['|' - fontFirstCode] = GlyphRecord{0, 0, 1, 4, 0, -4, 2};  // 1 wide, 2 apart
    BitmapFont* font = loadFont(writeFont("narrow.fnt", encodeFontFile(narrow)).c_str());
    ASSERT_NE(font, nullptr);
    clearTo(kGrey);
    set2DProjection(640, 480);
    setTextStyle(
        {textFont(font), textHAlign(alignLeft), textVAlign(alignLeft), textColour(0xFF0000FF)});
    drawText(10, 50, "%s", std::string(300, '|').c_str());
    // The top row of the glyphs holds no shadow: character i lights x = 10 + 2i.
    const std::vector<uint8_t> row = readBackBuffer(0, 46, 640, 1);
    // 300 characters are asked for, but the last column lit is 10 + 2 × 254 = 518. Only characters
    // 0 to 254, 255 in all, are drawn.
    const Box text = boxOf(row, 640, reddish);
    EXPECT_EQ(text.left, 10);
    EXPECT_EQ(text.right, 10 + 2 * 254);
    releaseFont(font);
}

// The game's own fonts: each loads, and a line drawn with it stays inside the box that
// its measure and metrics promise (the shadow 2 pixels more).
TEST_F(TextDrawTest, TheShippedFontsDrawInsideTheirMetrics) {
    // The fonts of the largest windows need pages of 512, which load at their own size.
    const struct {
        const char* name;
        uint16_t largestPage;
    } fonts[] = {{"font400.fnt", 256},  {"font640.fnt", 256},  {"font800.fnt", 256},
                 {"font1024.fnt", 256}, {"font1280.fnt", 512}, {"font1440.fnt", 512}};
    // Each shipped font is loaded from the data folder, drawn alone on a fresh background and
    // released before the next.
    for (const auto& [name, largestPage] : fonts) {
        const std::string path = std::string(ORBALON_DATA_DIR) + "/" + name;
        BitmapFont* font = loadFont(path.c_str());
        ASSERT_NE(font, nullptr) << name;
        // The page size bounds the loaded texture, so a larger page would show as a font loaded at
        // the wrong size.
        EXPECT_LE(font->pageWidth, largestPage);
        EXPECT_LE(font->pageHeight, largestPage);
        clearTo(kGrey);
        set2DProjection(640, 480);
        setTextStyle(
            {textFont(font), textHAlign(alignLeft), textVAlign(alignTop), textColour(0xFF0000FF)});
        // The largest fonts' line is shorter, to fit the test's window.
        const char* line = largestPage > 256 ? "Gagn\xe9! \xc4pfel, \xe7"
                                               "a"
                                             : "Orbalon: Gagn\xe9! \xc4pfel, \xe7"
                                               "a (4x4x4)";
        drawText(20, 100, "%s", line);
        int32_t ascent = 0, descent = 0;
        getFontMetrics({{FontMetricCode::ascent, &ascent}, {FontMetricCode::descent, &descent}});
        const Box text = boxOf(readBackBuffer(0, 0, 640, 480), 640, reddish);
        // The first glyph's pen offset may put its picture up to 4 pixels right of the pen.
        EXPECT_GE(text.left, 20) << name;
        EXPECT_LE(text.left, 24) << name;
        EXPECT_LE(text.right, 20 + measureText(line)) << name;
        // The last glyph's picture may end up to 6 pixels short of its advance, never beyond it.
        EXPECT_GE(text.right, 20 + measureText(line) - 6) << name;
        EXPECT_GE(text.top, 100) << name;
        // With top alignment, the glyphs stay between the top line at 100 and the line's depth of
        // ascent plus descent below it.
        EXPECT_LE(text.bottom, 100 + ascent + descent) << name;
        releaseFont(font);
    }
}

}  // namespace
