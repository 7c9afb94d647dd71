// Each file of the game's Data folder missing in turn (the sounds and music all at once), and
// one file of each kind replaced by garbage, with the game played from its intro through the menu into a game and closed. A
// file the game cannot do without ends it with status 10 after the critical-failure message
// (in its window, or in the system's message box when even that cannot be drawn); the sounds,
// the music and the language texts only leave it silent or showing keys. It never crashes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <ostream>
#include <dirent.h>
#include <string>
#include <vector>

#include "tests/e2e/played_game.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* criticalText =
    "Critical failure.\nPlease try again after a reboot,\nor reinstall the game.";

enum class Expect {
    runs,            // the walk reaches the game and the close ends it with status 0
    stopsAtStartup,  // status 10 during the start-up, before any screen, without a message
    failsInWindow,   // the critical-failure message in the window, then status 10
    failsInBox,      // the message in the system's box (no font to draw it), then status 10
};

bool endsWith(const std::string& name, const std::string& tail) {
    return name.size() >= tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

bool isSoundOrMusic(const std::string& name) {
    return endsWith(name, ".wav") || endsWith(name, ".ogg");
}

// Files this walk never loads: the other looks' own files (the garden is played, and the
// other looks' files take the same roles through the same readers), the fonts of other window
// sizes (the window is 640 pixels wide), the particle pictures, loaded only when a sphere
// falls or a line is won, the marked spheres, loaded only when the player asks for the marks,
// the desktop's icons and the manual's folder, which the game itself never reads (the
// desktop's viewer opens the manual), and the puzzles, read only by the puzzles' page.
bool loadedOnTheWalk(const std::string& name) {
    if (name.find("winter") != std::string::npos || name.find("plain") != std::string::npos ||
        name.find("contrast") != std::string::npos || name == "petal_crystal.png" ||
        name == "flake.png" || endsWith(name, "_marked.png") || name.rfind("icon_", 0) == 0 ||
        name == "manual" || name == "puzzles.txt")
        return false;
    if (name.rfind("font", 0) == 0) return name.rfind("font640", 0) == 0;
    return name.rfind("trail_", 0) != 0 && name != "smallstar.png";
}

Expect expectationFor(const std::string& name, bool garbage) {
    if (isSoundOrMusic(name) || name == "text") return Expect::runs;
    // Garbled skins still hold a section, without the entries the screens need.
    if (name == "skins") return garbage ? Expect::failsInWindow : Expect::stopsAtStartup;
    // The pointer is the last thing the start-up loads, before any screen.
    if (name == "settings.cfg" || name == "cursor_1-4s.png") return Expect::stopsAtStartup;
    // Without the font or the panel of every menu, no request can be drawn.
    if (name.rfind("font640", 0) == 0 || name == "square_white.png") return Expect::failsInBox;
    return Expect::failsInWindow;
}

struct FileFault {
    std::vector<std::string> files;
    bool garbage;  // replaced by garbage rather than missing
};

void PrintTo(const FileFault& fault, std::ostream* out) {
    for (const std::string& file : fault.files) *out << file << " ";
}

std::string caseName(const ::testing::TestParamInfo<FileFault>& info) {
    const FileFault& fault = info.param;
    std::string name = (fault.garbage ? "garbage_" : "missing_") +
                       (fault.files.size() == 1 ? fault.files[0] : std::string("all_sounds"));
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<FileFault> faults() {
    std::vector<std::string> files;
    if (DIR* dir = opendir(ORBALON_DATA_DIR)) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' && std::string(entry->d_name) != "pimbo.prefs")
                files.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    std::vector<FileFault> all;
    FileFault sounds{{}, false};  // every sound and piece of music at once: one silent game
    for (const std::string& file : files) {
        if (!loadedOnTheWalk(file)) continue;
        if (isSoundOrMusic(file))
            sounds.files.push_back(file);
        else
            all.push_back({{file}, false});
    }
    all.push_back(sounds);
    // Garbage for one file of each format: each format has one reader.
    for (const char* file :
         {"text", "skins", "settings.cfg", "font640.fnt", "font640.fnt.png", "Kelvane_big.png",
          "board.lwo", "Shadow.pouet", "garden_click.wav", "garden_menu.ogg"})
        all.push_back({{file}, true});
    return all;
}

std::string garbage() {
    std::string bytes;
    for (int i = 0; i < 5000; i++) bytes += char((i * 131 + 7) % 251);
    return bytes;
}

// Waits until the box is lit: the menu or the game screen came up. A step that failed shows the
// critical-failure message alone in the middle of a window that stays black around it; once the
// middle has stood lit for a while with the box still dark, waiting longer cannot change the
// answer. (A screen fading in lights its middle and its edges within a few frames.)
bool screenCameUp(PlayedGame& game, int x, int y, int width, int height, double seconds) {
    using Clock = std::chrono::steady_clock;
    constexpr double kMessageSettles = 2.5;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::optional<Clock::time_point> middleLitSince;
    while (Clock::now() < end && game.running()) {
        if (!game.shownColour(x, y, width, height).black()) return true;
        if (game.shownColour(220, 210, 200, 60).black()) {
            middleLitSince.reset();
        } else if (!middleLitSince) {
            middleLitSince = Clock::now();
        } else if (Clock::now() - *middleLitSince >
                   std::chrono::duration<double>(kMessageSettles)) {
            return false;
        }
        pause(0.1);
    }
    return false;
}

class DataFiles : public ::testing::TestWithParam<FileFault> {};

TEST_P(DataFiles, TheGameEndsAsTheFileRequires) {
    const FileFault& fault = GetParam();
    const Expect expect = expectationFor(fault.files[0], fault.garbage);
    ScratchDir box("orbalon-box");
    // The first message box program the game tries notes its text and is answered at once.
    writeBytes(box.path("zenity"),
               "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > '" + box.path("said") + "'\n");
    chmod(box.path("zenity").c_str(), 0755);

    PlayedGame game;
    game.directory().writeData("pimbo.prefs", "autohelp = 100\n");
    for (const std::string& file : fault.files) {
        if (fault.garbage)
            game.directory().writeData(file, garbage());
        else
            game.directory().removeData(file);
    }

    const bool window = game.start({"PATH=" + box.root() + ":" + std::getenv("PATH")});
    if (expect == Expect::stopsAtStartup) {
        // The window may show for a moment before a later part of the start-up fails.
        EXPECT_EQ(game.waitForExit(15), 10) << (window ? "a window stayed open" : "");
        EXPECT_EQ(readBytes(box.path("said")), "");
        return;
    }
    ASSERT_TRUE(window) << "the game ended with status " << game.waitForExit(0);
    // Each step ends on a lit screen when it worked. A step that failed shows the message
    // over the dimmed last picture, which was black there, and waits for the player.
    bool messageInWindow = false;
    const char* failedAt = "";
    game.movePointer(4, 4);
    if (!game.waitUntilLit(0, 200, 100, 80, 10)) {  // the intro's sky band, left of any panel
        failedAt = "intro";
    } else {
        game.key("Escape");
        pause(1.0);
        if (!screenCameUp(game, 0, 0, 640, 100, 10)) {  // the menu's sky
            failedAt = "menu";
        } else {
            pause(1.0);
            game.key("Down");
            game.key("Return");  // two players
            game.key("Return");  // at this computer
            pause(2.5);
            if (!screenCameUp(game, 0, 0, 640, 100, 10)) failedAt = "game";
        }
    }
    messageInWindow = failedAt[0] && game.running();
    game.screenshot(caseName({fault, 0}));
    game.closeWindow();
    const int status = game.waitForExit(15);
    const std::string said = readBytes(box.path("said"));
    switch (expect) {
        case Expect::runs:
            EXPECT_STREQ(failedAt, "");
            EXPECT_EQ(status, 0);
            EXPECT_EQ(said, "");
            break;
        case Expect::failsInWindow:
            EXPECT_TRUE(messageInWindow) << "failed at: " << failedAt;
            EXPECT_EQ(status, 10);
            EXPECT_EQ(said, "");
            break;
        case Expect::failsInBox:
            EXPECT_EQ(status, 10);
            EXPECT_NE(said.find(std::string("--text=") + criticalText), std::string::npos) << said;
            break;
        case Expect::stopsAtStartup: break;
    }
    EXPECT_NE(status, -1) << "the game did not end";
}

INSTANTIATE_TEST_SUITE_P(EachFile, DataFiles, ::testing::ValuesIn(faults()), caseName);

}  // namespace
