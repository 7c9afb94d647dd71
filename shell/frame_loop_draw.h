// The fade overlay's drawing, apart from the loop's logic.
#pragma once
#include <cstdint>

// A quad over the whole window in colour (R, G, B, A); nothing at all when A is 0.
void drawFadeOverlay(const uint8_t colour[4]);
