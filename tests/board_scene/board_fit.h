// What must stay in view of the board, for the tests that check the view against the window
// and against the in-game menu: every peg's foot and the top of its full stack, each widened
// by a sphere's radius, seen at every turn and tilt the player can reach.
#pragma once
#include <vector>

#include "game/board_scene.h"
#include "rules/board.h"

inline std::vector<Vec3> pegAndStackPoints() {
    const float radius = 0.875f, stackTop = restingHeight(3) + radius;
    std::vector<Vec3> points;
    for (int32_t peg = 0; peg < kPegCount; ++peg) {
        const Vec3 foot = pegFoot(peg % 4, peg / 4);
        for (float dx : {-radius, 0.0f, radius})
            for (float dz : {-radius, 0.0f, radius})
                for (float y : {0.0f, stackTop}) points.push_back({foot.x + dx, y, foot.z + dz});
    }
    return points;
}

// Calls seen(elevation, azimuth) for every 2.5 degrees of tilt and 5 degrees of turn.
template <typename Seen>
void forEveryReachableCamera(Seen seen) {
    const SceneView& view = sceneView();
    for (float elevation = view.minElevation; elevation <= view.maxElevation; elevation += 2.5f)
        for (float azimuth = 0; azimuth < 360; azimuth += 5) seen(elevation, azimuth);
}
