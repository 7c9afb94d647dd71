// The request's text and colour, kept apart from its loop so they can be checked without a
// window.
#include "ui/request.h"

namespace {

struct RequestStyle {
    ColourRGBA colour = 0x7F7F7FFF;
};
RequestStyle style;

}  // namespace

void requestSetColour(ColourRGBA colour) { style.colour = colour; }

ColourRGBA requestColour() { return style.colour; }

int32_t requestSplitLines(char* text, const char** lines, int32_t maxLines) {
    if (!text || maxLines < 1) return 0;
    int32_t count = 0;
    lines[count++] = text;
    for (char* c = text; *c; c++) {
        if (*c != '\n') continue;
        *c = '\0';
        if (count == maxLines) break;  // the lines past the limit are dropped
        lines[count++] = c + 1;
    }
    return count;
}
