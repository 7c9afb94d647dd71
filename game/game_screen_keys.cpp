#include "game/game_screen_keys.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kSide = 4;  // pegs along each side of the board

struct Delta {
    int32_t dx, dy;
};
constexpr Delta kNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

int32_t pegAfterStep(int32_t peg, BoardStep step, float azimuth) {
    if (peg < 0 || peg >= kSide * kSide) return -1;
    // The camera turns the board about its upright axis by azimuth: a board direction (x, y)
    // lies at ca * x + sa * y across the screen and at -sa * x + ca * y towards the viewer.
    const float a = azimuth * std::numbers::pi_v<float> / 180.0f;
    const float ca = std::cos(a), sa = std::sin(a);
    float wantX = 0.0f, wantY = 0.0f;  // the step's direction on the board
    switch (step) {
        case BoardStep::away: wantX = sa, wantY = -ca; break;
        case BoardStep::towards: wantX = -sa, wantY = ca; break;
        case BoardStep::right: wantX = ca, wantY = sa; break;
        case BoardStep::left: wantX = -ca, wantY = -sa; break;
    }
    Delta best = kNeighbours[0];
    float bestAlong = -2.0f;
    for (const Delta& d : kNeighbours) {
        const float along = wantX * float(d.dx) + wantY * float(d.dy);
        if (along > bestAlong) {
            bestAlong = along;
            best = d;
        }
    }
    const int32_t x = peg % kSide + best.dx;
    const int32_t y = peg / kSide + best.dy;
    if (x < 0 || x >= kSide || y < 0 || y >= kSide) return peg;
    return x + kSide * y;
}
