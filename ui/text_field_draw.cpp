// The text field's drawing: a dark box, the text in the menu's font and colour, and a bar
// where the next character goes.
#include <GL/gl.h>

#include "render/font.h"
#include "ui/text_field.h"

namespace {

constexpr int32_t kBoxPadding = 4;
constexpr float kBoxAlpha = 0.5f;

void fillBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    glBegin(GL_QUADS);
    glVertex2i(left, top);
    glVertex2i(right, top);
    glVertex2i(right, bottom);
    glVertex2i(left, bottom);
    glEnd();
}

// The field's characters from..to as text, in part (kTextFieldCapacity + 1 bytes).
void copyPart(const TextField& field, size_t from, size_t to, char* part) {
    size_t length = 0;
    for (size_t i = from; i < to; ++i) part[length++] = field.text[i];
    part[length] = '\0';
}

int32_t measurePart(const TextField& field, size_t from, size_t to) {
    char part[kTextFieldCapacity + 1];
    copyPart(field, from, to, part);
    return measureText(part);
}

// The part of the text the box shows: from the first character that keeps the cursor in view,
// to the last that fits.
struct ShownPart {
    size_t from, to;
};
ShownPart shownPart(const TextField& field, int32_t room) {
    ShownPart part{0, field.length};
    while (part.from < field.cursor && measurePart(field, part.from, field.cursor) > room)
        ++part.from;
    while (part.to > field.cursor && measurePart(field, part.from, part.to) > room) --part.to;
    return part;
}

}  // namespace

int32_t textFieldWidth(size_t limit) {
    const int32_t letter = measureText("M");
    const int32_t shown = limit < 24 ? int32_t(limit) : 24;  // a longer text scrolls out of view
    return letter * shown + 2 * kBoxPadding;
}

void textFieldDraw(int32_t slot) {
    const TextField* field = textFieldInSlot(slot);
    if (!field) return;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    const int32_t width = textFieldWidth(field->limit);
    const int32_t height = getLineHeight();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, kBoxAlpha);
    fillBox(0, 0, width, height);
    const ShownPart part = shownPart(*field, width - 2 * kBoxPadding);
    const int32_t cursor = kBoxPadding + measurePart(*field, part.from, field->cursor);
    glColor4fv(colour);
    fillBox(cursor, 2, cursor + 2, height - 2);
    glPopAttrib();
    const auto r = uint32_t(colour[0] * 255.0f), g = uint32_t(colour[1] * 255.0f),
               b = uint32_t(colour[2] * 255.0f), a = uint32_t(colour[3] * 255.0f);
    setTextStyle({textColour((r << 24) | (g << 16) | (b << 8) | a)});
    char shown[kTextFieldCapacity + 1];
    copyPart(*field, part.from, part.to, shown);
    drawText(int16_t(kBoxPadding), 0, "%s", shown);
}
