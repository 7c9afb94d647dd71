// The manual shipped with the game: its pictures' kinds of line add up to the game's lines,
// its page maker turns marks into HTML and refuses what it cannot show, every built page
// names the items of the game's menus as the language file names them in that language, and
// the generator writes the same bytes again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/key_value.h"
#include "tests/support/scratch_dir.h"
#include "tools/datagen/manual/line_kinds.h"
#include "tools/datagen/manual/manual_page.h"

namespace {

const std::string kData = ORBALON_DATA_DIR;
const char* const kLanguages[] = {"english", "francais", "deutsch"};

TEST(ManualLines, TheKindsCountEveryLineOfTheGameOnce) {
    int32_t counts[kLineKindCount];
    countLineKinds(counts);
    // Rows, columns and pegs: one a place of a face; flat diagonals: two a level; upright
    // diagonals: two a row and two a column of pegs; space diagonals: one a pair of corners.
    const int32_t expected[kLineKindCount] = {16, 16, 16, 8, 16, 4};
    int32_t total = 0;
    for (int32_t k = 0; k < kLineKindCount; ++k) {
        EXPECT_EQ(counts[k], expected[k]) << lineKindName(LineKind(k));
        total += counts[k];
    }
    EXPECT_EQ(total, kLineCount);
}

// The axes along which a line's cells change, as "x", "y", "h" in that order ("xh" climbs
// along a row).
std::string movingAxes(const BoardCell& a, const BoardCell& b) {
    return std::string(a.x != b.x ? "x" : "") + (a.y != b.y ? "y" : "") + (a.h != b.h ? "h" : "");
}

TEST(ManualLines, EveryLineOfAKindIsFourCellsInAStraightLineOfThatKind) {
    struct Case {
        LineKind kind;
        std::vector<std::string> axes;  // any of these
    };
    const Case cases[] = {{LineKind::row, {"x"}},
                          {LineKind::column, {"y"}},
                          {LineKind::peg, {"h"}},
                          {LineKind::flatDiagonal, {"xy"}},
                          {LineKind::uprightDiagonal, {"xh", "yh"}},
                          {LineKind::spaceDiagonal, {"xyh"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(lineKindName(c.kind));
        BoardCell lines[kLineCount][4];
        const int32_t count = linesOfKind(c.kind, lines, kLineCount);
        ASSERT_GT(count, 0);
        for (int32_t i = 0; i < count; ++i) {
            const BoardCell* cells = lines[i];
            const std::string axes = movingAxes(cells[0], cells[1]);
            EXPECT_NE(std::find(c.axes.begin(), c.axes.end(), axes), c.axes.end()) << i << axes;
            for (int k = 2; k < 4; ++k) {
                EXPECT_EQ(cells[k].x - cells[k - 1].x, cells[1].x - cells[0].x) << i;
                EXPECT_EQ(cells[k].y - cells[k - 1].y, cells[1].y - cells[0].y) << i;
                EXPECT_EQ(cells[k].h - cells[k - 1].h, cells[1].h - cells[0].h) << i;
            }
        }
    }
}

ManualFacts factsWith(std::vector<std::pair<std::string, std::string>> texts) {
    ManualFacts facts{};
    countLineKinds(facts.lineCounts);
    facts.gameText = [texts](const std::string& key, std::string* text) {
        for (const auto& [k, v] : texts)
            if (k == key) return (*text = v, true);
        return false;
    };
    return facts;
}

TEST(ManualPage, MarksBecomeTheGamesTextsCountsAndKeys) {
    struct Case {
        const char* name;
        std::string source;
        std::string wanted;  // a piece of the page
    };
    const Case cases[] = {
        {"the game's text", "# T\nChoose {newgame}.",
         "<p>Choose <span class=\"item\">Fresh &amp; new</span>.</p>"},
        {"all lines", "# T\nThere are {lines} lines.", "<p>There are 76 lines.</p>"},
        {"a picture's count", "# T\n[line space] {count} diagonals",
         "<img src=\"line-space.png\" width=\"150\" height=\"160\" alt=\"\"><figcaption>4 "
         "diagonals"},
        {"a key", "# T\nPress [[T]].", "<p>Press <kbd>T</kbd>.</p>"},
        {"markup in the text is shown", "# T\na <b> & c", "<p>a &lt;b&gt; &amp; c</p>"},
        {"a table row", "# T\n| [[H]] | a hint |",
         "<tr><th scope=\"row\"><kbd>H</kbd></th><td>a hint</td></tr>"},
        {"a list item going on", "# T\n- one\n  two\n- three",
         "<ul>\n<li>one two</li>\n<li>three</li>\n</ul>"},
        {"a section in the contents", "# T\n## Rules", "<li><a href=\"#s1\">Rules</a></li>"},
        {"the language", "@lang fr\n# Le jeu", "<html lang=\"fr\">"},
    };
    const ManualFacts facts = factsWith({{"newgame", "Fresh & new"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string html, error;
        ASSERT_TRUE(manualPage(c.source, facts, &html, &error)) << error;
        EXPECT_NE(html.find(c.wanted), std::string::npos) << html;
    }
}

TEST(ManualPage, RefusesWhatItCannotShowAndNamesTheLine) {
    struct Case {
        const char* name;
        std::string source;
        const char* errorStart;
    };
    const Case cases[] = {
        {"a key the language file lacks", "# T\n\nsee {nosuchkey}", "line 3: no game text"},
        {"an unclosed key", "# T\nsee {newgame", "line 2: a '{'"},
        {"an unclosed keyboard key", "# T\npress [[T", "line 2: a '[['"},
        {"a kind of line that does not exist", "# T\n[line loop] x", "line 2: no kind of line"},
        {"a count outside a caption", "# T\n{count} lines", "line 2: {count} outside"},
        {"no title", "just text", "no '# Title' line"},
    };
    const ManualFacts facts = factsWith({{"newgame", "New game"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string html, error;
        EXPECT_FALSE(manualPage(c.source, facts, &html, &error));
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << error;
    }
}

// The language file's texts are ISO-8859-1; the pages are UTF-8.
std::string utf8FromLatin1(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// The items of the game's menus, by their keys in the language file: the in-game menu and its
// questions, the main menu's pages, the levels and the looks.
const char* const kItemKeys[] = {
    "showmove",   "hint",       "undomove",    "newgame",     "quitgame",      "help",
    "threatview", "areyousure", "yes",         "no",          "oneplayer",     "twoplayers",
    "options",    "website",    "credits",     "quit",        "backtomenu",    "chooselevel",
    "level0",     "level1",     "level2",      "level3",      "level4",        "level5",
    "fullscreen", "changeskin", "musicvolume", "soundvolume", "spheremarkson", "spheremarksoff",
    "skinGarden", "skinWinter", "skinPlain",   "skinContrast"};

TEST(BuiltManual, EveryLanguageNamesEveryMenuItemAsTheGameShowsIt) {
    KeyValueFile* text = kvLoad((kData + "/text").c_str());
    ASSERT_NE(text, nullptr);
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const std::string page = readBytes(kData + "/manual/manual-" + language + ".html");
        ASSERT_FALSE(page.empty());
        for (const char* key : kItemKeys) {
            const char* name = nullptr;
            ASSERT_TRUE(kvGet(text, language, {bindString(key, &name)}) && name) << key;
            const std::string shown = "<span class=\"item\">" + htmlEscaped(utf8FromLatin1(name));
            EXPECT_NE(page.find(shown), std::string::npos) << key << ": " << name;
        }
    }
    kvRelease(text);
}

TEST(BuiltManual, TheGeneratorWritesTheSameBytesAgain) {
    ScratchDir again("orbalon-manual");
    const std::string command = std::string(MAKE_MANUAL) + " '" + again.root() + "' '" +
                                MANUAL_SOURCES + "' '" + LANG_FRAGMENTS + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(again.path("manual")))
        names.push_back(entry.path().filename().string());
    for (const char* language : kLanguages)
        EXPECT_NE(
            std::find(names.begin(), names.end(), std::string("manual-") + language + ".html"),
            names.end())
            << language;
    for (const std::string& name : names)
        EXPECT_EQ(readBytes(again.path("manual/" + name)), readBytes(kData + "/manual/" + name))
            << name;
}

}  // namespace
