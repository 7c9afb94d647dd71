// Every peg within the pointer's reach in the built game under Xvfb, at every window size the
// preferences offer: on an empty board, the pointer on the middle of each peg's foot (where the
// board scene's own projection puts it at the start camera) lights the ring round that very
// peg. A peg under the in-game menu lights nothing: the menu takes the pointer there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/board_scene.h"
#include "screens/main_menu.h"
#include "tests/e2e/played_game.h"
#include "tests/main_menu/menu_window.h"
#include "ui/menu.h"

namespace {

struct Spot {
    int x = 0, y = 0;
};

struct WindowSize {
    int width, height;
};

// The ring round a hovered peg's foot (in board units), the box on its left edge whose colour
// it changes, away from the pointer's arrow, and the least change that counts.
constexpr float kRingRadius = 1.3f;
constexpr int kRingBox = 3;
constexpr int kRingChange = 30;
constexpr int kLooks = 4;

Spot twoPlayersItem(const WindowSize& size) {
    Spot spot;
    if (!openMenuTestWindow(size.width, size.height)) return spot;
    if (mainMenuEnter()) {
        const MenuItem* item = menuItemAt(mainMenuPageMenu(MainMenuPage::main), 1);
        if (item) spot = {item->x + item->width / 2, item->y + item->height / 2};
        mainMenuLeave();
    }
    closeMenuTestWindow();
    return spot;
}

Spot project(const Vec3& point, const WindowSize& size) {
    Vec2 pixel{};
    projectBoardPoint(&point, size.width, size.height, sceneElevation(), sceneAzimuth(), &pixel);
    return {int(pixel.x), int(pixel.y)};
}

Spot pegFootSpot(int32_t peg, const WindowSize& size) {
    return project(pegFoot(peg % 4, peg / 4), size);
}

// The leftmost of four points of the peg's ring, where the pointer's arrow never lies.
Spot ringSpot(int32_t peg, const WindowSize& size) {
    const Vec3 foot = pegFoot(peg % 4, peg / 4);
    Spot left = project(foot, size);
    for (Vec3 side : {Vec3{kRingRadius, 0, 0}, Vec3{-kRingRadius, 0, 0}, Vec3{0, 0, kRingRadius},
                      Vec3{0, 0, -kRingRadius}}) {
        const Spot on = project({foot.x + side.x, 0, foot.z + side.z}, size);
        if (on.x < left.x) left = on;
    }
    return left;
}

int colourChange(const AverageColour& a, const AverageColour& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class PegsInReach : public ::testing::TestWithParam<WindowSize> {};

TEST_P(PegsInReach, ThePointerOnEveryPegsFootLightsItsRing) {
    const WindowSize size = GetParam();
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    const Spot twoPlayers = twoPlayersItem(size);
    ASSERT_GT(twoPlayers.x, 0) << "no main menu at " << name;

    PlayedGame game;
    game.directory().writeData("settings.cfg",
                               settingsText({"windowWidth = " + std::to_string(size.width),
                                             "windowHeight = " + std::to_string(size.height)}));
    game.directory().writeData("pimbo.prefs", "autohelp = 100\n");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitUntilLit(0, 0, size.width, size.height, 10)) << "no intro";
    game.movePointer(4, size.height - 4);
    game.key("Escape");
    ASSERT_TRUE(game.waitUntilLit(0, 0, size.width, size.height / 4, 10)) << "no menu";
    pause(1.5);  // the fade-in
    game.click(twoPlayers.x, twoPlayers.y);
    pause(3.0);                            // into the game
    game.movePointer(4, size.height - 4);  // off the board
    pause(0.5);
    const std::string without = game.screenshot("e2e_peg_view_" + name);
    ASSERT_FALSE(without.empty());
    for (int32_t peg = 0; peg < 16; peg++) {
        const Spot at = pegFootSpot(peg, size);
        game.movePointer(at.x, at.y);
        const Spot ring = ringSpot(peg, size);
        const int x = ring.x - kRingBox, y = ring.y - kRingBox;
        const AverageColour before = averageColour(without, x, y, 2 * kRingBox, 2 * kRingBox);
        // A busy display may show the pointer's move a few frames late: look again, a bounded
        // number of times.
        int change = 0;
        for (int look = 0; look < kLooks && change < kRingChange; look++) {
            pause(0.4);
            const std::string with =
                game.screenshot("e2e_peg_view_" + name + "_peg" + std::to_string(peg));
            change = colourChange(before, averageColour(with, x, y, 2 * kRingBox, 2 * kRingBox));
        }
        EXPECT_GE(change, kRingChange)
            << "no ring round peg " << peg << " at " << at.x << ", " << at.y << " in " << name;
    }
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(10), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PegsInReach,
                         ::testing::Values(WindowSize{640, 480}, WindowSize{800, 600},
                                           WindowSize{1024, 768}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
