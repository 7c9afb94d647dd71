// The game killed outright while it ends and writes its preferences: whatever the moment,
// the preferences file is afterwards the player's old one or the complete new one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/e2e/played_game.h"

namespace {

// The player's file before the run: the game rewrites every value of it, so a file that is
// neither this one nor the one a whole run writes was cut or mixed.
const std::string oldPreferences =
    "; kept by the player\r\nautohelp = 100\r\nskin = 1\r\nmusicvolume = 0.25\r\n";

TEST(KilledWhileSaving, ThePreferencesAreEitherTheOldOrTheNewFile) {
    std::string newPreferences;
    {
        PlayedGame whole;
        whole.directory().writeData("pimbo.prefs", oldPreferences);
        ASSERT_TRUE(whole.start());
        whole.closeWindow();
        ASSERT_EQ(whole.waitForExit(15), 0);
        newPreferences = whole.directory().readData("pimbo.prefs");
        ASSERT_NE(newPreferences, oldPreferences);
    }
    // The kill falls anywhere from the close request to a little after a normal end.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> killAfterMs(0, 400);
    int oldSeen = 0, newSeen = 0;
    for (int i = 0; i < 40; i++) {
        SCOPED_TRACE(i);
        PlayedGame game;
        game.directory().writeData("pimbo.prefs", oldPreferences);
        ASSERT_TRUE(game.start());
        game.closeWindow();
        pause(killAfterMs(random) / 1000.0);
        game.kill();
        const std::string after = game.directory().readData("pimbo.prefs");
        EXPECT_TRUE(after == oldPreferences || after == newPreferences) << after;
        oldSeen += after == oldPreferences;
        newSeen += after == newPreferences;
    }
    // Both ends are reached, or the kills all fell on one side of the save.
    std::printf("killed before the save %d times, after it %d times\n", oldSeen, newSeen);
}

}  // namespace
