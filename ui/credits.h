// The credits scroller of the main menu's credits page: the lines "credits1", "credits2", ...
// of the language table rise one row per second through a band across the screen, endlessly.
// Created when the menu screen is entered (so the credits restart on every visit of the
// screen), destroyed when it is left. Main thread only.
#pragma once
#include <cstdint>

struct DynArray;

bool creditsCreate();   // false when the font or the line list cannot be had
void creditsDestroy();  // safe after a partial creation
void creditsUpdate();
void creditsDraw();

// The scroll as plain data. The band runs from 3 rows below the top of the screen to 3 rows
// above its bottom; offset is the first drawn line's position minus 3 rows.
struct CreditsScroll {
    int32_t count;  // lines
    int32_t first;  // topmost line still drawn; count during the empty second
    int32_t row;    // line height
    int32_t bandBottom, bandHeight;
    float offset;
};
CreditsScroll creditsScrollStart(int32_t count, int32_t row, int32_t screenHeight);
void creditsScrollAdvance(CreditsScroll* scroll, float seconds);

// Appends the texts (owned by the language table) of "credits1", "credits2", ... up to the
// first key the table does not hold, at most 9999. False when a line cannot be appended.
bool creditsCollectLines(DynArray* lines);
