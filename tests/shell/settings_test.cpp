// The player's preferences file read and written back, in a scratch directory of its own.
#include "shell/settings.h"

#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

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

}  // namespace
