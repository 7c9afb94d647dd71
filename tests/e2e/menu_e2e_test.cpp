// The whole game as a player meets it: the intro ending on a click that must not open the
// menu item under the pointer, the menu's pages walked with keys and Escape, a game begun
// and left, full screen, every skin and both volume sliders, the web site (or the manual in
// the game's language) opened without waiting, the window closed on each screen, and the
// preferences left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/board_scene.h"
#include "screens/main_menu.h"
#include "tests/e2e/peg_spots.h"
#include "tests/e2e/played_game.h"
#include "tests/main_menu/menu_window.h"
#include "tests/support/scratch_dir.h"
#include "ui/menu.h"

namespace {

struct Spot {
    int x = 0, y = 0;
};

// Where the menu's items land at 640 x 480, learnt from the menu's own layout in a window of
// that size with the same data and texts as the game's.
struct MenuSpots {
    Spot quit;
    Spot musicSlider;  // the slider's top-left corner
    Spot soundSlider;
    Spot pegs[16];  // the middle of each peg's square on the board, seen from the start camera
};
MenuSpots spots;

Spot centreOf(MainMenuPage page, int32_t index) {
    const MenuItem* item = menuItemAt(mainMenuPageMenu(page), index);
    if (!item) return {};
    return {item->x + item->width / 2, item->y + item->height / 2};
}

Spot cornerOf(MainMenuPage page, int32_t index) {
    const MenuItem* item = menuItemAt(mainMenuPageMenu(page), index);
    if (!item) return {};
    return {item->x, item->y};
}

// The value of a preference line "key = value", or "" without one.
std::string preference(const std::string& prefs, const std::string& key) {
    const size_t at = prefs.find(key + " = ");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 3;
    return prefs.substr(start, prefs.find_first_of("\r\n", start) - start);
}

class MenuEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openMenuTestWindow(640, 480));
        ASSERT_TRUE(mainMenuEnter());
        spots.quit = centreOf(MainMenuPage::main, mainMenuQuitIndex());
        spots.musicSlider = cornerOf(MainMenuPage::options, 4);
        spots.soundSlider = cornerOf(MainMenuPage::options, 6);
        mainMenuLeave();
        findPegSpots(640, 480, spots.pegs);
        closeMenuTestWindow();
    }

    // Started, past the intro with Escape, and the menu faded in. The game's first-time help
    // is marked as seen, so no message interrupts the games; morePreferences are lines added
    // to the preferences.
    static void startInTheMenu(PlayedGame& played, const std::vector<std::string>& environment,
                               const std::string& morePreferences = "") {
        played.directory().writeData("pimbo.prefs", "autohelp = 100\n" + morePreferences);
        ASSERT_TRUE(played.start(environment));
        ASSERT_TRUE(played.waitUntilLit(0, 200, 640, 80, 10)) << "no intro";
        played.movePointer(4, 4);  // over no item; the keys follow the pointer
        played.key("Escape");
        ASSERT_TRUE(played.waitUntilLit(0, 0, 640, 100, 10)) << "no menu";
        pause(1.0);  // the fade-in
    }
    void startInTheMenu(const std::vector<std::string>& environment = {}) {
        startInTheMenu(game, environment);
    }

    PlayedGame game;
};

TEST_F(MenuEndToEnd, TheClickThatEndsTheIntroOpensNothingAndQuitEndsTheGame) {
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitUntilLit(0, 200, 640, 80, 10)) << "no intro";
    pause(0.5);
    const std::string intro = game.screenshot("e2e_intro");
    EXPECT_FALSE(averageColour(intro, 0, 200, 640, 80).black()) << "the sky band is dark";
    EXPECT_TRUE(averageColour(intro, 0, 0, 640, 180).black()) << "above the band is lit";
    // The button goes down where "quit" will show, and stays down into the menu.
    game.movePointer(spots.quit.x, spots.quit.y);
    pause(0.2);
    game.pressButton();
    pause(2.0);
    ASSERT_TRUE(game.running()) << "the click that ended the intro quit the game";
    const std::string menu = game.screenshot("e2e_menu_after_click");
    EXPECT_FALSE(averageColour(menu).black());
    game.releaseButton();
    pause(1.0);
    ASSERT_TRUE(game.running()) << "letting go of the button quit the game";
    // A new click on the same spot is a real one: it quits.
    game.click(spots.quit.x, spots.quit.y);
    EXPECT_EQ(game.waitForExit(10), 0);
}

// Escape goes back one page from the level page, and quits from the main page.
TEST_F(MenuEndToEnd, EscapeGoesBackFromTheLevelPageAndQuitsFromTheMainPage) {
    startInTheMenu();
    game.key("Return");  // "one player": the level page
    pause(0.3);
    game.screenshot("e2e_level_page");
    game.key("Escape");
    pause(0.3);
    ASSERT_TRUE(game.running());
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(10), 0);
}

TEST_F(MenuEndToEnd, SkinsAndVolumesChangeAtOnceAndStayInThePreferences) {
    startInTheMenu();
    const AverageColour garden = averageColour(game.screenshot("e2e_skin0"), 0, 380, 300, 90);
    game.key("Down");
    game.key("Down");
    game.key("Return");  // "options", where "full screen" is selected
    game.key("Down");
    game.key("Return");  // "change the look"; the garden is selected
    for (const char* shot : {"e2e_skin1", "e2e_skin2", "e2e_skin3"}) {
        game.key("Down");
        game.key("Return");
        pause(0.8);
        const AverageColour now = averageColour(game.screenshot(shot), 0, 380, 300, 90);
        const int difference =
            std::abs(now.r - garden.r) + std::abs(now.g - garden.g) + std::abs(now.b - garden.b);
        EXPECT_GT(difference, 60) << shot << ": the background did not change";
    }
    game.key("Down");
    game.key("Return");  // back to the options
    pause(0.3);
    // The music's mute box, then one step down on the sound bar left of its knob.
    game.click(spots.musicSlider.x + 12, spots.musicSlider.y + 17);
    game.click(spots.soundSlider.x + 40, spots.soundSlider.y + 17);
    game.screenshot("e2e_options_after_sliders");
    game.movePointer(4, 4);
    game.key("Escape");
    pause(0.3);
    game.key("Escape");
    ASSERT_EQ(game.waitForExit(10), 0);
    const std::string prefs = game.directory().readData("pimbo.prefs");
    EXPECT_EQ(preference(prefs, "skin"), "3") << prefs;
    EXPECT_EQ(preference(prefs, "musicmute"), "YES") << prefs;
    EXPECT_EQ(preference(prefs, "noisemute"), "NO") << prefs;
    EXPECT_EQ(preference(prefs, "noisevolume"), "0.900000") << prefs;
    EXPECT_EQ(preference(prefs, "musicvolume"), "0.600000") << prefs;
}

TEST_F(MenuEndToEnd, FullScreenFromTheOptionsIsKeptInThePreferences) {
    startInTheMenu();
    game.key("Down");
    game.key("Down");
    game.key("Return");  // "options"; "full screen" is selected
    game.key("Return");
    pause(2.0);
    ASSERT_TRUE(game.running()) << "switching to full screen ended the game";
    game.screenshot("e2e_full_screen");
    game.key("Escape");
    pause(0.5);
    game.key("Escape");
    ASSERT_EQ(game.waitForExit(15), 0);
    EXPECT_EQ(preference(game.directory().readData("pimbo.prefs"), "fullScreen"), "YES");
}

// A box of the screenshot round a spot.
AverageColour around(const std::string& shot, const Spot& at) {
    return averageColour(shot, at.x - 12, at.y - 12, 24, 24);
}

TEST_F(MenuEndToEnd, GamesForTwoAndAgainstTheComputerAreBegunPlayedAndLeft) {
#ifndef ORBALON_GAME_SCREEN_REGISTERED
    GTEST_SKIP() << "this build's game program does not put the game screen into its table";
#endif
    startInTheMenu();
    const AverageColour menuSky = averageColour(game.screenshot("e2e_menu"), 0, 0, 640, 100);
    game.key("Down");
    game.key("Return");  // two players
    game.key("Return");  // at this computer
    pause(2.5);
    const std::string before = game.screenshot("e2e_game_two_players");
    EXPECT_FALSE(averageColour(before).black());
    // Player 1 and player 2 drop a sphere each on two corner pegs.
    for (int peg : {0, 15}) {
        game.click(spots.pegs[peg].x, spots.pegs[peg].y);
        pause(1.5);
    }
    // The second sphere waits three seconds behind the first before it falls, then bounces
    // for three more: look once both rest on their pegs.
    pause(4.5);
    const std::string after = game.screenshot("e2e_game_two_spheres");
    for (int peg : {0, 15})
        EXPECT_GT(colourDistance(around(before, spots.pegs[peg]), around(after, spots.pegs[peg])),
                  30)
            << "no sphere on peg " << peg;
    // Escape asks whether to quit the game; "no" is selected, "yes" just above it.
    game.movePointer(4, 4);
    game.key("Escape");
    pause(0.5);
    game.key("Up");
    game.key("Return");
    pause(2.5);
    const AverageColour back = averageColour(game.screenshot("e2e_menu_again"), 0, 0, 640, 100);
    EXPECT_LT(colourDistance(back, menuSky), 30) << "the menu did not come back";
    game.key("Return");  // "one player", selected again on the new visit
    game.key("Return");  // the first level
    pause(2.5);
    EXPECT_FALSE(averageColour(game.screenshot("e2e_game_level0")).black());
    ASSERT_TRUE(game.running());
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(10), 0);
}

// The viewer is started and left to itself: the menu goes on while it runs. It gets the
// settings' address when there is one, else the manual of the game's language beside the data.
TEST_F(MenuEndToEnd, TheWebSiteOpensWithoutWaitingForTheViewer) {
    struct Case {
        const char* name;
        const char* visitURL;       // null: the shipped settings, which leave it empty
        const char* languageLines;  // lines added to the preferences
        const char* opened;         // an address, or the manual's file name in Data/manual
        bool manual;
    };
    const Case cases[] = {
        {"settings_address", "https://orbalon.kelvane.example/", "",
         "https://orbalon.kelvane.example/", false},
        {"english_manual", nullptr, "", "manual-english.html", true},
        {"french_manual", nullptr, "forcelang = francais\n", "manual-francais.html", true},
        {"german_manual", nullptr, "forcelang = Deutsch\n", "manual-deutsch.html", true},
        {"no_manual_in_that_language", nullptr, "forcelang = espanol\n", "manual-english.html",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir tools("orbalon-viewer");
        const std::string record = tools.path("opened.txt");
        writeBytes(tools.path("xdg-open"),
                   "#!/bin/sh\nprintf '%s|' \"$@\" > '" + record + "'\nsleep 20\n");
        chmod(tools.path("xdg-open").c_str(), 0755);
        PlayedGame played;
        if (c.visitURL)
            played.directory().writeData(
                "settings.cfg", settingsText({std::string("visitURL = \"") + c.visitURL + "\""}));
        ASSERT_NO_FATAL_FAILURE(startInTheMenu(
            played, {"PATH=" + tools.root() + ":" + std::getenv("PATH")}, c.languageLines));
        for (const char* key : {"Down", "Down", "Down", "Return"}) played.key(key);  // the item
        pause(1.0);
        const std::string wanted =
            c.manual ? "file://" + played.directory().path() + "/Data/manual/" + c.opened
                     : c.opened;
        EXPECT_EQ(readBytes(record), wanted + "|");
        played.movePointer(4, 4);
        played.key("Escape");
        EXPECT_EQ(played.waitForExit(10), 0) << "the menu waited for the viewer";
    }
}

TEST_F(MenuEndToEnd, ClosingTheWindowEndsTheGameWithStatusZeroOnEveryScreen) {
    struct Case {
        const char* screen;
        bool toMenu, toGame;
        const char* prefs;
        std::vector<const char*> keysInGame = {};  // pressed once the game screen is up
    };
    // A new player's first game opens with the help's first message: the window is closed
    // while that request waits for its answer. A game with a sphere down asks before a new
    // game begins, and Escape asks before the game is left: the window is closed while each
    // question waits.
    const Case cases[] = {
        {"intro", false, false, "autohelp = 100\n"},
        {"menu", true, false, "autohelp = 100\n"},
        {"game", true, true, "autohelp = 100\n"},
        {"help_message", true, true, "autohelp = 0\n"},
        {"new_game_question",
         true,
         true,
         "autohelp = 100\n",
         {"Up", "Return", "Tab", "Down", "Down", "Down", "Return"}},
        {"leave_game_question", true, true, "autohelp = 100\n", {"Up", "Return", "Escape"}}};
    for (const Case& c : cases) {
#ifndef ORBALON_GAME_SCREEN_REGISTERED
        if (c.toGame) continue;  // the game program has no game screen in this build
#endif
        PlayedGame played;
        played.directory().writeData("pimbo.prefs", c.prefs);
        ASSERT_TRUE(played.start()) << c.screen;
        ASSERT_TRUE(played.waitUntilLit(0, 200, 640, 80, 10)) << c.screen;
        played.movePointer(4, 4);
        if (c.toMenu) {
            played.key("Escape");
            ASSERT_TRUE(played.waitUntilLit(0, 0, 640, 100, 10)) << c.screen;
            pause(1.0);
        }
        if (c.toGame) {
            played.key("Down");
            played.key("Return");  // two players
            played.key("Return");  // at this computer
            pause(2.5);
        }
        for (const char* key : c.keysInGame) {
            played.key(key);
            pause(0.3);
        }
        const std::string shot = played.screenshot(std::string("e2e_close_") + c.screen);
        EXPECT_FALSE(averageColour(shot).black()) << c.screen;
        ASSERT_TRUE(played.running()) << c.screen;
        played.closeWindow();
        EXPECT_EQ(played.waitForExit(10), 0) << c.screen;
        const std::string saved = played.directory().readData("pimbo.prefs");
        EXPECT_NE(saved.find("force800x600 = done"), std::string::npos) << c.screen << saved;
    }
}

}  // namespace
