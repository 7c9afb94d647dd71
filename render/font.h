// Bitmap fonts and text: a font is a binary metrics file plus its PNG page ("<file>.png"),
// loaded once per exact file name and shared by reference count (every loadFont is matched
// by one releaseFont; a handle stays valid until its last release). One global text style
// (font, alignment, colour) applies to measuring and drawing. Drawing needs the OpenGL
// context; the thread owning it only.
#pragma once
#include "foundation/option_list.h"
#include "render/font_layout.h"
#include "render/texture.h"

#include <cstdint>
#include <initializer_list>

struct BitmapFont {
    char* name;          // as given to loadFont; compared with exact case
    TextureHandle page;  // the glyph page, RGBA
    uint16_t pageWidth;  // size of the loaded page texture, for texture coordinates
    uint16_t pageHeight;
    FontData* data;  // metrics and the 224 glyphs, in native byte order
    int32_t refCount;
};

// Null on any failure (file missing or shorter than 3164 bytes, metrics beyond what a window
// could show, page missing, out of memory); nothing is left behind.
BitmapFont* loadFont(const char* fileName);
void releaseFont(BitmapFont* font);  // null is ignored
int32_t loadedFontCount();           // fonts loaded and not yet released

// The current text style, all zero at start. A font's last release clears it from here.
struct TextStyle {
    BitmapFont* font;
    int16_t hAlign;     // TextAlign: 0 left, 4 centre, anything else right
    int16_t vAlign;     // TextAlign: 0 baseline, 1 top, 3 bottom, 4 middle
    uint8_t colour[4];  // R, G, B, A
};
const TextStyle& getTextStyle();

// The options of setTextStyle, as (code, value) pairs built by the functions below; only
// the options given change.
enum class TextStyleCode : uint8_t { end = 0, hAlign = 1, vAlign = 2, colour = 3, font = 4 };
struct TextStyleOption {
    TextStyleCode code;
    union {
        int16_t align;
        uint32_t colour;  // ColourRGBA 0xRRGGBBAA
        BitmapFont* font;
    };
};
constexpr TextStyleOption textHAlign(int16_t align) {
    return optionWith(TextStyleCode::hAlign, &TextStyleOption::align, align);
}
constexpr TextStyleOption textVAlign(int16_t align) {
    return optionWith(TextStyleCode::vAlign, &TextStyleOption::align, align);
}
constexpr TextStyleOption textColour(uint32_t colour) {
    return optionWith(TextStyleCode::colour, &TextStyleOption::colour, colour);
}
constexpr TextStyleOption textFont(BitmapFont* font) {
    return optionWith(TextStyleCode::font, &TextStyleOption::font, font);
}
void setTextStyle(std::initializer_list<TextStyleOption> options);

// Width in pixels of text in the current font (0 without one): bytes below 32 count nothing.
int32_t measureText(const char* text);

// Draws printf-formatted text (at most 255 characters; the rest is cut) at x, y in the
// current projection, with the current style: aligned, fading from a light top to the
// style colour, over a soft shadow 2 pixels down and right. Leaves blending and 2D
// texturing on, depth test, culling and alpha test off. The format must be the program's
// own text: a shown text goes through "%s".
void drawText(int16_t x, int16_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));

enum class FontMetricCode : uint8_t {
    end = 0,
    lineHeight = 1,
    ascent = 2,
    descent = 3,
    metric1 = 4,
    metric2 = 5,
    metric3 = 6,
    metric6 = 7,
    fullHeight = 8,  // ascent + descent + 1
};
struct FontMetricRequest {
    FontMetricCode code;
    int32_t* where;
};
// Stores each requested value of the current font; without a font nothing is stored.
void getFontMetrics(std::initializer_list<FontMetricRequest> requests);
int32_t getLineHeight();  // of the current font; 0 without one
