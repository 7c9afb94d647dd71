// The launcher's run in this process, with the message box and the viewer replaced by
// recorders: what a player would see and which text would open, for the cases a real run
// of the program cannot reach easily (no memory, odd language texts and names).
#include "foundation/memory.h"
#include "foundation/text_table.h"
#include "launcher/game_folder.h"
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One call of the message box, as the launcher made it.
struct Shown {
    std::string caption;
    std::string text;
};

// These are globals because the recorders are plain functions with no context; SetUp empties them
// for every case.
std::vector<Shown> shown;
std::vector<std::string> opened;

void recordMessage(const char* caption, const char* text) { shown.push_back({caption, text}); }
// Returning true tells the launcher the viewer started, so it goes on as if the text had opened.
bool recordOpened(const char* path) {
    opened.push_back(path);
    return true;
}

// Passed to launcherRun in place of the system's message box and viewer.
const LauncherServices recorders = {recordMessage, recordOpened};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        shown.clear();
        opened.clear();
        // Only LANG is left to choose the language, with en_GB picking the english section.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_GB.UTF-8", 1);
    }
    void TearDown() override {
        // Runs even when a test fails midway, so no refusal of memory or loaded table leaks into
        // the next test.
        memorySetRefusal(nullptr);
        textTableFree();
    }

    // argv starts with "Orbalon" and ends with a null that argc leaves out:
    // {"/nonexistent/orbalon"} gives three entries and argc 2. The run happens with the folder as
    // the current directory.
    int run(const std::vector<std::string>& arguments) {
        std::vector<const char*> argv = {"Orbalon"};
        for (const std::string& a : arguments) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        InDirectory inFolder(folder.root());
        return launcherRun(static_cast<int>(argv.size()) - 1, argv.data(), recorders);
    }

    GameFolder folder;
};

const std::vector<std::string> programThatCannotStart = {"/nonexistent/orbalon"};  // ENOENT, 2

struct CouldntRunCase {
    const char* text;  // as written in the language file
    const char* message;
};

// The text is data: conversions other than its one integer placeholder must show as they are.
TEST_F(LauncherTest, PutsTheErrorNumberIntoTheTextWithoutFormattingIt) {
    // Only the first integer conversion is replaced, and %% becomes %. "100%% sure: %d, not %d"
    // gives "100% sure: 2, not %d". Without a conversion the number is added after a space: "No
    // number here 2".
    const CouldntRunCase cases[] = {
        {"Could not run (%d)", "Could not run (2)"},
        {"Failed: %i.", "Failed: 2."},
        {"Error %ld", "Error 2"},
        {"%d first", "2 first"},
        {"No number here", "No number here 2"},
        {"\"Ends in a line\\n\"", "Ends in a line\n2"},
        {"%s%s%n %p %d", "%s%s%n %p 2"},
        {"100%% sure: %d, not %d", "100% sure: 2, not %d"},
        {"%", "% 2"},
        {"\"\"", "2"},
    };
    for (const CouldntRunCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The fixture's folder is shared by every case, so each addLanguageFile overwrites
        // Data/text; SetUp is called again to empty the recorders.
        SetUp();
        folder.addLanguageFile(
            (std::string("[english]\nlaunch_couldntrun = ") + c.text + "\n").c_str());
        EXPECT_EQ(run(programThatCannotStart), launcherFailed);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
    }
}

struct LanguageCase {
    const char* name;
    const char* lang;
    const char* languageFile;
    std::initializer_list<const char*> texts;  // troubleshooting texts beside the launcher
    const char* caption;
    const char* opened;
};

TEST_F(LauncherTest, OpensTheTroubleshootingTextOfThePlayersLanguage) {
    const LanguageCase cases[] = {
        {"the system names French with a capital",
         "fr_FR.UTF-8",
         testLanguageFile,
         {"english", "francais"},
         "Ennui",
         "Troubleshooting-francais.txt"},
        {"no text in the player's language",
         "fr_FR.UTF-8",
         testLanguageFile,
         {"english"},
         "Ennui",
         "Troubleshooting-english.txt"},
        {"a language without a section",
         "de_DE.UTF-8",
         testLanguageFile,
         {"english", "deutsch"},
         "Trouble",
         "Troubleshooting-english.txt"},
        {"a locale that is a path",
         "/tmp/x",
         "[francais]\nlaunch_error = Ennui\n",
         {"english", "francais"},
         "launch_error",
         "Troubleshooting-english.txt"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, since the troubleshooting texts differ between cases.
        GameFolder caseFolder;
        caseFolder.addLanguageFile(c.languageFile);
        caseFolder.addTroubleshootingTexts(c.texts);
        SetUp();
        // Set after SetUp, which would otherwise put en_GB back.
        setenv("LANG", c.lang, 1);
        std::vector<const char*> argv = {"Orbalon", programThatCannotStart[0].c_str(), nullptr};
        {
            // The inner scope returns to the previous directory right after the run.
            InDirectory inFolder(caseFolder.root());
            EXPECT_EQ(launcherRun(2, argv.data(), recorders), launcherFailed);
        }
        ASSERT_EQ(shown.size(), 1u);
        // Where no section applies, the key itself is the caption, as "launch_error" in the last
        // case.
        EXPECT_EQ(shown[0].caption, c.caption);
        EXPECT_EQ(opened, std::vector<std::string>{caseFolder.path(c.opened)});
    }
}

TEST_F(LauncherTest, WithoutMemoryForTheLanguageItSaysSoInEnglish) {
    folder.addLanguageFile();
    // Every allocation is refused. The fixed English text below is the only message left, and the
    // caption falls back to its key.
    memorySetRefusal([](size_t) { return true; });
    EXPECT_EQ(run({}), launcherFailed);
    // Allocation is restored straight after the run, before the checks.
    memorySetRefusal(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "launch_error");
    EXPECT_EQ(shown[0].text, "Couldn't initialize language.");
    EXPECT_EQ(opened, std::vector<std::string>{folder.path("Troubleshooting-english.txt")});
}

// Without "Data" the launcher must stay where it is, not climb to the folder above.
TEST_F(LauncherTest, WithoutADataFolderItStillStartsTheGameBesideIt) {
    folder.addGame();
    EXPECT_EQ(run({}), launcherEnded);
    EXPECT_EQ(folder.readLines("started.txt"), std::vector<std::string>{"./Orbalon_Full"});
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(opened.empty());
}

}  // namespace
