// Every peg within the pointer's reach in the built game under Xvfb, at every window size the
// preferences offer: in a game for two, a click on the middle of each peg's foot (where the
// board scene's own projection puts it at the start camera) drops a sphere on that very peg,
// which the game's own record of the moves shows. A peg under the in-game menu takes no
// sphere: the menu takes the pointer there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen.h"
#include "game/game_screen_parts.h"
#include "scene/mesh.h"
#include "screens/main_menu.h"
#include "tests/e2e/peg_spots.h"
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

// Where the menus put their items at one window size, learnt from the game's own layouts.
struct MenuSpots {
    Spot twoPlayers;      // the main menu
    Spot atThisComputer;  // the two players' page
    Spot quitGame;        // the in-game menu
};

constexpr int32_t kTwoPlayersItem = 1;
constexpr int32_t kAtThisComputerItem = 1;
constexpr int32_t kQuitGameItem = 6;

// Every peg once, players alternating from player 1, who gets the pegs whose rows read
// 1 1 2 2, 2 2 1 1, 1 1 2 2, 2 2 1 1: no line of four forms on the bottom level, so the
// game lasts all sixteen drops.
constexpr int32_t kClickOrder[16] = {0, 2, 1, 3, 6, 4, 7, 5, 8, 10, 9, 11, 14, 12, 15, 13};

// How long a sphere may take to let the board take the next drop: the falls start three
// seconds apart, and a busy machine's slow frames stretch that several times.
constexpr double kReadySeconds = 30.0;

Spot centreOf(const MenuItem* item) {
    return item ? Spot{item->x + item->width / 2, item->y + item->height / 2} : Spot{};
}

MenuSpots menuSpots(const WindowSize& size) {
    MenuSpots spots;
    if (!openMenuTestWindow(size.width, size.height)) return spots;
    if (mainMenuEnter()) {
        spots.twoPlayers =
            centreOf(menuItemAt(mainMenuPageMenu(MainMenuPage::main), kTwoPlayersItem));
        spots.atThisComputer =
            centreOf(menuItemAt(mainMenuPageMenu(MainMenuPage::twoPlayers), kAtThisComputerItem));
        mainMenuLeave();
    }
    if (initMeshList()) {
        setupGame(1, 0);
        if (gameScreenEnter()) {
            spots.quitGame = centreOf(menuItemAt(gameScreenState().inGame, kQuitGameItem));
            gameScreenLeave();
        }
        releaseAllMeshes();
    }
    closeMenuTestWindow();
    return spots;
}

Spot pegFootSpot(int32_t peg, const WindowSize& size) {
    const PixelBox at = boardPointBox(pegFoot(peg % 4, peg / 4), size.width, size.height, 0);
    return {at.x, at.y};
}

class PegsInReach : public ::testing::TestWithParam<WindowSize> {
protected:
    // Waits until the board takes a drop on the peg under the pointer: its ring shows. False
    // when it never shows.
    bool waitForRing(int32_t peg, const AverageColour& without) {
        const PixelBox box = pegRingBox(peg, GetParam().width, GetParam().height);
        return game.waitUntilShows(
            box.x, box.y, box.width, box.height,
            [&](const AverageColour& now) {
                return colourDistance(without, now) >= kPegRingChange;
            },
            kReadySeconds);
    }

    PlayedGame game;
    std::string name = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
};

TEST_P(PegsInReach, AClickOnEveryPegsFootDropsOnThatPeg) {
    const WindowSize size = GetParam();
    const MenuSpots spots = menuSpots(size);
    ASSERT_GT(spots.twoPlayers.x, 0) << "no main menu at " << name;
    ASSERT_GT(spots.quitGame.x, 0) << "no in-game menu at " << name;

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
    game.click(spots.twoPlayers.x, spots.twoPlayers.y);
    pause(0.5);
    game.click(spots.atThisComputer.x, spots.atThisComputer.y);
    game.movePointer(4, size.height - 4);  // off the board
    pause(3.0);                            // out of the menu and into the game
    const std::string without = game.screenshot("e2e_peg_view_" + name);
    ASSERT_FALSE(without.empty());

    std::string clicked;
    for (int32_t peg : kClickOrder) {
        const Spot at = pegFootSpot(peg, size);
        game.movePointer(at.x, at.y);
        const PixelBox box = pegRingBox(peg, size.width, size.height);
        if (!waitForRing(peg, averageColour(without, box.x, box.y, box.width, box.height))) {
            // A click there would act on whatever hides the peg.
            ADD_FAILURE() << "peg " << peg << " at " << at.x << ", " << at.y << " in " << name
                          << " takes no drop";
            continue;
        }
        game.click(at.x, at.y);
        clicked += char('a' + peg);
    }
    game.screenshot("e2e_peg_view_" + name + "_full");
    game.click(spots.quitGame.x, spots.quitGame.y);
    // The pointer stays put: moved over no item, it would take the question's selection away.
    game.key("Up");
    game.key("Return");  // "yes", and the game goes into the records
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(10), 0);

    const std::vector<std::string> record = lastRecord(game.directory().readData("records.txt"));
    ASSERT_EQ(record.size(), 7u) << "no game recorded in " << name;
    EXPECT_EQ(record[1], "2p");
    EXPECT_EQ(record[4], "acbdgehfikjlompn") << "every peg once, in the order clicked, in " << name;
    EXPECT_EQ(record[4], clicked) << "the pegs the board took, in " << name;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PegsInReach,
                         ::testing::Values(WindowSize{640, 480}, WindowSize{800, 600},
                                           WindowSize{1024, 768}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
