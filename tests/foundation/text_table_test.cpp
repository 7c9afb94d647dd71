// The language table: which language is chosen from the system's locale and the forced
// preference, how lookups fall back to "english" and then to the key; and the language name
// the system reports, from the locale variables.
#include "foundation/key_value.h"
#include "foundation/text_table.h"
#include "foundation/user_language.h"
#include "foundation_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Both sections are present. "Accent" exists only in the French one, with its value quoted, and
// the French cases expect the quotes removed and the key matched without regard to case.
const std::string bothLanguages =
    "; texts\n"
    "[english]\n"
    "greeting = Hello\n"
    "onlyEnglish = Only in English\n"
    "[francais]\n"
    "greeting = Bonjour\n"
    "Accent = \"\xE9t\xE9\"\n";

// There is no english section, so a language without a section has nothing to fall back on and its
// lookups return the key.
const std::string frenchOnly = "[francais]\ngreeting = Bonjour\n";

// Runs each test in a scratch directory holding "text", with no locale variable set.
class TextTableTest : public testing::Test {
protected:
    // Members are built in declaration order, so dir exists before inside is built from its root.
    // The three locale variables are cleared so that no test picks up the machine's language.
    TextTableTest() : inside(dir.root()) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) env.set(name, std::nullopt);
    }
    // The table is global, so freeing it here keeps one test's loaded language from reaching the
    // next, even when a test stops early.
    ~TextTableTest() override { textTableFree(); }

    // These tests open "text" by that relative name, so the file is written into the scratch root.
    void writeText(const std::string& bytes) { writeBytes(dir.path("text"), bytes); }

    ScratchDir dir;
    WorkingDirectory inside;
    EnvironmentOverride env;
};

}  // namespace

TEST_F(TextTableTest, LanguageIsChosenFromTheSystemOrTheForcedName) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // nullopt: no "text" file at all
        std::optional<std::string> lcAll;
        std::optional<std::string> lang;
        const char* forced;
        // This is the name getLanguage reports: a forced name verbatim, the system's own spelling,
        // or "english" when the choice falls back to that section. With no english section, the
        // requested name stays.
        const char* language;
        std::vector<std::pair<const char*, const char*>> lookups;
    };
    // Lookups try the chosen section, then "english", then return the key. "onlyEnglish" under
    // French shows the second step, and "Accent" under English shows the third.
    const Case cases[] = {
        {"system English",
         bothLanguages,
         {},
         "en_GB.UTF-8",
         nullptr,
         "English",
         {{"greeting", "Hello"}, {"Accent", "Accent"}}},
        {"system French, own spelling kept",
         bothLanguages,
         {},
         "fr_FR.UTF-8",
         nullptr,
         "Francais",
         {{"greeting", "Bonjour"}, {"accent", "\xE9t\xE9"}, {"onlyEnglish", "Only in English"}}},
        {"system German, no section",
         bothLanguages,
         {},
         "de_DE.UTF-8",
         nullptr,
         "english",
         {{"greeting", "Hello"}, {"Accent", "Accent"}}},
        {"forced French over the system",
         bothLanguages,
         {},
         "en_US.UTF-8",
         "francais",
         "francais",
         {{"greeting", "Bonjour"}}},
        {"forced in capitals",
         bothLanguages,
         {},
         "en_US.UTF-8",
         "FRANCAIS",
         "FRANCAIS",
         {{"GREETING", "Bonjour"}}},
        {"forced unknown falls back to english",
         bothLanguages,
         {},
         "fr_FR",
         "klingon",
         "english",
         {{"greeting", "Hello"}}},
        {"LC_ALL over LANG",
         bothLanguages,
         "fr_FR.UTF-8",
         "de_DE.UTF-8",
         nullptr,
         "Francais",
         {{"greeting", "Bonjour"}}},
        {"LC_ALL=C means no language",
         bothLanguages,
         "C",
         "fr_FR.UTF-8",
         nullptr,
         "english",
         {{"greeting", "Hello"}}},
        {"POSIX means no language",
         bothLanguages,
         {},
         "POSIX",
         nullptr,
         "english",
         {{"greeting", "Hello"}}},
        {"no locale at all", bothLanguages, {}, {}, nullptr, "english", {{"greeting", "Hello"}}},
        {"forced, no section and no english",
         frenchOnly,
         {},
         "fr_FR",
         "klingon",
         "klingon",
         {{"greeting", "greeting"}}},
        {"system, no section and no english",
         frenchOnly,
         {},
         "de_DE",
         nullptr,
         "Deutsch",
         {{"greeting", "greeting"}}},
        {"system matches the only section",
         frenchOnly,
         {},
         "fr_BE",
         nullptr,
         "Francais",
         {{"greeting", "Bonjour"}}},
        {"no file, system German", {}, {}, "de_DE", nullptr, "Deutsch", {{"greeting", "greeting"}}},
        {"no file, no locale", {}, {}, {}, nullptr, "english", {{"greeting", "greeting"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is deleted first so that a case with no text really finds none; a failed remove
        // is ignored.
        std::remove(dir.path("text").c_str());
        if (c.text) writeText(*c.text);
        // Only LC_ALL and LANG vary here, and LC_MESSAGES stays as the fixture cleared it.
        EnvironmentOverride locale;
        locale.set("LC_ALL", c.lcAll);
        locale.set("LANG", c.lang);
        // Loading succeeds even with no file, no locale or an unknown forced name.
        ASSERT_TRUE(textTableLoad(c.forced));
        ASSERT_NE(getLanguage(), nullptr);
        EXPECT_STREQ(getLanguage(), c.language);
        for (const auto& [key, text] : c.lookups) EXPECT_STREQ(getText(key), text) << "key " << key;
        // The table is freed before the next case, so every case loads into an empty table.
        textTableFree();
    }
}

TEST_F(TextTableTest, KeyFoundNowhereComesBackAsTheSameText) {
    writeText(bothLanguages);
    ASSERT_TRUE(textTableLoad("francais"));
    const char* key = "missingEverywhere";
    // These are pointer comparisons: the key itself comes back rather than a copy, and a null key
    // gives null.
    EXPECT_EQ(getText(key), key);
    EXPECT_EQ(getText(nullptr), nullptr);
}

TEST_F(TextTableTest, FreedTableHasNoLanguageAndAnswersWithKeys) {
    // Nothing is loaded yet, because the fixture frees the table after each test.
    EXPECT_EQ(getLanguage(), nullptr) << "before loading";
    writeText(bothLanguages);
    ASSERT_TRUE(textTableLoad(nullptr));
    textTableFree();
    EXPECT_EQ(getLanguage(), nullptr);
    const char* key = "greeting";
    EXPECT_EQ(getText(key), key);
    textTableFree();  // a second free is harmless
}

TEST_F(TextTableTest, LoadingAgainChoosesAgain) {
    writeText(bothLanguages);
    env.set("LANG", "en_US.UTF-8");
    ASSERT_TRUE(textTableLoad("francais"));
    EXPECT_STREQ(getText("greeting"), "Bonjour");
    // A second load without a free chooses again, and with no forced name LANG gives "English".
    ASSERT_TRUE(textTableLoad(nullptr));
    EXPECT_STREQ(getLanguage(), "English");
    EXPECT_STREQ(getText("greeting"), "Hello");
}

TEST_F(TextTableTest, FreeingTheTableLeavesOtherHoldersOfTheFileAlone) {
    writeText(bothLanguages);
    KeyValueFile* own = kvLoad("text");
    ASSERT_TRUE(textTableLoad(nullptr));
    // The table and this caller hold the same loaded file, counted by its reference count.
    EXPECT_EQ(own->refCount, 2);
    textTableFree();
    // Freeing the table drops only its own reference, so the file stays usable here.
    EXPECT_EQ(own->refCount, 1);
    const char* greeting = nullptr;
    EXPECT_TRUE(kvGet(own, "francais", {bindString("greeting", &greeting)}));
    EXPECT_STREQ(greeting, "Bonjour");
    kvRelease(own);
}

TEST_F(TextTableTest, LoadRunningOutOfMemoryFreesEverything) {
    writeText(bothLanguages);
    env.set("LANG", "fr_FR.UTF-8");
    size_t allocations;
    {
        // A first, fully successful load counts how many allocations a load makes.
        AllocationHook hook(refuseNothing());
        ASSERT_TRUE(textTableLoad(nullptr));
        allocations = hook.requests();
    }
    textTableFree();
    // Each allocation is then refused in turn, together with every allocation after it.
    for (size_t n = 0; n < allocations; ++n) {
        SCOPED_TRACE(testing::Message() << "from allocation " << n);
        bool loaded;
        {
            AllocationHook hook(refuseFromNumber(n));
            loaded = textTableLoad(nullptr);
        }
        // Each such load must fail and leave no language behind, and a normal load afterwards must
        // still give French.
        EXPECT_FALSE(loaded);
        EXPECT_EQ(getLanguage(), nullptr);
        ASSERT_TRUE(textTableLoad(nullptr)) << "a later load works";
        EXPECT_STREQ(getText("greeting"), "Bonjour");
        textTableFree();
    }
    // Leaks are checked once, after all the refused loads and their frees.
    EXPECT_FALSE(heapHasLeaks()) << "a failed load left memory allocated";
}

// --- The system's language name --------------------------------------------------------

TEST(UserLanguage, NameFromTheFirstLocaleVariableSet) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* name;  // null: no language
    };
    // The order is LC_ALL, then LC_MESSAGES, then LANG, and the first one that is set and
    // non-empty decides. The language is the part before "_", "." or "@", and "C", "POSIX" or an
    // empty code gives none.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", "English"},
        {nullptr, nullptr, "en_GB", "English"},
        {nullptr, nullptr, "fr_FR.UTF-8", "Francais"},
        {nullptr, nullptr, "fr.UTF-8", "Francais"},
        {nullptr, nullptr, "de_DE@euro", "Deutsch"},
        {nullptr, nullptr, "de", "Deutsch"},
        {"fr_FR", "de_DE", "en_US", "Francais"},
        {nullptr, "de_DE", "en_US", "Deutsch"},
        {"", "de_DE", "en_US", "Deutsch"},  // empty counts as not set
        {nullptr, "", "en", "English"},
        {nullptr, nullptr, "C", nullptr},
        {nullptr, nullptr, "POSIX", nullptr},
        {nullptr, nullptr, "C.UTF-8", nullptr},
        {"C", nullptr, "fr_FR", nullptr},  // the first one set decides, even when it names none
        {nullptr, "POSIX", "fr_FR", nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"", "", "", nullptr},
        {nullptr, nullptr, "_US", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-")
                     << " / " << (c.lang ? c.lang : "-"));
        // The name is compared only when one is found.
        char name[256] = "unchanged";
        bool found = languageNameFromLocale(c.lcAll, c.lcMessages, c.lang, name, sizeof name);
        EXPECT_EQ(found, c.name != nullptr);
        if (c.name) {
            EXPECT_STREQ(name, c.name);
        }
    }
}

TEST(UserLanguage, NameStaysInsideTheCallersBuffer) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // A buffer of size 4 takes three characters and the terminator, and nothing past byte 3 may be
    // written.
    languageNameFromLocale(nullptr, nullptr, "fr_FR", buffer, 4);
    EXPECT_EQ(std::strlen(buffer), 3u);
    for (size_t i = 4; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], '#') << "byte " << i << " overwritten";

    std::memset(buffer, '#', sizeof buffer);
    // Size 0 leaves no room even for a terminator, so the call fails and writes nothing.
    EXPECT_FALSE(languageNameFromLocale(nullptr, nullptr, "fr_FR", buffer, 0));
    for (char c : buffer) EXPECT_EQ(c, '#');
}

// userLanguageName applies the same order to the live environment. LC_MESSAGES overrides LANG, and
// LC_ALL set to "C" overrides both and yields no name.
TEST(UserLanguage, SystemNameReadsTheEnvironment) {
    EnvironmentOverride env;
    env.set("LC_ALL", std::nullopt);
    env.set("LC_MESSAGES", std::nullopt);
    env.set("LANG", "de_DE.UTF-8");
    char name[256] = "";
    ASSERT_TRUE(userLanguageName(name, sizeof name));
    EXPECT_STREQ(name, "Deutsch");
    env.set("LC_MESSAGES", "fr_FR.UTF-8");
    ASSERT_TRUE(userLanguageName(name, sizeof name));
    EXPECT_STREQ(name, "Francais");
    env.set("LC_ALL", "C");
    EXPECT_FALSE(userLanguageName(name, sizeof name));
}
