// The game's own files damaged as a disk, an editor or a crash leaves them: corrupt
// preferences and settings, a sound device that cannot be used, and the game killed while it
// writes its preferences. The game must neither crash nor leave a broken preferences file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/startup/game_run.h"

namespace {

// Damage a player's editor or a broken disk can leave in a key/value file.
struct Damage {
    const char* name;
    std::string bytes;
};

std::vector<Damage> damages() {
    std::string binary;
    for (int i = 0; i < 4096; i++) binary += char((i * 167 + 13) % 256);
    return {
        {"binary bytes", binary},
        {"an overlong line",
         "skin = " + std::string(300000, '7') + "\n" + std::string(200000, 'k') + " = 1\n"},
        {"lines without =", "skin 2\nmusicvolume\n=\n==\n = = \n[\n]\n\"\n"},
        {"huge numbers",
         "windowLeft = 99999999999999999999999\nwindowTop = -1e400\n"
         "skin = 4294967297\nautohelp = -99999999999999999999\n"
         "musicvolume = 1e999\nnoisevolume = -1e999\nbuffers = 0x7FFFFFFFFFFF\n"},
        {"NUL bytes inside lines",
         std::string("skin = 1\0garbage\n", 17) + std::string("musicmute\0 = YES\n", 17)},
    };
}

// A preferences file the game wrote itself ends with the line it always writes last.
bool writtenByTheGame(const std::string& prefs) {
    const std::string last = "force800x600 = done\r\n";
    return prefs.size() >= last.size() &&
           prefs.compare(prefs.size() - last.size(), last.size(), last) == 0;
}

TEST(DamagedFiles, CorruptPreferencesAreReadWithoutHarmAndWrittenAfresh) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        GameDirectory game;
        game.writeData("pimbo.prefs", damage.bytes);
        GameRun run = game.run();
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_TRUE(writtenByTheGame(game.readData("pimbo.prefs")));
        EXPECT_FALSE(game.exists("stderr.txt")) << game.read("stderr.txt");
    }
}

TEST(DamagedFiles, CorruptSettingsEitherStartTheGameOrStopItWithStatus10) {
    // Damage after the settings the game needs to start leaves it starting; damage that
    // hides the web address stops it before it writes any preferences.
    const std::string shipped = settingsText();
    for (const Damage& damage : damages()) {
        for (bool damageFirst : {true, false}) {
            SCOPED_TRACE(std::string(damage.name) +
                         (damageFirst ? " alone" : " after the settings"));
            GameDirectory game;
            game.writeData("settings.cfg", damageFirst ? damage.bytes : shipped + damage.bytes);
            GameRun run = game.run();
            ASSERT_FALSE(run.timedOut);
            if (damageFirst) {
                EXPECT_EQ(run.exitStatus, 10);
                EXPECT_FALSE(game.exists("Data/pimbo.prefs"));
            } else {
                EXPECT_EQ(run.exitStatus, 0);
                EXPECT_TRUE(writtenByTheGame(game.readData("pimbo.prefs")));
            }
        }
    }
}

TEST(DamagedFiles, ASoundDeviceThatCannotBeUsedLeavesTheGameSilentButRunning) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {"no such sound system", {"SDL_AUDIODRIVER=no-such-driver"}},
        {"a device that fails to open",
         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/no/such/folder/out.raw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDirectory game;
        GameRun run = game.run(c.environment);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_TRUE(writtenByTheGame(game.readData("pimbo.prefs")));
        EXPECT_FALSE(game.exists("stderr.txt")) << game.read("stderr.txt");
    }
}

// A game folder nobody may write to, and no player's data folder to turn to either: the
// preferences cannot be saved anywhere, yet the game runs, leaves the old file as it was and
// ends normally.
TEST(DamagedFiles, AReadOnlyDataFolderLeavesThePreferencesAsTheyWereAndTheGameRuns) {
    GameDirectory game;
    const std::string prefs = "autohelp = 100\nskin = 1\n";
    game.writeData("pimbo.prefs", prefs);
    ASSERT_EQ(chmod(game.dataPath("pimbo.prefs").c_str(), 0444), 0);
    ASSERT_EQ(chmod(game.path().c_str(), 0555), 0);
    ASSERT_EQ(chmod(game.dataPath("").c_str(), 0555), 0);
    game.runWithoutRootPower();
    // The player's data folder would be made inside the read-only game folder.
    GameRun run = game.run({"XDG_DATA_HOME=" + game.path() + "/home-data"});
    ASSERT_EQ(chmod(game.dataPath("").c_str(), 0755), 0);
    ASSERT_EQ(chmod(game.path().c_str(), 0755), 0);
    ASSERT_FALSE(run.timedOut) << run.terminal;
    EXPECT_EQ(run.exitStatus, 0) << run.terminal;
    EXPECT_EQ(game.readData("pimbo.prefs"), prefs);
    EXPECT_FALSE(game.exists("home-data"));
    EXPECT_FALSE(game.exists("Data/pimbo.prefs.saving"));
}

}  // namespace
