// Where to click for each peg in a window of the game: the middle of the pixels that pick it,
// found with the board scene's own picking at the scene's current camera. A peg no pixel picks
// keeps its spot.
#pragma once
#include <cstdint>

#include "game/board_scene.h"

template <typename Spot>
void findPegSpots(int32_t width, int32_t height, Spot (&pegs)[16]) {
    long sumX[16] = {}, sumY[16] = {}, count[16] = {};
    for (int32_t y = 0; y < height; y += 2)
        for (int32_t x = 0; x < width; x += 2) {
            const int32_t peg = pickPegInWindow(float(x), float(y), width, height, sceneElevation(),
                                                sceneAzimuth());
            if (peg < 0) continue;
            sumX[peg] += x;
            sumY[peg] += y;
            count[peg]++;
        }
    for (int32_t peg = 0; peg < 16; peg++)
        if (count[peg]) pegs[peg] = {int(sumX[peg] / count[peg]), int(sumY[peg] / count[peg])};
}
