// Skin numbering, the common section, the "skin" preference, and the shipped skins file.
#include "shell/skins.h"

#include "foundation/text_table.h"
#include "shell/settings.h"
#include "tests/skins/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Each skin test starts from preference 0 and ends by freeing the skins and the language table, so
// nothing loaded from one test's files is still held when the next test writes and loads its own.
class SkinsTest : public InScratchDirectory {
protected:
    void SetUp() override {
        InScratchDirectory::SetUp();
        // skinsLoad starts on the preferred skin when it exists, and setCurrentSkin stores the
        // choice back here, so a skin chosen by an earlier test would otherwise decide which skin
        // the next test starts on.
        appSettings.skin = 0;
    }
    void TearDown() override {
        // These run before the base class leaves and removes the scratch directory whose files
        // they were loaded from.
        skinsFree();
        textTableFree();
        InScratchDirectory::TearDown();
    }
    // skinDisplayNames gives a null-terminated array; when nothing is loaded it is null and the
    // count is 0.
    static int countSkins() {
        int n = 0;
        for (const char* const* names = skinDisplayNames(); names && names[n];) ++n;
        return n;
    }
};

// Nothing comes before the first section, so the skins are just [a] and [b], numbered 0 and 1.
const char* const kTwoSections =
    "[a]\nnameid = skinA\ngamebg = a.png\n"
    "[b]\nnameid = skinB\n";

// The line before the first section makes three skins: 0 is those leading lines, which also serve
// as the common section, 1 is [a] and 2 is [b].
const char* const kCommonFirst =
    "gamebg = lead.png\n"
    "[a]\nnameid = skinA\ngamebg = a.png\n"
    "[b]\nnameid = skinB\n";

TEST_F(SkinsTest, WithoutLeadingLinesThereIsNoCommonSection) {
    writeText("skins", kTwoSections);
    ASSERT_TRUE(skinsLoad());
    EXPECT_EQ(countSkins(), 2);
    // Skin 0 is [a] here; skin 1 is [b], which names no gamebg, and with no common section there
    // is nothing to fall back on.
    EXPECT_STREQ(skinResource("gamebg"), "a.png");
    setCurrentSkin(1);
    EXPECT_EQ(skinResource("gamebg"), nullptr);
}

TEST_F(SkinsTest, LeadingLinesFormSkinZeroAndTheCommonSection) {
    writeText("skins", kCommonFirst);
    ASSERT_TRUE(skinsLoad());
    EXPECT_EQ(countSkins(), 3);
    const struct {
        int skin;
        const char* gamebg;
    } cases[] = {{0, "lead.png"}, {1, "a.png"}, {2, "lead.png"}};
    for (const auto& c : cases) {
        setCurrentSkin(c.skin);
        EXPECT_STREQ(skinResource("gamebg"), c.gamebg) << "skin " << c.skin;
        EXPECT_EQ(skinResource("menubg"), nullptr) << "skin " << c.skin;
    }
}

TEST_F(SkinsTest, ASkinsColourFallsBackOnTheCommonSectionThenOnTheGamesOwn) {
    writeText("skins",
              "gameMenuBGColour = 0x10203040\n"
              "[a]\nintroMenuBGColour = 0x0A1E50C0\ngameMenuBGColour = 0xFFFFFF00\n"
              "[b]\nnameid = skinB\n");
    ASSERT_TRUE(skinsLoad());
    // The caller's value, returned when neither the current skin nor the common section names the
    // entry: skin 2's intro colour, skin 0's intro colour and skin 1's markColour all end here,
    // while skin 2's game colour comes from the common 0x10203040.
    const uint32_t fallback = 0x007F007F;
    const struct {
        int skin;
        const char* entry;
        uint32_t colour;
    } cases[] = {{1, "introMenuBGColour", 0x0A1E50C0}, {1, "gameMenuBGColour", 0xFFFFFF00},
                 {2, "introMenuBGColour", fallback},   {2, "gameMenuBGColour", 0x10203040},
                 {0, "introMenuBGColour", fallback},   {1, "markColour", fallback}};
    for (const auto& c : cases) {
        setCurrentSkin(c.skin);
        EXPECT_EQ(skinColour(c.entry, fallback), c.colour) << "skin " << c.skin << " " << c.entry;
    }
    // With no skins loaded, every lookup gives the caller's fallback.
    skinsFree();
    EXPECT_EQ(skinColour("introMenuBGColour", fallback), fallback);  // no skins file
}

TEST_F(SkinsTest, StartsWithThePreferredSkinOnlyWhenItExists) {
    writeText("skins", kCommonFirst);
    const struct {
        int32_t preference, current;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        appSettings.skin = c.preference;
        ASSERT_TRUE(skinsLoad());
        EXPECT_EQ(getCurrentSkin(), c.current) << "preference " << c.preference;
        // Freed each round so the next skinsLoad starts over and reads the preference again.
        skinsFree();
    }
}

TEST_F(SkinsTest, ChoosingASkinStoresThePreference) {
    writeText("skins", kCommonFirst);
    ASSERT_TRUE(skinsLoad());
    setCurrentSkin(2);
    EXPECT_EQ(getCurrentSkin(), 2);
    EXPECT_EQ(appSettings.skin, 2);
    // Indexes outside 0 to 2 leave both the current skin and the stored preference as they were.
    setCurrentSkin(3);  // no such skin: nothing changes
    setCurrentSkin(-1);
    EXPECT_EQ(getCurrentSkin(), 2);
    EXPECT_EQ(appSettings.skin, 2);
}

TEST_F(SkinsTest, DisplayNamesComeFromTheLanguageTable) {
    writeText("text", "[english]\nskinA = \"Alpha\"\n");
    ASSERT_TRUE(textTableLoad("english"));
    writeText("skins", "[a]\nnameid = skinA\n[b]\nnameid = skinB\n[c]\n");
    ASSERT_TRUE(skinsLoad());
    const char* const* names = skinDisplayNames();
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "Alpha");
    EXPECT_STREQ(names[1], "skinB");  // a key the language lacks is shown as it stands
    // Display names follow the order of the sections, and the array ends with null after the last
    // one.
    EXPECT_STREQ(names[2], "c");      // no nameid: the section's own name
    EXPECT_EQ(names[3], nullptr);
}

TEST_F(SkinsTest, AFileWithoutSectionsIsRefused) {
    // nullptr means no file is written, so the first round loads with no skins file at all; the
    // second round writes an empty one.
    const char* const files[] = {nullptr, ""};
    for (const char* contents : files) {
        if (contents) writeText("skins", contents);
        EXPECT_FALSE(skinsLoad()) << (contents ? "empty file" : "missing file");
        EXPECT_EQ(skinDisplayNames(), nullptr);
        EXPECT_EQ(skinResource("gamebg"), nullptr);
        // The first round finds no file to remove; the second removes the empty file.
        std::remove("skins");
    }
}

// Every entry the game asks for, in every shipped skin.
const char* const kEntries[] = {"gamebg",
                                "menubg",
                                "sphere1",
                                "sphere2",
                                "sphere2marked",
                                "boardobj",
                                "markerobj",
                                "fallingParticle",
                                "petal",
                                "flake",
                                "mouseOverSound",
                                "clickSound",
                                "sphereOuterBoardSound",
                                "sphereInnerBoardSound",
                                "sphereSphereSound",
                                "newGameSound",
                                "wonSound",
                                "lostSound",
                                "logoMusic",
                                "menuMusic",
                                "gameMusic"};

// Sounds and music are generated by the build; the pictures and meshes come from elsewhere.
bool isGeneratedAudio(const char* entry) {
    // Audio is told apart by the entry name's suffix, for example "clickSound" and "gameMusic",
    // but not "flake".
    const std::string name = entry;
    return name.ends_with("Sound") || name.ends_with("Music");
}

// This test uses no fixture: it runs in the built data directory, so it loads the shipped skins
// file, and it frees the skins itself at the end.
TEST(ShippedSkins, EverySkinNamesEveryEntryAndItsAudioExists) {
    WorkingDirectory inData(ORBALON_DATA_DIR);
    appSettings.skin = 0;
    ASSERT_TRUE(skinsLoad());
    int skinCount = 0;
    while (skinDisplayNames()[skinCount]) ++skinCount;
    EXPECT_GE(skinCount, 3);
    for (int skin = 0; skin < skinCount; ++skin) {
        setCurrentSkin(skin);
        for (const char* entry : kEntries) {
            const char* file = skinResource(entry);
            ASSERT_NE(file, nullptr) << "skin " << skin << " lacks " << entry;
            if (isGeneratedAudio(entry)) {
                // The skin names its files relative to the data directory, which is the working
                // directory here, so access checks the shipped file itself.
                EXPECT_EQ(access(file, R_OK), 0) << "skin " << skin << ": " << file;
            }
        }
    }
    skinsFree();
}

}  // namespace
