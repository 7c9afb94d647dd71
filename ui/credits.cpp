// The credits' lines and their timing. After the last line has left the band, one second
// passes with an empty band before the first line enters again at the bottom.
#include "ui/credits.h"

#include <cstdio>

#include "foundation/dyn_array.h"
#include "foundation/text_table.h"

namespace {

constexpr int32_t maxCreditLines = 9999;  // keys have at most four digits
constexpr int32_t bandRows = 3;           // rows kept free above and below the band

}  // namespace

CreditsScroll creditsScrollStart(int32_t count, int32_t row, int32_t screenHeight) {
    CreditsScroll scroll{};
    scroll.count = count;
    scroll.first = 0;
    scroll.row = row;
    scroll.bandBottom = screenHeight - bandRows * row;
    scroll.bandHeight = screenHeight - 2 * bandRows * row;
    scroll.offset = float(scroll.bandHeight);
    return scroll;
}

void creditsScrollAdvance(CreditsScroll* scroll, float seconds) {
    const float row = float(scroll->row);
    scroll->offset -= row * seconds;
    // A row of 0 would never leave the band: nothing to wrap.
    while (scroll->row > 0 && scroll->offset < -row) {
        scroll->first++;
        scroll->offset += row;
        if (scroll->first > scroll->count) {
            scroll->first = 0;
            scroll->offset = float(scroll->bandHeight);
        }
    }
}

bool creditsCollectLines(DynArray* lines) {
    for (int32_t n = 1; n <= maxCreditLines; n++) {
        char key[16];
        std::snprintf(key, sizeof key, "credits%d", int(n));
        const char* text = getText(key);
        if (text == key) return true;  // the table has no such key
        auto* slot = static_cast<const char**>(dynArrayAppend(lines));
        if (!slot) return false;
        *slot = text;
    }
    return true;
}
