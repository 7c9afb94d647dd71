// Renders the game's bitmap fonts: for each window-width class, the largest pixel size up
// to that class's target whose ISO-8859-1 glyphs pack into one page of at most 256 x 256
// (512 x 512 for the fonts of windows 960 and 1080 lines high),
// written as the big-endian metrics file (3164 bytes) and "<file>.png", white glyphs with
// their coverage in alpha. Codes 127 to 159 have no picture.
#include "tools/datagen/common/image_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kFontFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FontClass {
    const char* fileName;  // named by the settings key of the same width class
    int targetPixels;      // wanted size; smaller when the glyphs do not fit one page
    int maxPage = 256;     // the page's largest side
};

// Roughly one thirty-eighth of the window width, so menus keep their proportions.
const FontClass kFontClasses[] = {
    {"font400.fnt", 12},  {"font640.fnt", 17},       {"font800.fnt", 21},
    {"font1024.fnt", 27}, {"font1280.fnt", 34, 512}, {"font1440.fnt", 38, 512},
};

constexpr int kFirstCode = 32;
constexpr int kGlyphCount = 224;
constexpr int kGap = 1;  // empty texels between glyphs

struct Glyph {
    int code = 0;
    int width = 0, height = 0;
    int xOffset = 0, yOffset = 0, advance = 0;
    int u = 0, v = 0;
    std::vector<uint8_t> coverage;  // width * height bytes
};

struct RenderedFont {
    int pixels = 0;
    int lineHeight = 0, ascent = 0, descent = 0, maxAdvance = 0, capHeight = 0;
    std::vector<Glyph> glyphs;  // kGlyphCount, in code order
    int pageWidth = 0, pageHeight = 0;
};

bool hasPicture(int code) { return code < 127 || code >= 160; }

int ceil26(long value) { return int((value + 63) >> 6); }

bool renderGlyph(FT_Face face, int code, Glyph& glyph) {
    glyph.code = code;
    if (!hasPicture(code)) return true;
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = int((slot->advance.x + 32) >> 6);
    if (bitmap.width == 0 || bitmap.rows == 0) return true;  // spaces keep width 0
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.xOffset = slot->bitmap_left;
    glyph.yOffset = -slot->bitmap_top;
    glyph.coverage.resize(size_t(glyph.width) * glyph.height);
    for (int row = 0; row < glyph.height; ++row)
        std::copy_n(bitmap.buffer + row * bitmap.pitch, glyph.width,
                    glyph.coverage.begin() + row * glyph.width);
    return true;
}

bool renderFont(FT_Face face, int pixels, RenderedFont& font) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) return false;
    const FT_Size_Metrics& m = face->size->metrics;
    font = RenderedFont{};
    font.pixels = pixels;
    font.lineHeight = ceil26(m.height);
    font.ascent = ceil26(m.ascender);
    font.descent = ceil26(-m.descender);
    font.glyphs.resize(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        Glyph& g = font.glyphs[i];
        if (!renderGlyph(face, kFirstCode + i, g)) return false;
        font.maxAdvance = std::max(font.maxAdvance, g.advance);
    }
    font.capHeight = -font.glyphs['H' - kFirstCode].yOffset;
    return true;
}

// Shelf packing, tallest glyphs first; false when they overflow the page.
bool packGlyphs(RenderedFont& font, int pageWidth, int pageHeight) {
    std::vector<Glyph*> order;
    for (Glyph& g : font.glyphs)
        if (g.width > 0) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int x = 0, y = 0, shelfHeight = 0;
    for (Glyph* g : order) {
        if (x + g->width > pageWidth) {
            x = 0;
            y += shelfHeight + kGap;
            shelfHeight = 0;
        }
        if (g->width > pageWidth || y + g->height > pageHeight) return false;
        g->u = x;
        g->v = y;
        x += g->width + kGap;
        shelfHeight = std::max(shelfHeight, g->height);
    }
    font.pageWidth = pageWidth;
    font.pageHeight = pageHeight;
    return true;
}

// Smallest power-of-two page (by area, then width) that holds every glyph.
bool packOnSmallestPage(RenderedFont& font, int maxPage) {
    for (int area = 16 * 16; area <= maxPage * maxPage; area *= 2)
        for (int width = maxPage; width >= 16; width /= 2) {
            const int height = area / width;
            if (height < 16 || height > maxPage) continue;
            if (packGlyphs(font, width, height)) return true;
        }
    return false;
}

void putBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

std::vector<uint8_t> encodeFontFile(const RenderedFont& font) {
    std::vector<uint8_t> out;
    // lineHeight, metric1 (pixel size), metric2 (widest advance), metric3 (capital height),
    // ascent, descent, metric6 (the credits' row height).
    const int header[7] = {font.lineHeight, font.pixels,  font.maxAdvance, font.capHeight,
                           font.ascent,     font.descent, font.lineHeight};
    for (int value : header) putBig(out, uint32_t(value), 4);
    for (const Glyph& g : font.glyphs) {
        const int fields[7] = {g.u, g.v, g.width, g.height, g.xOffset, g.yOffset, g.advance};
        for (int value : fields) putBig(out, uint32_t(value), 2);
    }
    return out;
}

RgbaImage drawPage(const RenderedFont& font) {
    RgbaImage page(font.pageWidth, font.pageHeight);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) std::fill_n(page.at(x, y), 3, 255);
    for (const Glyph& g : font.glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                page.at(g.u + col, g.v + row)[3] = g.coverage[size_t(row) * g.width + col];
    return page;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

bool makeFont(FT_Face face, const FontClass& fontClass, const std::string& dataDir) {
    RenderedFont font;
    int pixels = fontClass.targetPixels;
    for (; pixels >= 6; --pixels)
        if (renderFont(face, pixels, font) && packOnSmallestPage(font, fontClass.maxPage)) break;
    if (pixels < 6) return false;
    const std::string path = dataDir + "/" + fontClass.fileName;
    std::printf("%s: %d px, page %d x %d\n", fontClass.fileName, pixels, font.pageWidth,
                font.pageHeight);
    return writeBytes(path, encodeFontFile(font)) && writePng(path + ".png", drawPage(font));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Data dir>\n", argv[0]);
        return 2;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library)) return 1;
    FT_Face face;
    if (FT_New_Face(library, kFontFace, 0, &face)) {
        std::fprintf(stderr, "cannot open %s\n", kFontFace);
        FT_Done_FreeType(library);
        return 1;
    }
    bool ok = true;
    for (const FontClass& fontClass : kFontClasses) ok = ok && makeFont(face, fontClass, argv[1]);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
