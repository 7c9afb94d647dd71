// A whole game against the computer played without touching the mouse, in the built game under
// Xvfb at 1024 x 768: the menu walked with Return, the marker moved with the arrow keys, hints
// asked with H and the hinted pegs dropped on with Return, until the game ends. The game's
// record then names the person as the winner and counts the hints. Screenshots go to
// <build>/test-artifacts/e2e.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/played_game.h"

namespace {

TEST(KeyboardEndToEnd, AGameAgainstTheComputerIsWonByKeyboardAlone) {
    PlayedGame game;
    game.directory().writeData("settings.cfg",
                               settingsText({"windowWidth = 1024", "windowHeight = 768"}));
    game.directory().writeData("pimbo.prefs", "autohelp = 100\n");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitUntilLit(0, 300, 1024, 150, 10)) << "no intro";
    // The keys follow the pointer on a display without a window manager: it rests in a
    // corner, over no menu, and never moves again.
    game.movePointer(2, 2);
    game.key("Escape");
    ASSERT_TRUE(game.waitUntilLit(0, 0, 1024, 150, 10)) << "no menu";
    pause(1.0);          // the fade-in
    game.key("Return");  // "one player": the level page
    game.key("Return");  // the first level
    pause(2.5);
    game.key("Up");  // the marker appears where the keys are
    game.screenshot("e2e_keyboard_marker");
    std::vector<std::string> record;
    for (int turn = 0; turn < 60 && record.empty(); turn++) {
        game.key("h");
        pause(1.0);  // the master's tenth of a second, on a busy machine
        if (turn == 0) game.screenshot("e2e_keyboard_hint");
        game.key("Return");  // refused while a sphere is still on its way down
        pause(3.0);
        record = lastRecord(game.directory().readData("records.txt"));
    }
    pause(1.5);  // the banner slides in
    game.screenshot("e2e_keyboard_won");
    ASSERT_EQ(record.size(), 7u) << "the game did not end";
    EXPECT_EQ(record[1], "1p");
    EXPECT_EQ(record[2], "0") << "the first level";
    EXPECT_EQ(record[5], "win1") << "the person did not win";
    EXPECT_GT(std::stoi(record[6]), 0) << "the hints were not counted";
    ASSERT_TRUE(game.running());
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(10), 0);
}

}  // namespace
