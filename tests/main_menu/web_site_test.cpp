// What the main menu's web-site item opens: the settings' address when there is one, else the
// manual of the game's language as a file:// address that survives any folder name.
#include <gtest/gtest.h>

#include <string>

#include "screens/web_site.h"
#include "tests/support/scratch_dir.h"

namespace {

// Each case pairs a path with the address fileAddress must give: letters, digits, "-._~" and "/"
// stay as they are, and the other bytes shown, such as blanks, "%", quotes, shell signs, tabs,
// line ends and bytes above 0x7F, each become "%" and two capital hex digits, so " " gives "%20"
// and "%" gives "%25".
TEST(WebSiteAddress, FileAddressesKeepThePathWhateverItHolds) {
    struct Case {
        const char* path;
        const char* address;
    };
    const Case cases[] = {
        {"/opt/game/Data/manual/manual-english.html",
         "file:///opt/game/Data/manual/manual-english.html"},
        {"/home/a b/My Games", "file:///home/a%20b/My%20Games"},
        {"/x/100%/#1?q=a&b;c", "file:///x/100%25/%231%3Fq%3Da%26b%3Bc"},
        {"/x/'$(rm -rf ~)'`id`", "file:///x/%27%24%28rm%20-rf%20~%29%27%60id%60"},
        {"/x/Jeux\xC3\xA9t\xC3\xA9", "file:///x/Jeux%C3%A9t%C3%A9"},
        {"/x/\"quoted\"\\back\ttab\nline", "file:///x/%22quoted%22%5Cback%09tab%0Aline"},
        {"/keep-._~/A-Z/0-9", "file:///keep-._~/A-Z/0-9"},
    };
    for (const Case& c : cases) EXPECT_EQ(fileAddress(c.path), c.address) << c.path;
}

// manualFileName lowercases a name of letters alone into "manual-<name>.html", so "DEUTSCH" gives
// "manual-deutsch.html"; an empty or null name, or one holding a slash, dot, underscore or byte
// above 0x7F, gives an empty name.
TEST(WebSiteAddress, OnlyPlainLanguageNamesChooseAManual) {
    struct Case {
        const char* language;
        const char* file;
    };
    const Case cases[] = {{"english", "manual-english.html"},
                          {"Francais", "manual-francais.html"},
                          {"DEUTSCH", "manual-deutsch.html"},
                          {"", ""},
                          {nullptr, ""},
                          {"../../etc/passwd", ""},
                          {"de_DE", ""},
                          {"fran\xE7"
                           "ais",
                           ""},
                          {"english/..", ""}};
    // A null language is printed as "(none)", since a null char pointer cannot be streamed.
    for (const Case& c : cases)
        EXPECT_EQ(manualFileName(c.language), c.file) << (c.language ? c.language : "(none)");
}

// webSiteAddress keeps a non-empty settings address, else takes the language's manual if its file
// is in the data folder, else the English one.
TEST(WebSiteAddress, TheSettingsAddressElseTheManualOfTheLanguageElseEnglish) {
    ScratchDir data("orbalon data dir");  // a blank in the folder's name, as players have
    // Only the English and French pages exist, so "deutsch" falls back to English.
    for (const char* page : {"manual-english.html", "manual-francais.html"})
        writeBytes(data.path(std::string("manual/") + page), "<html></html>");
    const std::string manuals = "file://" + data.root() + "/manual/";
    const std::string encoded = fileAddress(data.root() + "/manual/");
    struct Case {
        const char* name;
        const char* visitURL;
        const char* language;
        std::string address;
    };
    const Case cases[] = {
        {"the settings' address", "https://example.org/orbalon", "francais",
         "https://example.org/orbalon"},
        {"an empty address, French", "", "Francais", encoded + "manual-francais.html"},
        {"no address, English", nullptr, "english", encoded + "manual-english.html"},
        {"a language without a manual", "", "deutsch", encoded + "manual-english.html"},
        {"a language name that is a path", "", "../manual-francais",
         encoded + "manual-english.html"},
        {"no language", "", nullptr, encoded + "manual-english.html"},
    };
    // The data folder's blank makes the raw address differ from the encoded one, so the cases
    // below would fail if the blank were left unencoded.
    EXPECT_NE(encoded, manuals);  // the blanks are encoded
    for (const Case& c : cases)
        EXPECT_EQ(webSiteAddress(c.visitURL, data.root(), c.language), c.address) << c.name;
}

}  // namespace
