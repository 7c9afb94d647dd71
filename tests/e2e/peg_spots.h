// Where to click for each peg in a window of the game: the middle of the pixels that pick it,
// found with the board scene's own picking at the scene's current camera. A peg no pixel picks
// keeps its spot. And where to see that the board takes a drop on a peg: the ring round its
// foot under the pointer.
#pragma once
#include <cstdint>

#include "game/board_scene.h"
#include "scene/mesh.h"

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

// A rectangle of the window, in pixels.
struct PixelBox {
    int x, y, width, height;
};

// The ring the board shows round a playable peg's foot under the pointer (in board units), which
// it does only once the sphere before has touched down and only where the board, not a menu,
// has the pointer; the least change of colour that counts as the ring.
inline constexpr float kPegRingRadius = 1.3f;
inline constexpr int kPegRingChange = 30;

// Where a point of the board shows at the scene's current camera.
inline PixelBox boardPointBox(const Vec3& point, int32_t width, int32_t height, int halfSide) {
    Vec2 pixel{};
    projectBoardPoint(&point, width, height, sceneElevation(), sceneAzimuth(), &pixel);
    return {int(pixel.x) - halfSide, int(pixel.y) - halfSide, 2 * halfSide, 2 * halfSide};
}

// A small box on the ring's leftmost point, where the pointer's arrow never lies.
inline PixelBox pegRingBox(int32_t peg, int32_t width, int32_t height) {
    constexpr int kHalfSide = 3;
    const Vec3 foot = pegFoot(peg % 4, peg / 4);
    PixelBox left = boardPointBox(foot, width, height, kHalfSide);
    for (Vec3 side : {Vec3{kPegRingRadius, 0, 0}, Vec3{-kPegRingRadius, 0, 0},
                      Vec3{0, 0, kPegRingRadius}, Vec3{0, 0, -kPegRingRadius}}) {
        const PixelBox on =
            boardPointBox({foot.x + side.x, 0, foot.z + side.z}, width, height, kHalfSide);
        if (on.x < left.x) left = on;
    }
    return left;
}
