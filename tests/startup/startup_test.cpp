// Start-up and exit of the game program: the exit statuses of the failure cases, and the
// preferences file it writes back.
#include "game_run.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The lines a first run writes, in order.
const std::vector<std::string> firstRunLines = {
    "windowWidth = 640",
    "windowHeight = 480",
    "windowLeft = 0",
    "windowTop = 16",
    "screenDepth = 16",
    "buffers = 3",
    "fullScreen = NO",
    "musicmute = NO",
    "noisemute = NO",
    "musicvolume = 0.600000",
    "noisevolume = 1.000000",
    "autohelp = 0",
    "skin = 0",
    "showthreats = NO",
    "spheremarks = NO",
    "layermap = NO",
    "quickanimations = NO",
    "force800x600 = done",
};

// The lines as the file holds them: each ends in CR LF. Lines starting with a key named
// in `except` are left out.
std::string preferencesFile(const std::vector<std::string>& lines,
                            const std::vector<std::string>& except = {}) {
    std::string file;
    for (const std::string& line : lines) {
        bool left = false;
        for (const std::string& key : except) left = left || line.rfind(key + " ", 0) == 0;
        if (!left) file += line + "\r\n";
    }
    return file;
}

const std::string defaultPreferences = preferencesFile(firstRunLines);

TEST(Startup, FirstRunWritesEveryPreferenceLine) {
    GameDirectory game;
    GameRun run = game.run();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(game.readData("pimbo.prefs"), defaultPreferences);
    // Nothing was printed, so neither output file is left behind.
    EXPECT_FALSE(game.exists("stdout.txt"));
    EXPECT_FALSE(game.exists("stderr.txt"));
}

TEST(Startup, FailuresBeforeTheExitHandlerEndWithStatus10AndWriteNothing) {
    struct Case {
        const char* name;
        bool settingsPresent;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"no settings file", false, {}},
        {"no visit address", true, {"-visitURL"}},
        {"no font for the window width", true, {"-font640"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDirectory game;
        if (c.settingsPresent)
            game.writeData("settings.cfg", settingsText(c.changes));
        else
            game.removeData("settings.cfg");
        GameRun run = game.run();
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitStatus, 10);
        EXPECT_FALSE(game.exists("Data/pimbo.prefs"));
    }
}

TEST(Startup, ASubsystemThatCannotStartEndsWithStatus10AndStillSavesThePreferences) {
    // No video driver: the window cannot open. The exit handler is registered by then.
    GameDirectory game;
    GameRun run = game.run({"SDL_VIDEODRIVER=no-such-driver"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 10);
    EXPECT_EQ(game.readData("pimbo.prefs"), defaultPreferences);
    EXPECT_NE(game.read("stdout.txt"), "");  // the reason stays for the player to read
}

TEST(Startup, FontKeyFollowsTheWindowWidth) {
    // Only the expected key is present: the game starts when it picks that one, and
    // stops with status 10 when it would pick another.
    struct Case {
        int width;
        const char* key;
    };
    const Case cases[] = {{639, "font400"}, {640, "font640"},  {799, "font640"},
                          {800, "font800"}, {1023, "font800"}, {1024, "font1024"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::string width = "windowWidth = " + std::to_string(c.width);
        std::string height = "windowHeight = " + std::to_string(c.width * 3 / 4);
        std::vector<std::string> changes = {width, height};
        for (const char* key : {"font400", "font640", "font800", "font1024"})
            if (std::string(key) != c.key) changes.push_back(std::string("-") + key);
        GameDirectory game;
        game.writeData("settings.cfg", settingsText(changes));
        GameRun run = game.run();
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitStatus, 0);
    }
}

TEST(Startup, PreferredWindowSizeCountsOnlyWithTheMarker) {
    // Settings offer a font only for 800-wide windows: the preferences' width of 800 must be
    // taken for the game to start.
    std::string settings = settingsText({"-font640"});
    for (bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        GameDirectory game;
        game.writeData("settings.cfg", settings);
        std::string prefs = "windowWidth = 800\r\nwindowHeight = 600\r\n";
        if (marker) prefs += "force800x600 = yes please\r\n";
        game.writeData("pimbo.prefs", prefs);
        GameRun run = game.run();
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitStatus, marker ? 0 : 10);
    }
}

TEST(Startup, PreferencesKeepCommentsAndUnknownKeysInPlace) {
    GameDirectory game;
    game.writeData("pimbo.prefs",
                   "; my own notes\n"
                   "skin = 2\n"
                   "favouriteColour = teal\n"
                   "forcelang=english\n");
    GameRun run = game.run();
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitStatus, 0);
    // Keys the player's file already had are rewritten in place; the rest follow in order.
    EXPECT_EQ(game.readData("pimbo.prefs"),
              preferencesFile(
                  {"; my own notes", "skin = 2", "favouriteColour = teal", "forcelang = english"}) +
                  preferencesFile(firstRunLines, {"skin"}));
}

// A stored window size larger than today's desktop (the test's own display is 1280 x 1024)
// opens at the largest offered size that fits; the player's choice stays in the preferences.
TEST(Startup, AStoredSizeTooBigForTheDesktopOpensAtTheLargestThatFitsAndIsKept) {
    GameDirectory game;
    game.writeData("pimbo.prefs",
                   "windowWidth = 1920\r\nwindowHeight = 1080\r\nforce800x600 = done\r\n");
    const std::string geometry = game.path() + "/geometry.txt";
    GameRun run = game.run({}, 60.0,
                           "xdotool search --sync --name '^Orbalon by Kelvane$' "
                           "getwindowgeometry --shell >'" +
                               geometry + "' 2>/dev/null");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    const std::string shape = game.read("geometry.txt");
    EXPECT_NE(shape.find("WIDTH=1280\n"), std::string::npos) << shape;
    EXPECT_NE(shape.find("HEIGHT=960\n"), std::string::npos) << shape;
    const std::string prefs = game.readData("pimbo.prefs");
    EXPECT_NE(prefs.find("windowWidth = 1920\r\n"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("windowHeight = 1080\r\n"), std::string::npos) << prefs;
}

TEST(Startup, KeptSettingsReachThePreferences) {
    // A server address from the settings is written to the preferences; one from the
    // preferences wins over the settings.
    GameDirectory game;
    game.writeData("settings.cfg",
                   settingsText({"serveraddress = board.example", "localport = 4000"}));
    game.writeData("pimbo.prefs", "localport = 5000\n");
    GameRun run = game.run();
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitStatus, 0);
    std::string prefs = game.readData("pimbo.prefs");
    EXPECT_NE(prefs.find("localport = 5000\r\n"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("serveraddress = board.example\r\n"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("distantport"), std::string::npos) << prefs;
}

TEST(Startup, QuittingFromTheBackgroundSavesThePlayersOwnMutes) {
    // Iconified (its window unmapped), the game silences itself and shows both mutes on;
    // closed from there, it must still save the mutes the player had.
    for (const char* mutes : {"NO", "YES"}) {
        SCOPED_TRACE(mutes);
        GameDirectory game;
        game.writeData("pimbo.prefs",
                       std::string("musicmute = NO\r\nnoisemute = ") + mutes + "\r\n");
        GameRun run = game.run({}, 60.0,
                               "xdotool search --sync --name 'Orbalon by Kelvane' windowunmap "
                               ">/dev/null 2>&1; sleep 1");
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitStatus, 0);
        std::string prefs = game.readData("pimbo.prefs");
        EXPECT_NE(prefs.find("musicmute = NO\r\n"), std::string::npos) << prefs;
        EXPECT_NE(prefs.find(std::string("noisemute = ") + mutes + "\r\n"), std::string::npos)
            << prefs;
    }
}

TEST(Startup, ASoundSystemComplainingAboutNoDeviceLeavesNoErrorFile) {
    // Without sound hardware the sound library prints its own complaints; they are not the
    // game's errors, and a remaining stderr.txt would make the launcher report trouble.
    GameDirectory game;
    GameRun run = game.run({"SDL_AUDIODRIVER=alsa"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_FALSE(game.exists("stderr.txt")) << game.read("stderr.txt");
    EXPECT_FALSE(game.exists("stdout.txt")) << game.read("stdout.txt");
}

TEST(Startup, MessagesReachTheTerminalWhenTheOutputFilesCannotBeMade) {
    // A folder in the way of each output file (a read-only start directory does the same
    // to a player who is not root): the reason of a failed start must still be seen.
    GameDirectory game;
    ASSERT_EQ(mkdir((game.path() + "/stdout.txt").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((game.path() + "/stderr.txt").c_str(), 0755), 0);
    GameRun run = game.run({"SDL_VIDEODRIVER=no-such-driver"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 10);
    EXPECT_NE(run.terminal, "") << "the reason the window did not open was lost";
    EXPECT_EQ(game.readData("pimbo.prefs"), defaultPreferences);
}

}  // namespace
