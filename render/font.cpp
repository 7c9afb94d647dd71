// The font list and the text style. Records are allocated one by one and the list holds
// pointers to them, so a handle survives other fonts coming and going.
#include "render/font.h"

#include "foundation/dyn_array.h"
#include "foundation/memory.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kListInitialCapacity = 4;
const char* const kPageSuffix = ".png";
constexpr uint16_t kFontPageMaxSize = 512;

struct FontState {
    DynArray* fonts = nullptr;  // of BitmapFont*; exists while a font is loaded
    TextStyle style = {};
};
FontState state;

// dynArrayFind callback, slot pointing at a BitmapFont* in the list; matches by exact,
// case-sensitive name.
int compareFontName(const void* slot, const void* name) {
    return std::strcmp((*static_cast<BitmapFont* const*>(slot))->name,
                       static_cast<const char*>(name));
}

// Matches only the very same record pointer, so a pointer not loaded here is never found.
int compareFontRecord(const void* slot, const void* font) {
    return *static_cast<BitmapFont* const*>(slot) == font ? 0 : 1;
}

BitmapFont** findSlot(const BitmapFont* font) {
    if (!state.fonts) return nullptr;
    return static_cast<BitmapFont**>(dynArrayFind(state.fonts, font, compareFontRecord));
}

BitmapFont* addRecord(const char* fileName) {
    // The list is created on the first font and destroyed whenever it empties, so a null
    // state.fonts means no font is loaded.
    if (!state.fonts) state.fonts = dynArrayCreate(sizeof(BitmapFont*), kListInitialCapacity);
    if (!state.fonts) return nullptr;
    auto* font = static_cast<BitmapFont*>(memoryAllocate(sizeof(BitmapFont)));
    auto** slot = font ? static_cast<BitmapFont**>(dynArrayAppend(state.fonts)) : nullptr;
    if (!slot) {
        memoryRelease(font);
        // A failed allocation or append must not leave behind a list created just above for this
        // font.
        if (dynArrayCount(state.fonts) == 0) {
            dynArrayDestroy(state.fonts);
            state.fonts = nullptr;
        }
        return nullptr;
    }
    *font = BitmapFont{memoryCopyText(fileName),
                       0,
                       0,
                       0,
                       static_cast<FontData*>(memoryAllocate(sizeof(FontData))),
                       1};
    *slot = font;
    // The name or data may still be null after their allocations; fillRecord rejects such a record
    // and loadFont's releaseFont frees it.
    return font;
}

bool readFontFile(const char* fileName, FontData* data) {
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return false;
    // At most fontFileBytes are read: a shorter read fails in decodeFontData, and anything past
    // the glyph table is never looked at.
    uint8_t bytes[fontFileBytes];
    const size_t read = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    return decodeFontData(bytes, read, data);
}

bool loadPage(BitmapFont* font) {
    const size_t nameLength = std::strlen(font->name);
    // The page file is the font name with ".png" appended: "title.fnt" gives "title.fnt.png".
    auto* pageName = static_cast<char*>(memoryAllocate(nameLength + std::strlen(kPageSuffix) + 1));
    if (!pageName) return false;
    std::memcpy(pageName, font->name, nameLength);
    std::strcpy(pageName + nameLength, kPageSuffix);
    // The fonts of the largest windows hold their glyphs on pages of up to 512 x 512.
    font->page = loadTexture(pageName, {textureAlpha(), textureMaxSize(kFontPageMaxSize)});
    memoryRelease(pageName);
    // A page whose size cannot be read counts as a failure, since layout divides texture
    // coordinates by that size.
    return font->page != 0 && getTextureSize(font->page, &font->pageWidth, &font->pageHeight);
}

bool fillRecord(BitmapFont* font) {
    // The file is decoded before the page is loaded, and the first failure stops the rest.
    return font->name && font->data && readFontFile(font->name, font->data) && loadPage(font);
}

// False for a code that names no metric: its request is skipped.
bool metricOf(const BitmapFont* font, FontMetricCode code, int32_t* value) {
    const int32_t* m = font->data->metrics;
    switch (code) {
        case FontMetricCode::lineHeight: *value = m[metricLineHeight]; return true;
        case FontMetricCode::ascent: *value = m[metricAscent]; return true;
        case FontMetricCode::descent: *value = m[metricDescent]; return true;
        case FontMetricCode::metric1: *value = m[metricOne]; return true;
        case FontMetricCode::metric2: *value = m[metricTwo]; return true;
        case FontMetricCode::metric3: *value = m[metricThree]; return true;
        case FontMetricCode::metric6: *value = m[metricSix]; return true;
        case FontMetricCode::fullHeight:
            *value = m[metricAscent] + m[metricDescent] + 1;
            return true;
        case FontMetricCode::end: break;
    }
    return false;
}

}  // namespace

int32_t loadedFontCount() { return state.fonts ? int32_t(dynArrayCount(state.fonts)) : 0; }

BitmapFont* loadFont(const char* fileName) {
    if (!fileName) return nullptr;
    if (state.fonts) {
        if (auto** slot =
                static_cast<BitmapFont**>(dynArrayFind(state.fonts, fileName, compareFontName))) {
            ++(*slot)->refCount;
            return *slot;
        }
    }
    BitmapFont* font = addRecord(fileName);
    if (!font) return nullptr;
    if (fillRecord(font)) return font;
    // The record holds refCount 1 here, so this release frees everything addRecord made.
    releaseFont(font);
    return nullptr;
}

void releaseFont(BitmapFont* font) {
    BitmapFont** slot = findSlot(font);
    // A pointer not in the list, null included, is ignored; otherwise only the last release frees
    // the record.
    if (!slot || --font->refCount > 0) return;
    releaseTexture(font->page);
    memoryRelease(font->name);
    memoryRelease(font->data);
    memoryRelease(font);
    dynArrayRemove(state.fonts, slot);
    // The style must not keep pointing at a freed font, so measuring and drawing fall back to
    // doing nothing.
    if (state.style.font == font) state.style.font = nullptr;
    if (dynArrayCount(state.fonts) == 0) {
        dynArrayDestroy(state.fonts);
        state.fonts = nullptr;
    }
}

const TextStyle& getTextStyle() { return state.style; }

// Options apply in order, so a later option with the same code wins; an end code stops the list
// early.
void setTextStyle(std::initializer_list<TextStyleOption> options) {
    for (const TextStyleOption& option : options) {
        switch (option.code) {
            case TextStyleCode::end: return;
            case TextStyleCode::hAlign: state.style.hAlign = option.align; break;
            case TextStyleCode::vAlign: state.style.vAlign = option.align; break;
            case TextStyleCode::colour: colourBytes(option.colour, state.style.colour); break;
            case TextStyleCode::font: state.style.font = option.font; break;
        }
    }
}

int32_t measureText(const char* text) {
    if (!state.style.font) return 0;
    return measureGlyphs(*state.style.font->data, text);
}

void getFontMetrics(std::initializer_list<FontMetricRequest> requests) {
    const BitmapFont* font = state.style.font;
    if (!font) return;
    for (const FontMetricRequest& request : requests) {
        if (request.code == FontMetricCode::end) return;
        int32_t value = 0;
        // A null destination or a code metricOf does not know is skipped without stopping the
        // rest.
        if (request.where && metricOf(font, request.code, &value)) *request.where = value;
    }
}

int32_t getLineHeight() {
    return state.style.font ? state.style.font->data->metrics[metricLineHeight] : 0;
}
