// The font file decoder and the text layout on arbitrary bytes: whatever a font file holds,
// measuring and laying out every byte value stays inside the glyph table and the buffer.
#include "render/font_layout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FontData font;
    if (!decodeFontData(data, size, &font)) return 0;
    char text[256];
    for (int i = 0; i < 255; ++i) text[i] = char(i + 1);
    text[255] = '\0';
    const int32_t width = measureGlyphs(font, text);
    const int16_t pen = alignedPenX(int16_t(size), alignCentre, width);
    const int16_t baseline =
        alignedBaseline(0, alignCentre, font.metrics[metricAscent], font.metrics[metricDescent]);
    GlyphQuad quads[2 * 255];
    const int pageSide = 1 << (size % 9);  // 1 to 256, as a page may be
    const int count = layoutText(font, text, pen, baseline, pageSide, pageSide, quads, 2 * 255);
    return count <= 2 * 255 ? 0 : 1;
}
