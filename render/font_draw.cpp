// Text drawing plays back the quads that the layout computed, in one GL_QUADS batch with no
// state change between characters.
#include "render/font.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kTextBytes = 256;  // 255 characters and the terminator
// Each character gives at most a shadow and a glyph quad, so 510 quads cover the longest text.
constexpr int kMostQuads = 2 * (kTextBytes - 1);

void setTextState(const BitmapFont& font) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glBindTexture(GL_TEXTURE_2D, font.page);
    // Clamping keeps edge samples from wrapping to the page's opposite side, and nearest filtering
    // keeps glyph texels sharp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

void emitQuad(const GlyphQuad& q, const TextColours& colours) {
    // The shadow is plain; the glyph fades from light at its top to the base colour.
    if (q.shadow)
        glColor4f(0.0f, 0.0f, 0.0f, colours.shadowAlpha);
    else
        glColor4ubv(colours.light);
    glTexCoord2f(q.s0, q.t0);
    glVertex3f(q.left, q.top, 0.0f);
    // glColor sets the colour of the vertices that follow, so the bottom two take the base colour
    // and the last, top right, returns to light; a shadow keeps its one black.
    if (!q.shadow) glColor4ubv(colours.base);
    glTexCoord2f(q.s0, q.t1);
    glVertex3f(q.left, q.bottom, 0.0f);
    glTexCoord2f(q.s1, q.t1);
    glVertex3f(q.right, q.bottom, 0.0f);
    if (!q.shadow) glColor4ubv(colours.light);
    glTexCoord2f(q.s1, q.t0);
    glVertex3f(q.right, q.top, 0.0f);
}

}  // namespace

void drawText(int16_t x, int16_t y, const char* format, ...) {
    const TextStyle& style = getTextStyle();
    if (!style.font || !format) return;
    char text[kTextBytes];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts longer output at 255 characters and terminates the buffer.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);

    const FontData& data = *style.font->data;
    // Left alignment needs no width, so measuring is skipped.
    const int16_t penX =
        style.hAlign == alignLeft ? x : alignedPenX(x, style.hAlign, measureGlyphs(data, text));
    const int16_t baseline =
        alignedBaseline(y, style.vAlign, data.metrics[metricAscent], data.metrics[metricDescent]);
    GlyphQuad quads[kMostQuads];
    const int count = layoutText(data, text, penX, baseline, style.font->pageWidth,
                                 style.font->pageHeight, quads, kMostQuads);
    const TextColours colours = textColours(style.colour);

    setTextState(*style.font);
    // All quads share one texture and state, so they go in a single begin/end batch, each shadow
    // before the glyph that lies over it.
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) emitQuad(quads[i], colours);
    glEnd();
}
