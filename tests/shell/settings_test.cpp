// The player's preferences file read and written back, in a scratch directory of its own.
#include "shell/settings.h"
#include "shell/window_sizes.h"

#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

// The value written on the line of key, or "" when there is no such line.
std::string writtenValue(const std::string& file, const std::string& key) {
    size_t at = file.find(key + " = ");
    if (at == std::string::npos) return "";
    at += key.size() + 3;
    return file.substr(at, file.find("\r\n", at) - at);
}

TEST(Preferences, HandEditedVolumesAreSavedBackWithinZeroToOne) {
    // A volume that is not a finite number keeps its default (music 0.6, sounds 1.0); any
    // other number is clamped.
    const struct {
        const char* text;
        const char* music;
        const char* noise;
    } cases[] = {
        {"0.25", "0.250000", "0.250000"},  {"nan", "0.600000", "1.000000"},
        {"-nan", "0.600000", "1.000000"},  {"inf", "0.600000", "1.000000"},
        {"-inf", "0.600000", "1.000000"},  {"1e30", "1.000000", "1.000000"},
        {"1e400", "0.600000", "1.000000"}, {"-3", "0.000000", "0.000000"},
        {"2", "1.000000", "1.000000"},     {"0x1p-2", "0.250000", "0.250000"},
        {"0x10", "1.000000", "1.000000"},  {"-0x1p-2", "0.000000", "0.000000"},
        {"junk", "0.000000", "0.000000"},  // no number reads as 0, as for every number key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir("orbalon-prefs");
        WorkingDirectory inside(dir.root());
        writeBytes("pimbo.prefs",
                   std::string("musicvolume = ") + c.text + "\r\nnoisevolume = " + c.text + "\r\n");
        appSettings = AppSettings{};
        loadPreferences();
        EXPECT_GE(appSettings.musicvolume, 0.0f);
        EXPECT_LE(appSettings.musicvolume, 1.0f);
        savePreferences();
        const std::string saved = readBytes("pimbo.prefs");
        EXPECT_EQ(writtenValue(saved, "musicvolume"), c.music);
        EXPECT_EQ(writtenValue(saved, "noisevolume"), c.noise);
        freeSettingsTexts();
    }
}

TEST(Preferences, ViewSwitchesAreReadAndWrittenBack) {
    // Both switches start off; a file may turn either on, and what the player last chose is
    // what the file holds after the game.
    const struct {
        const char* file;
        int16_t threats, marks;        // as read
        int16_t newThreats, newMarks;  // as the player leaves them
        const char* savedThreats;
        const char* savedMarks;
    } cases[] = {
        {"", 0, 0, 0, 0, "NO", "NO"},
        {"showthreats = YES\r\n", 1, 0, 1, 1, "YES", "YES"},
        {"spheremarks = YES\r\nshowthreats = NO\r\n", 0, 1, 1, 0, "YES", "NO"},
        {"showthreats = maybe\r\nspheremarks = 1\r\n", 0, 1, 0, 1, "NO", "YES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDir dir("orbalon-prefs");
        WorkingDirectory inside(dir.root());
        writeBytes("pimbo.prefs", c.file);
        appSettings = AppSettings{};
        loadPreferences();
        EXPECT_EQ(appSettings.showthreats, c.threats);
        EXPECT_EQ(appSettings.spheremarks, c.marks);
        appSettings.showthreats = c.newThreats;
        appSettings.spheremarks = c.newMarks;
        savePreferences();
        const std::string saved = readBytes("pimbo.prefs");
        EXPECT_EQ(writtenValue(saved, "showthreats"), c.savedThreats);
        EXPECT_EQ(writtenValue(saved, "spheremarks"), c.savedMarks);
        appSettings = AppSettings{};
        loadPreferences();
        EXPECT_EQ(appSettings.showthreats, c.newThreats);
        EXPECT_EQ(appSettings.spheremarks, c.newMarks);
        freeSettingsTexts();
    }
}

// The layer map, quick animations and the tips each survive a save and a load, in every state;
// tips off is the help's stage past its last, and switching them on starts the help anew.
TEST(Preferences, ComfortSwitchesSurviveASaveAndALoad) {
    const struct {
        int16_t layermap, quick;
        bool tips;
        const char* savedLayerMap;
        const char* savedQuick;
        const char* savedAutohelp;
    } cases[] = {
        {0, 0, true, "NO", "NO", "0"},
        {1, 0, false, "YES", "NO", "11"},
        {0, 1, true, "NO", "YES", "0"},
        {1, 1, false, "YES", "YES", "11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savedLayerMap + std::string(" ") + c.savedQuick + " " + c.savedAutohelp);
        ScratchDir dir("orbalon-prefs");
        WorkingDirectory inside(dir.root());
        appSettings = AppSettings{};
        EXPECT_EQ(appSettings.layermap, 0);
        EXPECT_EQ(appSettings.quickanimations, 0);
        EXPECT_TRUE(tipsOn());
        EXPECT_EQ(animationPace(), 1.0f);
        appSettings.layermap = c.layermap;
        appSettings.quickanimations = c.quick;
        setTipsOn(c.tips);
        savePreferences();
        const std::string saved = readBytes("pimbo.prefs");
        EXPECT_EQ(writtenValue(saved, "layermap"), c.savedLayerMap);
        EXPECT_EQ(writtenValue(saved, "quickanimations"), c.savedQuick);
        EXPECT_EQ(writtenValue(saved, "autohelp"), c.savedAutohelp);
        appSettings = AppSettings{};
        loadPreferences();
        EXPECT_EQ(appSettings.layermap, c.layermap);
        EXPECT_EQ(appSettings.quickanimations, c.quick);
        EXPECT_EQ(tipsOn(), c.tips);
        EXPECT_EQ(animationPace(), c.quick ? 2.0f : 1.0f);
        freeSettingsTexts();
    }
}

std::string sizeText(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string offeredText() {
    WindowSize sizes[kListedWindowSizeCount];
    std::string text;
    const int32_t count = offeredWindowSizes(sizes);
    for (int32_t i = 0; i < count; i++) text += (i ? " " : "") + sizeText(sizes[i]);
    return text;
}

// The options page offers the usual sizes that fit the desktop, smallest first, and steps
// through them; a stored size too big for the desktop opens at the largest that fits.
TEST(WindowSizes, OnlySizesThatFitTheDesktopAreOfferedAndOpened) {
    const struct {
        WindowSize desktop;
        const char* offered;
        WindowSize stored, opened;
    } cases[] = {
        {{0, 0},  // unknown: everything
         "640x480 800x600 1024x768 1280x720 1280x960 1600x900 1920x1080",
         {1920, 1080},
         {1920, 1080}},
        {{1920, 1080},
         "640x480 800x600 1024x768 1280x720 1280x960 1600x900 1920x1080",
         {1600, 900},
         {1600, 900}},
        {{1280, 1024}, "640x480 800x600 1024x768 1280x720 1280x960", {1920, 1080}, {1280, 960}},
        {{1366, 768}, "640x480 800x600 1024x768 1280x720", {1280, 960}, {1280, 720}},
        {{1024, 768}, "640x480 800x600 1024x768", {1024, 768}, {1024, 768}},
        {{1024, 768}, "640x480 800x600 1024x768", {1100, 700}, {1024, 768}},
        {{800, 600}, "640x480 800x600", {977, 533}, {800, 600}},
        {{600, 400}, "640x480", {800, 600}, {640, 480}},  // the smallest, even if too big
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("desktop " + sizeText(c.desktop) + " stored " + sizeText(c.stored));
        setDesktopSize(c.desktop);
        EXPECT_EQ(offeredText(), c.offered);
        EXPECT_EQ(sizeText(windowSizeToOpen(c.stored)), sizeText(c.opened));
    }
    setDesktopSize({0, 0});
}

TEST(WindowSizes, ChoosingStepsToTheNextLargerOfferedSizeAndRoundAgain) {
    const struct {
        WindowSize desktop, current, next;
    } cases[] = {
        {{1920, 1080}, {640, 480}, {800, 600}},
        {{1920, 1080}, {1024, 768}, {1280, 720}},
        {{1920, 1080}, {1280, 720}, {1280, 960}},
        {{1920, 1080}, {1600, 900}, {1920, 1080}},
        {{1920, 1080}, {1920, 1080}, {640, 480}},
        {{1280, 1024}, {1280, 960}, {640, 480}},   // 1600x900 does not fit
        {{1280, 1024}, {1100, 650}, {1024, 768}},  // a dragged size: the next larger one
        {{1280, 1024}, {1900, 1000}, {640, 480}},  // dragged beyond the offered sizes
        {{600, 400}, {640, 480}, {640, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("desktop " + sizeText(c.desktop) + " from " + sizeText(c.current));
        setDesktopSize(c.desktop);
        EXPECT_EQ(sizeText(nextWindowSize(c.current)), sizeText(c.next));
    }
    setDesktopSize({0, 0});
}

TEST(Preferences, TheChosenWindowSizeSurvivesASaveAndALoad) {
    for (WindowSize size : {WindowSize{1280, 720}, WindowSize{1920, 1080}, WindowSize{800, 600}}) {
        SCOPED_TRACE(sizeText(size));
        ScratchDir dir("orbalon-prefs");
        WorkingDirectory inside(dir.root());
        appSettings = AppSettings{};
        appSettings.windowWidth = size.width;
        appSettings.windowHeight = size.height;
        savePreferences();
        appSettings = AppSettings{};
        loadPreferences();
        EXPECT_EQ(appSettings.windowWidth, size.width);
        EXPECT_EQ(appSettings.windowHeight, size.height);
        freeSettingsTexts();
    }
}

int64_t lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// A save that fails is told in one line on standard output, which the launcher does not take
// for a crash; a save that works says nothing.
TEST(Preferences, ASaveThatFailsSaysSoInOneLine) {
    const struct {
        const char* name;
        bool folderInTheFilesPlace;
    } cases[] = {{"a plain file", false}, {"a folder in the file's place", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("orbalon-prefs");
        WorkingDirectory inside(dir.root());
        if (c.folderInTheFilesPlace) {
            ASSERT_EQ(mkdir("pimbo.prefs", 0755), 0);
        }
        appSettings = AppSettings{};
        ::testing::internal::CaptureStdout();
        savePreferences();
        const std::string said = ::testing::internal::GetCapturedStdout();
        if (c.folderInTheFilesPlace) {
            EXPECT_EQ(lineCount(said), 1) << said;
            EXPECT_NE(said.find("Could not save the preferences to pimbo.prefs"), std::string::npos)
                << said;
        } else {
            EXPECT_EQ(said, "");
        }
        freeSettingsTexts();
    }
}

// What a run of savePreferences in a child process says on standard output, the child having
// no more power over files than a player (root's power ends in a user namespace of its own).
std::string savedAsAPlayer(const std::string& folder, const std::string& xdgDataHome) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (geteuid() == 0 && unshare(CLONE_NEWUSER) != 0) _exit(125);
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("XDG_DATA_HOME", xdgDataHome.c_str(), 1);
        savePreferences();
        _exit(0);
    }
    close(out[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "child failed";
}

// A read-only game folder sends the preferences to the player's data folder; when that folder
// cannot be made either, both failures are told, one line each.
TEST(Preferences, AFolderThatCannotBeMadeSaysSo) {
    ScratchDir dir("orbalon-prefs");
    ASSERT_EQ(chmod(dir.root().c_str(), 0755), 0);  // the player may look inside
    writeBytes(dir.path("a-file"), "not a folder");
    ASSERT_EQ(mkdir(dir.path("game").c_str(), 0555), 0);
    const std::string said = savedAsAPlayer(dir.path("game"), dir.path("a-file/data"));
    chmod(dir.path("game").c_str(), 0755);
    EXPECT_EQ(lineCount(said), 2) << said;
    EXPECT_NE(said.find("Could not make the folder " + dir.path("a-file/data")), std::string::npos)
        << said;
    EXPECT_NE(said.find("Could not save the preferences to " + dir.path("a-file/data/orbalon")),
              std::string::npos)
        << said;
}

// The font suits the window's height as much as its width: a wide window has the font of the
// 4:3 window of its height, a 4:3 or narrower one that of its width.
TEST(FontSize, FollowsTheWindowsHeightOnWideWindows) {
    struct Case {
        int32_t width, height;
        const char* key;
    };
    const Case cases[] = {
        {639, 480, "font400"},    {640, 480, "font640"},    {800, 600, "font800"},
        {1024, 768, "font1024"},  {1280, 720, "font800"},   {1600, 900, "font1024"},
        {1920, 1080, "font1440"}, {1280, 960, "font1280"},  {853, 480, "font640"},
        {640, 1000, "font640"},   {1279, 960, "font1024"},  {1280, 959, "font1024"},
        {1707, 960, "font1280"},  {1439, 1080, "font1280"}, {1440, 1080, "font1440"},
        {2560, 1440, "font1440"}, {1600, 1200, "font1440"}, {1920, 1200, "font1440"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_STREQ(fontKeyForWidth(fontWidthForWindow(c.width, c.height)), c.key);
    }
}

// The records pages' smaller font is the next size down, and the smallest stays itself.
TEST(FontSize, TheSmallerFontIsOneSizeDown) {
    const struct {
        int32_t width;
        const char* key;
    } cases[] = {{400, "font400"},  {640, "font400"},   {800, "font640"},
                 {1024, "font800"}, {1280, "font1024"}, {1440, "font1280"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_STREQ(smallerFontKeyForWidth(c.width), c.key);
    }
}

}  // namespace
