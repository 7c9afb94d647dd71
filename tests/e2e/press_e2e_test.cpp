// Clicks of every length in the built game under Xvfb, on slow frames (a fifth of a second
// apart, so the short presses come and go between two frames): a main menu item, a peg, the
// first-time help's OK, "Quit game" and its question, and the main menu's "Quit". Each click
// acts exactly once, which the game's own record of the moves and its exit show: a click lost
// or taken twice, a question that answers itself or lets a click through to the board, and a
// message that no longer closes with its keys all leave a different record or no exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_table.h"
#include "game/game_screen.h"
#include "game/game_screen_parts.h"
#include "scene/mesh.h"
#include "screens/main_menu.h"
#include "tests/e2e/peg_spots.h"
#include "tests/e2e/played_game.h"
#include "tests/main_menu/menu_window.h"
#include "ui/menu.h"
#include "ui/request.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Spot {
    int x = 0, y = 0;
};

Spot centreOf(const MenuItem* item) {
    return item ? Spot{item->x + item->width / 2, item->y + item->height / 2} : Spot{};
}

// Where things land at 640 x 480, learnt from the game's own layouts with its data and texts.
struct PressSpots {
    Spot twoPlayers, quit;  // the main menu
    Spot atThisComputer;    // the two players' page
    Spot quitGame, help;    // the in-game menu
    Spot helpOk;            // the OK of the first help after a drop
    Spot pegs[16];
};
PressSpots spots;

// The in-game menu's items, by position.
constexpr int32_t kQuitGameItem = 6;
constexpr int32_t kHelpItem = 7;
// The pegs clicked: the person's two drops and the one tried while a question is shown.
constexpr int32_t kFirstPeg = 5, kSecondPeg = 10, kPegDuringQuestion = 9;

class PressLengths : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openMenuTestWindow(kWidth, kHeight));
        ASSERT_TRUE(mainMenuEnter());
        spots.twoPlayers = centreOf(menuItemAt(mainMenuPageMenu(MainMenuPage::main), 1));
        spots.atThisComputer = centreOf(menuItemAt(mainMenuPageMenu(MainMenuPage::twoPlayers), 1));
        spots.quit =
            centreOf(menuItemAt(mainMenuPageMenu(MainMenuPage::main), mainMenuQuitIndex()));
        mainMenuLeave();
        ASSERT_TRUE(initMeshList());
        setupGame(1, 0);
        ASSERT_TRUE(gameScreenEnter());
        spots.quitGame = centreOf(menuItemAt(gameScreenState().inGame, kQuitGameItem));
        spots.help = centreOf(menuItemAt(gameScreenState().inGame, kHelpItem));
        gameScreenLeave();
        releaseAllMeshes();
        Menu* message = requestBuildMenu(getText("helptext3"), getText("ok"));
        ASSERT_NE(message, nullptr);
        spots.helpOk = centreOf(menuItemAt(message, menuItemCount(message) - 1));
        menuDestroy(message);
        findPegSpots(kWidth, kHeight, spots.pegs);
        closeMenuTestWindow();
    }

    // The pointer moves there and rests, then the button goes down for the press's length.
    void clickFor(const Spot& at) {
        game.movePointer(at.x, at.y);
        pause(0.5);
        const double seconds = GetParam() / 1000.0;
        game.pressButton();
        pause(seconds);
        game.releaseButton();
        pause(1.0);
    }

    PlayedGame game;
};

TEST_P(PressLengths, EveryClickActsExactlyOnce) {
    // The first help after a drop is the only one: it comes three seconds after the first drop.
    game.directory().writeData("settings.cfg", settingsText({"delayms = 200"}));
    game.directory().writeData("pimbo.prefs", "autohelp = 1\n");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitUntilLit(0, 200, kWidth, 80, 10)) << "no intro";
    game.movePointer(4, 4);
    game.key("Escape");
    ASSERT_TRUE(game.waitUntilLit(0, 0, kWidth, 100, 10)) << "no menu";
    pause(1.5);  // the fade-in

    clickFor(spots.twoPlayers);
    pause(0.5);
    clickFor(spots.atThisComputer);
    pause(3.0);  // out of the menu and into the game
    clickFor(spots.pegs[kFirstPeg]);
    pause(5.0);  // the sphere lands and the help comes
    game.screenshot("e2e_press_" + std::to_string(GetParam()) + "ms_help");
    clickFor(spots.helpOk);

    // The help's own messages close with their keys after all these clicks.
    clickFor(spots.help);
    game.key("Return");
    game.key("space");

    clickFor(spots.quitGame);
    pause(1.5);  // a question that answered itself would be leaving the game by now
    game.screenshot("e2e_press_" + std::to_string(GetParam()) + "ms_question");
    clickFor(spots.pegs[kPegDuringQuestion]);
    game.movePointer(4, 4);
    game.key("Escape");  // "no"
    clickFor(spots.pegs[kSecondPeg]);
    pause(2.0);
    clickFor(spots.quitGame);
    // The pointer stays put: moved over no item, it would take the question's selection away.
    game.key("Up");
    game.key("Return");  // "yes"
    pause(3.0);          // back in the menu
    game.screenshot("e2e_press_" + std::to_string(GetParam()) + "ms_menu_again");
    clickFor(spots.quit);
    ASSERT_EQ(game.waitForExit(10), 0) << "the main menu's quit did not act";

    const std::vector<std::string> record = lastRecord(game.directory().readData("records.txt"));
    ASSERT_EQ(record.size(), 7u) << "no game recorded";
    EXPECT_EQ(record[1], "2p");
    EXPECT_EQ(record[4], "fk") << "pegs 5 and 10, each once, and nothing else";
    EXPECT_EQ(record[5], "quit");
}

// A quick tap, presses shorter and longer than a frame, and a firm press over several frames.
INSTANTIATE_TEST_SUITE_P(Milliseconds, PressLengths, ::testing::Values(10, 40, 120, 300),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

}  // namespace
