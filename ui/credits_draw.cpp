// The credits scroller's font and lines, and their drawing inside the scissored band.
#include <GL/gl.h>

#include "foundation/dyn_array.h"
#include "render/font.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "ui/credits.h"

namespace {

constexpr uint32_t initialLineCapacity = 50;

// The program's one scroller. creditsDestroy resets it to these values, so a null font tells
// creditsDraw there is nothing to draw and null lines tell creditsUpdate to skip.
struct Credits {
    BitmapFont* font = nullptr;
    DynArray* lines = nullptr;  // of const char*, owned by the language table
    CreditsScroll scroll{};
};
Credits credits;

// Gives null for a negative index and for any index past the end. During the empty second, first
// equals count, so the draw loop stops at once.
const char* lineAt(int32_t index) {
    if (index < 0) return nullptr;
    auto* slot = static_cast<const char**>(dynArrayAt(credits.lines, uint32_t(index)));
    return slot ? *slot : nullptr;
}

}  // namespace

bool creditsCreate() {
    // Destroying first lets a second creation replace the first without keeping its font or line
    // list.
    creditsDestroy();
    credits.font = loadFont(appSettings.fontFile);
    credits.lines = dynArrayCreate(sizeof(const char*), initialLineCapacity);
    if (!credits.font || !credits.lines || !creditsCollectLines(credits.lines)) {
        creditsDestroy();
        return false;
    }
    int32_t row = 0;
    setTextStyle({textFont(credits.font)});
    // If the metric is not filled in, row stays 0, and the scroll then never moves.
    getFontMetrics({{FontMetricCode::metric6, &row}});
    credits.scroll = creditsScrollStart(int32_t(dynArrayCount(credits.lines)), row, screenHeight());
    return true;
}

void creditsDestroy() {
    releaseFont(credits.font);
    dynArrayDestroy(credits.lines);
    credits = Credits{};
}

void creditsUpdate() {
    if (credits.lines) creditsScrollAdvance(&credits.scroll, frameTime());
}

void creditsDraw() {
    if (!credits.font) return;
    const CreditsScroll& s = credits.scroll;
    const int32_t w = screenWidth();
    const int32_t h = screenHeight();
    const int32_t x = (w >> 1) + (w >> 2);  // centred on three quarters of the width
    set2DProjection(uint16_t(w), uint16_t(h));
    glDisable(GL_FOG);
    glShadeModel(GL_FLAT);
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts the scissor box from the bottom of the window. The band sits 3 rows from
    // either edge, so its lower edge is about 3 rows up.
    glScissor(0, 3 * s.row - 1, w, s.bandHeight);
    setTextStyle({textFont(credits.font), textColour(0xFFFFFFFF), textVAlign(alignTop),
                  textHAlign(alignCentre)});
    // Example: with row 20 on a 600-pixel screen, the starting offset 480 puts the first line at y
    // 540, which is exactly bandBottom.
    int32_t y = int32_t(s.offset + float(3 * s.row));
    for (int32_t i = s.first; y <= s.bandBottom; i++, y += s.row) {
        const char* line = lineAt(i);
        if (!line) break;
        drawText(int16_t(x), int16_t(y), "%s", line);
    }
    glDisable(GL_SCISSOR_TEST);
}
