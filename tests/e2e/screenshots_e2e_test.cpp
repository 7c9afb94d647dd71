// Every screen of the game in every skin, photographed at 1024 x 768 as a player meets it:
// the intro, the menu's pages, a game for two with the pointer on a peg, the game under way,
// a won line seen from the start camera, from low down and from straight above, and the
// question that leaves it. The pictures are kept under <build>/test-artifacts/screenshots/
// <skin>/<screen>.png for people to look at; the test checks that each one shows a lit
// window of that size and that the skins look different on every screen they dress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "game/board_scene.h"
#include "screens/main_menu.h"
#include "shell/settings.h"
#include "tests/e2e/peg_spots.h"
#include "tests/e2e/played_game.h"
#include "tests/main_menu/menu_window.h"
#include "ui/menu.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

struct Spot {
    int x = 0, y = 0;
};

// Where the menu's items and the pegs land at 1024 x 768, learnt from the menu's own layout
// and the board's picking in a window of that size.
struct Spots {
    Spot onePlayer, twoPlayers, options, credits;
    Spot atThisComputer;  // the two players' page
    Spot changeSkin;
    Spot pegs[16];  // the middle of each peg's square, seen from the start camera
};
Spots spots;

Spot centreOf(MainMenuPage page, int32_t index) {
    const MenuItem* item = menuItemAt(mainMenuPageMenu(page), index);
    if (!item) return {};
    return {item->x + item->width / 2, item->y + item->height / 2};
}

struct Skin {
    int index;
    const char* name;
};
const Skin kSkins[] = {{0, "garden"}, {1, "winter"}, {2, "plain"}, {3, "contrast"}};

// Screens that carry the skin's own backgrounds, board and spheres.
const char* const kDressedScreens[] = {"menu", "game_start", "game_turn", "game_won"};

// A drag with the right button: the board turns by about a degree a pixel, and up tilts
// it down towards the table.
void turnBoard(int dx, int dy) {
    const std::string command = "xdotool mousedown 3 sleep 0.2 mousemove_relative -- " +
                                std::to_string(dx) + " " + std::to_string(dy) +
                                " sleep 0.3 mouseup 3 >/dev/null 2>&1";
    [[maybe_unused]] int ignored = std::system(command.c_str());
    pause(1.5);  // the board drifts on briefly
}

// A press held long enough for a loaded machine's slowest frames, which can last longer than
// a person's quick click.
void firmClick(PlayedGame& game, const Spot& at) {
    game.movePointer(at.x, at.y);
    pause(0.3);
    [[maybe_unused]] int ignored =
        std::system("xdotool mousedown 1 sleep 0.8 mouseup 1 >/dev/null 2>&1");
    pause(1.2);
}

void firmKey(const char* name) {
    const std::string k = name;
    [[maybe_unused]] int ignored = std::system(
        ("xdotool keydown " + k + " sleep 0.8 keyup " + k + " >/dev/null 2>&1").c_str());
    pause(1.2);
}

class Screenshots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openMenuTestWindow(kWidth, kHeight));
        // The shipped settings name a 640-pixel window; the game's preferences below choose
        // 1024, and with it the font the items are sized in.
        appSettings.windowWidth = kWidth;
        appSettings.windowHeight = kHeight;
        ASSERT_TRUE(loadFontSetting());
        ASSERT_TRUE(mainMenuEnter());
        spots.onePlayer = centreOf(MainMenuPage::main, 0);
        spots.twoPlayers = centreOf(MainMenuPage::main, 1);
        spots.atThisComputer = centreOf(MainMenuPage::twoPlayers, 1);
        spots.options = centreOf(MainMenuPage::main, 2);
        spots.credits = centreOf(MainMenuPage::main, 4);
        spots.changeSkin = centreOf(MainMenuPage::options, 2);
        mainMenuLeave();
        closeMenuTestWindow();
        findPegSpots(kWidth, kHeight, spots.pegs);
    }

    // Photographs one screen; the shot must exist, be the window's size and not be black.
    void shoot(PlayedGame& game, const Skin& skin, const char* screen) {
        const std::string folder = std::string(ORBALON_ARTIFACT_DIR) + "/" + skin.name;
        std::filesystem::create_directories(folder);
        const std::string path = game.screenshot(std::string(skin.name) + "/" + screen);
        ASSERT_FALSE(path.empty()) << skin.name << " " << screen;
        EXPECT_EQ(pictureSize(path), "1024x768") << path;
        const AverageColour colour = averageColour(path);
        EXPECT_FALSE(colour.black()) << path;
        colours[skin.name][screen] = colour;
    }

    void photographMenus(PlayedGame& game, const Skin& skin) {
        shoot(game, skin, "menu");
        firmClick(game, spots.onePlayer);
        shoot(game, skin, "menu_level");
        firmKey("Escape");
        firmClick(game, spots.options);
        shoot(game, skin, "menu_options");
        firmClick(game, spots.changeSkin);
        shoot(game, skin, "menu_skins");
        firmKey("Escape");
        firmKey("Escape");
        firmClick(game, spots.credits);
        pause(2.0);  // the names scroll in
        shoot(game, skin, "menu_credits");
        firmKey("Escape");
    }

    // Player 1 takes the first row of the ground floor while player 2 builds beside it. A
    // person may drop only once the sphere before has landed.
    void drop(PlayedGame& game, int peg) {
        firmClick(game, spots.pegs[peg]);
        pause(2.8);
    }

    void photographGame(PlayedGame& game, const Skin& skin) {
        firmClick(game, spots.twoPlayers);
        pause(0.5);
        firmClick(game, spots.atThisComputer);
        pause(1.5);
        game.movePointer(spots.pegs[5].x, spots.pegs[5].y);
        pause(0.8);
        shoot(game, skin, "game_start");
        for (int peg : {0, 4, 1, 5, 2}) drop(game, peg);
        game.movePointer(spots.pegs[6].x, spots.pegs[6].y);
        pause(3.0);  // the last sphere bounces to rest
        shoot(game, skin, "game_turn");
        drop(game, 6);
        drop(game, 3);
        drop(game, 3);  // harmless once the line is won: the board then takes no sphere
        game.movePointer(kWidth / 2, kHeight - 8);
        pause(3.0);
        shoot(game, skin, "game_won");
        turnBoard(0, -40);
        shoot(game, skin, "game_low_angle");
        turnBoard(0, 100);
        shoot(game, skin, "game_top_view");
        firmKey("Escape");  // asks whether to leave the game
        shoot(game, skin, "game_leave_question");
    }

    std::map<std::string, std::map<std::string, AverageColour>> colours;
};

// ORBALON_SCREENSHOT_SKIN=<name> photographs that skin alone, to look again at one skin.
bool wanted(const Skin& skin) {
    const char* only = std::getenv("ORBALON_SCREENSHOT_SKIN");
    return !only || std::string(only) == skin.name;
}

TEST_F(Screenshots, EveryScreenOfEverySkinIsPhotographedAndTheSkinsLookApart) {
    for (const Skin& skin : kSkins) {
        if (!wanted(skin)) continue;
        PlayedGame game;
        game.directory().writeData("pimbo.prefs",
                                   "windowWidth = 1024\nwindowHeight = 768\n"
                                   "force800x600 = done\nautohelp = 100\nskin = " +
                                       std::to_string(skin.index) + "\n");
        ASSERT_TRUE(game.start()) << skin.name;
        ASSERT_TRUE(game.waitUntilLit(0, 0, kWidth, kHeight, 20)) << skin.name << ": no intro";
        pause(1.0);
        shoot(game, skin, "intro");
        game.movePointer(4, 4);  // over no item; the keys follow the pointer
        firmKey("Escape");
        ASSERT_TRUE(game.waitUntilLit(0, 0, kWidth, 160, 10)) << skin.name << ": no menu";
        pause(1.5);  // the fade-in
        photographMenus(game, skin);
        photographGame(game, skin);
        ASSERT_TRUE(game.running()) << skin.name;
        game.closeWindow();
        EXPECT_EQ(game.waitForExit(15), 0) << skin.name;
    }
    std::filesystem::remove(std::string(ORBALON_ARTIFACT_DIR) + "/waiting.png");
    if (std::getenv("ORBALON_SCREENSHOT_SKIN")) return;  // nothing to compare with
    for (const char* screen : kDressedScreens)
        for (size_t a = 0; a < std::size(kSkins); a++)
            for (size_t b = a + 1; b < std::size(kSkins); b++)
                EXPECT_GT(colourDistance(colours[kSkins[a].name][screen],
                                         colours[kSkins[b].name][screen]),
                          30)
                    << screen << ": " << kSkins[a].name << " and " << kSkins[b].name
                    << " look alike";
}

}  // namespace
