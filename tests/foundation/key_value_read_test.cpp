// Reading key/value files: how each line is classified, keys and values trimmed, quotes and
// escapes decoded, sections merged, long lines split; the registry that shares one copy per
// path; and loads that run out of memory.
#include "key_value_fixture.h"

#include <cstring>

namespace {

// The lines of a file as (section, raw line, key, value, flags), to compare whole loads.
std::vector<std::string> describe(const KeyValueFile* file) {
    std::vector<std::string> out;
    for (uint32_t s = 0; s < sectionCount(file); ++s) {
        const KeyValueSection* section = sectionAt(file, s);
        out.push_back(std::string("[") + section->name + "]");
        for (uint32_t e = 0; e < entryCount(section); ++e) {
            const KeyValueEntry* entry = entryAt(section, e);
            // Key and value are null on lines that carry no key, such as comments, blanks, text
            // without '=' and repeated keys. Each pointer is checked before it is joined into the
            // string.
            out.push_back(std::string(entry->rawLine ? entry->rawLine : "<none>") + "|" +
                          (entry->key ? entry->key : "<none>") + "|" +
                          (entry->value ? entry->value : "<none>") + "|" +
                          std::to_string(entry->flags));
        }
    }
    return out;
}

// Keys and values only, in file order.
std::vector<std::string> keysAndValues(const KeyValueFile* file) {
    // Keeps only entries that have a key, in section order and then entry order. Entries of a
    // merged header therefore sit under the first header of that name, for example
    // "Colours/red=1", "Colours/blue=3", "Other/x=2".
    std::vector<std::string> out;
    for (uint32_t s = 0; s < sectionCount(file); ++s) {
        const KeyValueSection* section = sectionAt(file, s);
        for (uint32_t e = 0; e < entryCount(section); ++e) {
            const KeyValueEntry* entry = entryAt(section, e);
            // The value is read without a check whenever the key is set; the classification test
            // checks that a keyed entry always has a non-null value.
            if (entry->key)
                out.push_back(std::string(section->name) + "/" + entry->key + "=" + entry->value);
        }
    }
    return out;
}

}  // namespace

// Each case is loaded as a file of its own, with a trailing LF. Every line, with or without a key,
// must become exactly one entry in the unnamed section. Its rawLine keeps the whole line,
// including the break.
TEST_F(KeyValueTest, EachLineIsClassifiedAndTrimmed) {
    struct Case {
        std::string line;
        const char* key;  // null: the line carries no key
        std::string value;
        bool quoted;
    };
    // A value counts as quoted only when, after trimming, it both starts and ends with a double
    // quote. Only then are the quotes removed and the inside kept untrimmed, so "\"abc" stays
    // literal. A line starting with '[' never yields a key, even with an '=' in it. A header must
    // end in ']', so "[x] ; not a header" is plain text. An empty key (" = value") gives no key.
    const Case cases[] = {
        {"a = 1", "a", "1", false},
        {"  Name  =  some text  ", "Name", "some text", false},
        {"Name = \"  padded  \"", "Name", "  padded  ", true},
        {"x = a=b", "x", "a=b", false},
        {"my key = 1", "my key", "1", false},
        {"\tkey\t=\tvalue\t", "key", "value", false},
        {"key =", "key", "", false},
        {"key=", "key", "", false},
        {"key = \"\"", "key", "", true},
        {"key = \"", "key", "", true},  // a lone quote is both the opening and the closing one
        {"key = \"abc", "key", "\"abc", false},
        {"key = abc\"", "key", "abc\"", false},
        {"key = \"a\" \"b\"", "key", "a\" \"b", true},
        {"key = v\f", "key", "v\f", false},  // only space and tab are white space
        {"\vkey = v", "\vkey", "v", false},
        {"key = a\rb", "key", "a\rb", false},  // a CR inside a line is an ordinary byte
        {"cl\xE9 = \xE9t\xE9", "cl\xE9", "\xE9t\xE9", false},
        {"; x = 1", nullptr, "", false},
        {"# x = 1", nullptr, "", false},
        {"   ; x = 1", nullptr, "", false},
        {"[abc", nullptr, "", false},
        {"[abc = 1", nullptr, "", false},
        {"[", nullptr, "", false},
        {"]", nullptr, "", false},
        {"[x] ; not a header", nullptr, "", false},
        {"no equals here", nullptr, "", false},
        {" = value", nullptr, "", false},
        {"", nullptr, "", false},
        {" \t ", nullptr, "", false},
    };
    // Each case is released before the next one. All cases share the name test.cfg, and the
    // registry would otherwise hand back the previous copy instead of reading the new bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        KeyValueFile* file = loadBytes(c.line + "\n");
        // An ASSERT failure leaves the whole test; the file stays in the fixture's list, so
        // TearDown releases it.
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(sectionCount(file), 1u);
        EXPECT_STREQ(sectionAt(file, 0)->name, "");
        ASSERT_EQ(entryCount(sectionAt(file, 0)), 1u);
        const KeyValueEntry* entry = entryAt(sectionAt(file, 0), 0);
        EXPECT_EQ(std::string(entry->rawLine), c.line + "\n");
        if (c.key) {
            ASSERT_NE(entry->key, nullptr);
            EXPECT_EQ(std::string(entry->key), c.key);
            ASSERT_NE(entry->value, nullptr);
            EXPECT_EQ(std::string(entry->value), c.value);
            // A load sets kvQuoted as the line requires but never sets kvModified.
            EXPECT_EQ((entry->flags & kvQuoted) != 0, c.quoted);
            EXPECT_EQ(entry->flags & kvModified, 0u);
        } else {
            EXPECT_EQ(entry->key, nullptr);
            EXPECT_EQ(entry->value, nullptr);
        }
        release(file);
    }
}

TEST_F(KeyValueTest, EscapesResolveInQuotedAndUnquotedValues) {
    struct Case {
        std::string written;  // what follows "v = " on the line
        std::string value;
    };
    const Case cases[] = {
        {R"(\")", "\""},
        {R"(\')", "'"},
        {R"(\?)", "?"},
        {R"(\\)", "\\"},
        {R"(\a\b\f\n\r\t\v)", "\a\b\f\n\r\t\v"},
        {R"(\x41)", "A"},
        {R"(\x4)", "\x04"},
        {R"(\x4g)", std::string("\x04") + "g"},
        {R"(\x414)", "A4"},
        {R"(\xfF)", "\xFF"},
        {R"(\x)", "\\x"},
        {R"(\xg1)", "\\xg1"},
        {R"(\101)", "A"},
        {R"(\1234)", "S4"},
        {R"(\7)", "\a"},
        {R"(\18)", std::string("\x01") + "8"},
        {R"(\777)", "\xFF"},  // kept to 8 bits
        {R"(\8)", "\\8"},
        {R"(C:\temp)", "C:\temp"},
        {R"(C:\data)", "C:\\data"},
        {R"(a\ b)", "a\\ b"},
        {R"(abc\)", "abc\\"},
        {"abc\\  \t", "abc\\"},  // the blanks after the backslash are trimmed away
        {"abc\\\r", "abc\\"},    // the line break is not part of the line
        {R"(ab\0cd)", "ab"},     // an escaped byte 0 ends the value
        {R"(ab\x00cd)", "ab"},
        {R"(ab\400cd)", "ab"},  // 0400 kept to 8 bits is 0
        {R"("\x41 b")", "A b"},
        {R"("say \"hi\"")", "say \"hi\""},
        {R"("a\")", "a\""},  // the escape takes the closing quote
        {R"("\")", "\""},
        {R"("a\"  )", "a\""},
        {R"("tab\tin quotes")", "tab\tin quotes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("written '" + c.written + "'");
        KeyValueFile* file = loadBytes("v = " + c.written + "\n");
        ASSERT_NE(file, nullptr);
        // valueOf gives nullopt for a missing key, which never equals the expected string, so a
        // missing key fails here too.
        EXPECT_EQ(valueOf(file, "", "v"), c.value);
        release(file);
    }
}

// A line before any header goes into a section named "". A final line without a break is still
// read as an entry.
TEST_F(KeyValueTest, OnlyUnnamedLinesMakeOneUnnamedSection) {
    KeyValueFile* file = loadBytes("a = 1");
    ASSERT_EQ(sectionCount(file), 1u);
    EXPECT_STREQ(sectionAt(file, 0)->name, "");
    ASSERT_EQ(entryCount(sectionAt(file, 0)), 1u);
    EXPECT_STREQ(entryAt(sectionAt(file, 0), 0)->rawLine,
                 "a = 1");  // the last line may lack a break
    EXPECT_EQ(valueOf(file, "", "a"), "1");
}

// The text between the brackets is kept untrimmed (" Main "), while blanks around the brackets are
// trimmed. Only the outer pair of brackets is stripped ("[[x]]" gives "[x]"), and "[]" names the
// unnamed section. A repeated name, ignoring ASCII case, adds its lines to the first section,
// which keeps its first spelling and place.
TEST_F(KeyValueTest, SectionHeadersNameMergeAndAreNotStored) {
    struct Case {
        std::string text;
        std::vector<std::string> sections;  // names in file order
        std::vector<std::string> keys;      // section/key=value in file order
    };
    const Case cases[] = {
        {"[Colours]\nred = 1\n[Other]\nx = 2\n[colours]\nblue = 3\n",
         {"Colours", "Other"},
         {"Colours/red=1", "Colours/blue=3", "Other/x=2"}},
        {"[ Main ]\nk = 1\n", {" Main "}, {" Main /k=1"}},
        {"  [x]  \t\nk = 1\n", {"x"}, {"x/k=1"}},
        {"[[x]]\nk = 1\n", {"[x]"}, {"[x]/k=1"}},
        {"[a]\nk = 1\n[]\nj = 2\n", {"a", ""}, {"a/k=1", "/j=2"}},
        {"top = 1\n[a]\nk = 1\n[]\nj = 2\n", {"", "a"}, {"/top=1", "/j=2", "a/k=1"}},
        {"[a]\n[b]\n", {"a", "b"}, {}},
        {"[x]\r\n[X]\r\n", {"x"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KeyValueFile* file = loadBytes(c.text);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(sectionNames(file), c.sections);
        EXPECT_EQ(keysAndValues(file), c.keys);
        // Header lines must not be kept as entries. This check only catches headers that start
        // right at the beginning of the line.
        for (uint32_t s = 0; s < sectionCount(file); ++s)
            for (uint32_t e = 0; e < entryCount(sectionAt(file, s)); ++e)
                EXPECT_NE(entryAt(sectionAt(file, s), e)->rawLine[0], '[')
                    << "a header was stored as a line";
        release(file);
    }
}

TEST_F(KeyValueTest, SectionAndKeyLookupsIgnoreAsciiCaseOnly) {
    KeyValueFile* file =
        loadBytes("[Colours]\nMenuColour = 0xFF\n[\xC9t\xC9]\nk = 1\n[a[]\nk = 2\n");
    // The result is compared as pointers: both spellings must find the same section object.
    EXPECT_EQ(kvFindSection(file, "COLOURS"), kvFindSection(file, "colours"));
    EXPECT_NE(kvFindSection(file, "COLOURS"), nullptr);
    EXPECT_EQ(valueOf(file, "colours", "menucolour"), "0xFF");
    EXPECT_NE(kvFindSection(file, "\xC9t\xC9"), nullptr);
    // 0xC9 and 0xE9 differ only by the case bit 0x20, but they are not ASCII letters, so they are
    // not folded.
    EXPECT_EQ(kvFindSection(file, "\xE9t\xE9"), nullptr) << "accented letters are not folded";
    EXPECT_NE(kvFindSection(file, "A["), nullptr);
    EXPECT_EQ(kvFindSection(file, "a{"), nullptr) << "'[' and '{' differ by the case bit only";
    // A null file gives null rather than failing, which lets valueOf chain lookups.
    EXPECT_EQ(kvFindSection(nullptr, "colours"), nullptr);
}

// Only a result of zero is checked, so the sign that orders two unequal names is not checked here.
// Pairs such as '@'/'`', ']'/'}' and 0xFF/0xDF differ by 0x20 alone, yet they are unequal because
// only A to Z fold. Names of different length are unequal, and runs of spaces are not merged.
TEST(KeyValueNames, CompareFoldsOnlyTheLettersAToZ) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"abc", "ABC", true},    {"windowWidth", "WINDOWWIDTH", true},
        {"", "", true},          {"a[", "A{", false},
        {"@", "`", false},       {"]", "}", false},
        {"\xC9", "\xE9", false}, {"abc", "abcd", false},
        {"abcd", "abc", false},  {"a b", "a  b", false},
        {"Z", "z", true},        {"\xFF", "\xDF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvCompareNames(c.a, c.b) == 0, c.equal) << "'" << c.a << "' vs '" << c.b << "'";
}

// A later line whose key matches an earlier one, ignoring case, keeps its raw text but loses its
// key and value. Lookups therefore see only the first value.
TEST_F(KeyValueTest, RepeatedKeyKeepsItsLineButTheFirstWins) {
    KeyValueFile* file = loadBytes("size = 1\nSize = 2\n[a]\nk = 1\n[A]\nK = 2\n");
    EXPECT_EQ(valueOf(file, "", "SIZE"), "1");
    const KeyValueEntry* second = entryAt(sectionAt(file, 0), 1);
    EXPECT_STREQ(second->rawLine, "Size = 2\n");
    EXPECT_EQ(second->key, nullptr);
    EXPECT_EQ(second->value, nullptr);
    // [a] and [A] merge into one section, so the K = 2 line counts as a repeat of k.
    EXPECT_EQ(valueOf(file, "a", "k"), "1") << "repeats count across merged headers too";
    // The section holds two entries: k = 1 and the keyless repeat.
    EXPECT_EQ(entryCount(kvFindSection(file, "a")), 2u);
}

// Lines without a key store no key, so kvFindEntry cannot match them by their raw text, by a word
// in them, or by "".
TEST_F(KeyValueTest, EntriesWithoutKeyNeverMatch) {
    KeyValueFile* file = loadBytes("; note\njusttext\n = v\n");
    const KeyValueSection* section = kvFindSection(file, "");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(entryCount(section), 3u);
    for (const char* key : {"; note", "justtext", "", "note"})
        EXPECT_EQ(kvFindEntry(section, key), nullptr) << key;
    // A null section gives null, which valueOf relies on when the section is missing.
    EXPECT_EQ(kvFindEntry(nullptr, "k"), nullptr);
}

TEST_F(KeyValueTest, LineBreaksDoNotChangeKeysOrValues) {
    const std::string lf = "; comment\nwidth = 640\n[Colours]\nname = \"a b\"\nlast = 1";
    std::string crlf;
    // Each LF becomes CR LF; the next loop makes CR CR LF. The CRs before the LF are part of the
    // break, while a CR inside a line stays an ordinary byte.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string crcrlf;
    for (char c : lf) crcrlf += c == '\n' ? std::string("\r\r\n") : std::string(1, c);

    std::vector<std::string> expected = {"/width=640", "Colours/name=a b", "Colours/last=1"};
    // Each variant gets its own file name, because a second load of the same path would return the
    // registry's copy. TearDown releases these files.
    EXPECT_EQ(keysAndValues(loadBytes(lf, "lf.cfg")), expected);
    EXPECT_EQ(keysAndValues(loadBytes(crlf, "crlf.cfg")), expected);
    EXPECT_EQ(keysAndValues(loadBytes(crcrlf, "crcrlf.cfg")), expected);
    // An extra break at the end adds a blank line, which has no key and so does not show here.
    EXPECT_EQ(keysAndValues(loadBytes(crlf + "\r\n", "final.cfg")), expected);
}

TEST_F(KeyValueTest, LongLineIsReadInPiecesOf65535Bytes) {
    // 70 000 bytes: the second piece starts where the first stops, and is a line of its own.
    std::string first = "k = " + std::string(65531, 'a');
    std::string second = "j = " + std::string(4461, 'b');
    ASSERT_EQ(first.size(), 65535u);
    ASSERT_EQ(first.size() + second.size(), 70000u);
    KeyValueFile* file = loadBytes(first + second + "\nafter = 1\n");
    ASSERT_NE(file, nullptr);
    const KeyValueSection* section = sectionAt(file, 0);
    // The split yields three entries: the first piece, the second piece with the LF, and "after =
    // 1".
    ASSERT_EQ(entryCount(section), 3u);
    // The first piece ends without a break, so its raw text is exactly 65535 bytes.
    EXPECT_EQ(std::strlen(entryAt(section, 0)->rawLine), 65535u);
    EXPECT_TRUE(std::string(entryAt(section, 1)->rawLine) == second + "\n");
    EXPECT_TRUE(valueOf(file, "", "k") == std::string(65531, 'a'));
    EXPECT_TRUE(valueOf(file, "", "j") == std::string(4461, 'b'));
    EXPECT_EQ(valueOf(file, "", "after"), "1");
}

// Each case uses an explicit length so that the embedded NUL stays in the string. In the first
// case, 19 counts the 6 bytes before the NUL, the NUL, "cd", the LF and "next = 1\n".
TEST_F(KeyValueTest, NulByteEndsTheValueWithoutSwallowingTheNextLine) {
    struct Case {
        std::string text;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {std::string("k = ab\0cd\nnext = 1\n", 19), {"/k=ab", "/next=1"}},
        {std::string("\0\nnext = 1\n", 11), {"/next=1"}},
        {std::string("[s]\0junk\nk = 1\n", 15), {"s/k=1"}},
        {std::string("k = 1\n\0", 7), {"/k=1"}},
    };
    for (const Case& c : cases) {
        KeyValueFile* file = loadBytes(c.text);
        ASSERT_NE(file, nullptr);
        // The pointer difference gives the index of the failing case.
        EXPECT_EQ(keysAndValues(file), c.keys) << "case " << (&c - cases);
        release(file);
    }
}

// Only a line longer than 65535 bytes is cut; its line break is not part of that count. A
// line of exactly the limit read as the line plus an empty one would gain another empty
// line at every load and save.
TEST_F(KeyValueTest, LineOfExactlyTheLimitIsOneLine) {
    struct Case {
        size_t length;
        std::string lineBreak;
    };
    // The third case is 65534 bytes plus a 2-byte break, 65536 in all. It must still be one line,
    // because the break is not counted toward the limit.
    const Case cases[] = {{65535, "\n"}, {65535, "\r\n"}, {65534, "\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.length << " bytes and a break of " << c.lineBreak.size());
        // c.length includes the four bytes of "k = ", so 4 fewer letters are written.
        std::string line = "k = " + std::string(c.length - 4, 'a');
        KeyValueFile* file = loadBytes(line + c.lineBreak + "after = 1" + c.lineBreak);
        // Two entries: the long line was not split, and no empty piece was made.
        EXPECT_EQ(entryCount(sectionAt(file, 0)), 2u);
        EXPECT_TRUE(valueOf(file, "", "k") == std::string(c.length - 4, 'a'));
        // Compared as flags: a failure should not print 64 KiB of the letter a.
        std::string first = saved(file);
        // A save writes CR LF after every line, whatever break the file was read with.
        EXPECT_TRUE(first == line + "\r\nafter = 1\r\n")
            << "written as " << first.size() << " bytes";
        release(file);
        // The file was released, so the registry has forgotten it and this load reads the saved
        // bytes from disk.
        file = load("test.cfg");
        std::string second = saved(file);
        EXPECT_TRUE(second == first)
            << "a load and save went from " << first.size() << " to " << second.size() << " bytes";
        release(file);
    }
}

// --- The registry --------------------------------------------------------------------

TEST_F(KeyValueTest, SamePathIgnoringCaseSharesOneCopy) {
    // The file is written once, then loaded under two spellings. Paths are matched ignoring case,
    // so the same object comes back and refCount counts both loads.
    writeBytes(dir.path("settings.cfg"), "windowWidth = 640\n");
    KeyValueFile* first = load("settings.cfg");
    KeyValueFile* second = load("Settings.CFG");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount, 2);

    // The fixture's release also drops the handle from the list, so TearDown does not release it
    // again.
    release(second);
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(valueOf(first, "", "windowWidth"), "640")
        << "one release of two leaves the file usable";
    release(first);

    KeyValueFile* again = load("settings.cfg");
    EXPECT_EQ(again->refCount, 1) << "the last release forgot the file";
}

// kvSetValue changes only the copy in memory. The file on disk is then overwritten with 7, yet a
// load of the same path in other case returns the open copy with 3.
TEST_F(KeyValueTest, SharedLoadSeesUnsavedChangesWithoutReadingTheDisk) {
    writeBytes(dir.path("prefs"), "skin = 1\n");
    KeyValueFile* file = load("prefs");
    int32_t skin = 3;
    ASSERT_TRUE(kvSetValue(file, "", "skin", vtInt32, &skin));
    writeBytes(dir.path("prefs"), "skin = 7\n");

    KeyValueFile* shared = load("PREFS");
    EXPECT_EQ(shared, file);
    EXPECT_EQ(valueOf(shared, "", "skin"), "3");
}

// Many files are opened and every second one is released, which removes entries from the middle of
// the registry. The handles of the remaining files must still work afterwards.
TEST_F(KeyValueTest, HandlesStayValidWhileOtherFilesComeAndGo) {
    KeyValueFile* kept = loadBytes("[s]\nk = kept\n", "kept.cfg");
    std::vector<KeyValueFile*> others;
    for (int i = 0; i < 45; ++i)  // well past the registry's first 20 places
        others.push_back(loadBytes("k = " + std::to_string(i) + "\n", "other" + std::to_string(i)));
    // Even indexes are released; each odd one still holds "k = i" as written.
    for (size_t i = 0; i < others.size(); i += 2) release(others[i]);
    EXPECT_EQ(valueOf(kept, "s", "k"), "kept");
    EXPECT_EQ(std::string(kept->path), dir.path("kept.cfg"));
    for (size_t i = 1; i < others.size(); i += 2)
        EXPECT_EQ(valueOf(others[i], "", "k"), std::to_string(i)) << "file " << i;
    // This load returns kept and raises its count; the load is listed, so TearDown releases it as
    // well.
    EXPECT_EQ(load("KEPT.cfg"), kept);
}

// kvLoad is called directly so the test holds the path string and can overwrite it afterwards. The
// handle is added to the fixture's list by hand.
TEST_F(KeyValueTest, MissingFileLoadsEmptyAndKeepsItsOwnCopyOfThePath) {
    std::string path = dir.path("missing.cfg");
    KeyValueFile* file = kvLoad(path.c_str());
    ASSERT_NE(file, nullptr);
    loaded.push_back(file);
    // The caller's buffer is overwritten at the same length. The unchanged file->path shows the
    // file holds its own copy.
    path.assign(path.size(), 'x');
    EXPECT_EQ(std::string(file->path), dir.path("missing.cfg"));
    EXPECT_EQ(file->refCount, 1);
    EXPECT_EQ(sectionCount(file), 0u);
    // kvListSections returns an array ended by a null pointer. With no sections it is still
    // non-null and only holds the terminator.
    char** names = kvListSections(file);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names[0], nullptr);
    // An empty file has no unnamed section; one is made only for a line that comes before any
    // header.
    EXPECT_EQ(kvFindSection(file, ""), nullptr);
}

TEST_F(KeyValueTest, DirectoryLoadsAsAnEmptyFile) {
    // A path that cannot be read as a file loads like a missing one: non-null and empty.
    KeyValueFile* file = kvLoad(dir.root().c_str());
    ASSERT_NE(file, nullptr);
    loaded.push_back(file);
    EXPECT_EQ(sectionCount(file), 0u);
}

TEST_F(KeyValueTest, SectionListIsRebuiltByEveryCall) {
    KeyValueFile* file = loadBytes("a = 1\n[one]\n[two]\n");
    EXPECT_EQ(sectionNames(file), (std::vector<std::string>{"", "one", "two"}));
    // kvAddSection appends a new name at the end. For a name that exists, ignoring case, it
    // returns the existing section.
    ASSERT_NE(kvAddSection(file, "three"), nullptr);
    EXPECT_EQ(kvAddSection(file, "ONE"), kvFindSection(file, "one"))
        << "an existing section is not added twice";
    EXPECT_EQ(sectionNames(file), (std::vector<std::string>{"", "one", "two", "three"}));
    // The file keeps the array built by the latest call in sectionNames.
    EXPECT_EQ(file->sectionNames, kvListSections(file)) << "the file keeps the latest list";
}

// The test passes if a null release does nothing. The out-of-memory sweep relies on this when it
// releases a null other.
TEST(KeyValueRelease, NoneIsIgnored) { kvRelease(nullptr); }

// --- Running out of memory -----------------------------------------------------------

namespace {

// Enough of everything to make the loader grow its arrays: more sections than the first 5
// places, more lines in one section than the first 20, plus repeats, quotes and escapes.
std::string busyFile() {
    // Contains a comment, a repeated width, and a quoted value with an escape. Seven headers
    // exceed the first 5 places. All 25 key lines land in section6, more than its first 20 places.
    // "\x41" followed by i decodes two hex digits, so for i = 1 the value is "A1".
    std::string text = "; settings\nwidth = 640\nname = \"a b\\tc\"\nwidth = 800\n";
    for (int s = 0; s < 7; ++s)
        text += "[section" + std::to_string(s) + "]\nk = " + std::to_string(s) + "\n";
    for (int i = 0; i < 25; ++i)
        text += "key" + std::to_string(i) + " = \\x41" + std::to_string(i) + "\n";
    return text;
}

}  // namespace

// A first load with nothing refused records how many allocations a load makes and what it
// produces. Then each allocation n is refused, either alone or together with every later one. Each
// load must either match the reference or fail, leaving no registry entry and no leak. The sweep
// runs both with and without another file open.
TEST_F(KeyValueTest, LoadRunningOutOfMemoryLeavesNothingBehind) {
    writeBytes(dir.path("busy.cfg"), busyFile());
    writeBytes(dir.path("other.cfg"), "k = other\n");
    const std::string path = dir.path("busy.cfg");

    std::vector<std::string> reference;
    size_t allocations = 0;
    {
        AllocationHook hook(refuseNothing());
        KeyValueFile* file = kvLoad(path.c_str());
        // The count is read before kvRelease, so it covers only the load.
        allocations = hook.requests();
        reference = describe(file);
        kvRelease(file);
    }
    // Ensures the reference load made enough allocations for the sweep to cover the grown arrays.
    ASSERT_GT(allocations, 40u);

    struct Mode {
        const char* name;
        AllocationHook::Rule (*rule)(size_t);
    };
    const Mode modes[] = {{"only allocation", refuseOnlyNumber},
                          {"from allocation", refuseFromNumber}};
    for (bool otherOpen : {false, true}) {
        // The other file is not in the fixture's list; it is released at the end of each outer
        // pass.
        KeyValueFile* other = otherOpen ? kvLoad(dir.path("other.cfg").c_str()) : nullptr;
        for (const Mode& mode : modes) {
            for (size_t n = 0; n < allocations; ++n) {
                SCOPED_TRACE(testing::Message()
                             << mode.name << " " << n << (otherOpen ? ", other file open" : ""));
                KeyValueFile* file;
                {
                    // The hook is limited to the load, so the checks, the retry and the release
                    // run with normal allocation.
                    AllocationHook hook(mode.rule(n));
                    file = kvLoad(path.c_str());
                }
                if (file) {
                    EXPECT_EQ(describe(file), reference)
                        << "a load that succeeded must be complete";
                    kvRelease(file);
                    continue;
                }
                // The retry runs with memory available. A count of 1 shows the failed load left no
                // shared copy; a leftover copy would have been returned with a higher count.
                KeyValueFile* retry = kvLoad(path.c_str());
                ASSERT_NE(retry, nullptr);
                EXPECT_EQ(retry->refCount, 1) << "the failed load stayed registered";
                kvRelease(retry);
                // A failed load must not disturb another open file: its count and content stay as
                // they were.
                if (other) {
                    EXPECT_EQ(other->refCount, 1);
                    EXPECT_EQ(valueOf(other, "", "k"), "other");
                }
            }
            // Once per sweep: the leak checker takes a while to look.
            EXPECT_FALSE(heapHasLeaks()) << "a failed load left memory allocated: " << mode.name
                                         << (otherOpen ? ", other file open" : "");
        }
        kvRelease(other);
    }
}

TEST_F(KeyValueTest, LoadOfAnOpenFileNeedsNoMemory) {
    KeyValueFile* file = loadBytes("k = 1\n");
    AllocationHook hook(refuseEverything());
    // An open path is served from the registry. Even with every allocation refused, it returns the
    // same object and raises the count.
    KeyValueFile* again = kvLoad(file->path);
    EXPECT_EQ(again, file);
    EXPECT_EQ(file->refCount, 2);
    // Only the second reference is released here; TearDown releases the first.
    kvRelease(again);
}

TEST_F(KeyValueTest, AddSectionRunningOutOfMemoryAddsNothing) {
    // Five sections fill the first places, so the sixth also has to grow the array.
    KeyValueFile* file = loadBytes("[a]\n[b]\n[c]\n[d]\n[e]\n");
    std::vector<std::string> before = describe(file);
    // Refuses allocations 0 to 5 one at a time until an add succeeds. Each failure must leave the
    // file as before and free what it took. The loop stops at the first success, because after
    // that "new" exists and later calls would just return it.
    for (size_t n = 0; n < 6; ++n) {
        KeyValueSection* section;
        {
            AllocationHook hook(refuseOnlyNumber(n));
            section = kvAddSection(file, "new");
        }
        if (section) {
            EXPECT_EQ(sectionNames(file).back(), "new");
            break;
        }
        EXPECT_EQ(describe(file), before) << "refused allocation " << n;
        EXPECT_FALSE(heapHasLeaks()) << "refused allocation " << n;
    }
    AllocationHook hook(refuseEverything());
    // With every allocation refused, a new name is neither returned nor partly added.
    EXPECT_EQ(kvAddSection(file, "another"), nullptr);
    EXPECT_EQ(kvFindSection(file, "another"), nullptr);
}

TEST_F(KeyValueTest, SectionListRunningOutOfMemoryGivesNone) {
    KeyValueFile* file = loadBytes("[a]\n[b]\n");
    ASSERT_NE(kvListSections(file), nullptr);
    {
        AllocationHook hook(refuseEverything());
        // The list is built anew by every call, so with no memory the call returns null even
        // though an earlier list existed.
        EXPECT_EQ(kvListSections(file), nullptr);
    }
    EXPECT_EQ(file->sectionNames, nullptr) << "the failed call forgets the old list";
    // Once memory is available again, the next call rebuilds the list.
    EXPECT_EQ(sectionNames(file), (std::vector<std::string>{"a", "b"}));
}
