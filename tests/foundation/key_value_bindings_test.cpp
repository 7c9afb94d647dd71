// Typed bindings: reading values into variables of each type, and writing them back as
// text (number notation, quoting, escapes), down to the bytes kvSave puts on disk.
#include "key_value_fixture.h"

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads key as type and prints the variable, so that one table covers every type.
std::string readAs(KeyValueFile* file, const char* key, ValueType type) {
    // Starts as "untouched", so a failed read of any type, text included, comes back as that word.
    char out[64] = "untouched";
    // Binds one key of the unnamed section to the given variable; kvGet's result says whether the
    // key was found.
    auto get = [&](auto* variable) { return kvGet(file, "", {KeyBinding{key, type, variable}}); };
    switch (type) {
        case vtString: {
            const char* v = nullptr;
            if (get(&v)) return v;
            break;
        }
        case vtInt8: {
            int8_t v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%d", v);
            break;
        }
        case vtUInt8: {
            uint8_t v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%u", v);
            break;
        }
        case vtInt16: {
            int16_t v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%d", v);
            break;
        }
        case vtUInt16: {
            uint16_t v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%u", v);
            break;
        }
        case vtInt32: {
            int32_t v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%" PRId32, v);
            break;
        }
        case vtUInt32: {
            uint32_t v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%" PRIu32, v);
            break;
        }
        case vtInt64: {
            int64_t v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%" PRId64, v);
            break;
        }
        case vtUInt64: {
            uint64_t v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%" PRIu64, v);
            break;
        }
        case vtFloat: {
            float v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%.9g", double(v));
            break;
        }
        case vtDouble: {
            double v = 0;
            if (get(&v)) std::snprintf(out, sizeof out, "%.17g", v);
            break;
        }
        case vtBool: {
            // Flags are read into an int16_t. The 7 would show if a read reported success without
            // writing.
            int16_t v = 7;
            if (get(&v)) std::snprintf(out, sizeof out, "%d", v);
            break;
        }
    }
    return out;
}

struct ConversionCase {
    ValueType type;
    std::string text;  // the value as stored (written in quotes, so blanks stay)
    std::string read;  // the variable afterwards, printed
};

// The key of case i. Built by appending: GCC 12 at -O3 takes a literal put in front of a
// temporary string for an overlapping copy and warns falsely (-Wrestrict).
std::string caseKey(size_t i) {
    std::string key = "k";
    key += std::to_string(i);
    return key;
}

void expectConversions(const std::vector<ConversionCase>& cases,
                       const std::function<KeyValueFile*(const std::string&)>& load) {
    std::string text;
    // All cases go into one file as keys k0, k1 and so on. Each value is in quotes, so leading and
    // trailing blanks reach the converter.
    for (size_t i = 0; i < cases.size(); ++i) text += caseKey(i) + " = \"" + cases[i].text + "\"\n";
    KeyValueFile* file = load(text);
    ASSERT_NE(file, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string key = caseKey(i);
        EXPECT_EQ(readAs(file, key.c_str(), cases[i].type), cases[i].read)
            << "type " << cases[i].type << " from '" << cases[i].text << "'";
    }
}

}  // namespace

TEST_F(KeyValueTest, IntegersConvertWithAutomaticBaseAndSaturate) {
    // Integers convert as strtol and strtoul do with base 0. 0x means hexadecimal and a leading 0
    // means octal, so "08" stops after the 0. Reading stops at the first other byte, and
    // out-of-range values saturate. Unsigned types negate after converting, so "-1" is the
    // maximum, while a negative value past the range also saturates to the maximum. Narrow types
    // keep the low bits of the 32-bit result: "100000" is 0x186A0, whose low byte 0xA0 reads as
    // -96.
    const std::vector<ConversionCase> cases = {
        {vtInt32, "0x10", "16"},
        {vtInt32, "010", "8"},
        {vtInt32, "08", "0"},
        {vtInt32, "12abc", "12"},
        {vtInt32, "abc", "0"},
        {vtInt32, "", "0"},
        {vtInt32, "-5", "-5"},
        {vtInt32, "  7", "7"},
        {vtInt32, "+3", "3"},
        {vtInt32, "0X1f", "31"},
        {vtInt32, "2147483647", "2147483647"},
        {vtInt32, "2147483648", "2147483647"},
        {vtInt32, "-2147483649", "-2147483648"},
        {vtInt32, "99999999999999999999", "2147483647"},
        {vtInt32, "-99999999999999999999", "-2147483648"},
        {vtUInt32, "0xFF4444FF", "4282664191"},
        {vtUInt32, "4282664191", "4282664191"},
        {vtUInt32, "-1", "4294967295"},
        {vtUInt32, "-4294967295", "1"},
        {vtUInt32, "-0x10", "4294967280"},
        {vtUInt32, "4294967296", "4294967295"},
        {vtUInt32, "99999999999999999999", "4294967295"},
        {vtUInt32, "-99999999999999999999", "4294967295"},
        {vtUInt32, "+-1", "0"},
        {vtUInt32, "010", "8"},
        {vtUInt32, "junk", "0"},
        {vtInt8, "200", "-56"},  // converted as 32 bits, then the low 8 bits kept
        {vtInt8, "-129", "127"},
        {vtInt8, "100000", "-96"},
        {vtInt8, "2147483648", "-1"},
        {vtInt8, "0x7f", "127"},
        {vtUInt8, "256", "0"},
        {vtUInt8, "300", "44"},
        {vtUInt8, "0x1FF", "255"},
        {vtUInt8, "-1", "255"},
        {vtInt16, "40000", "-25536"},
        {vtInt16, "0x8000", "-32768"},
        {vtInt16, "-1", "-1"},
        {vtUInt16, "65537", "1"},
        {vtUInt16, "0177777", "65535"},
        {vtUInt16, "-1", "65535"},
        {vtInt64, "9223372036854775807", "9223372036854775807"},
        {vtInt64, "9223372036854775808", "9223372036854775807"},
        {vtInt64, "-9223372036854775809", "-9223372036854775808"},
        {vtInt64, "0x7fffffffffffffff", "9223372036854775807"},
        {vtInt64, "-010", "-8"},
        {vtUInt64, "18446744073709551615", "18446744073709551615"},
        {vtUInt64, "18446744073709551616", "18446744073709551615"},
        {vtUInt64, "-1", "18446744073709551615"},
        {vtUInt64, "0xFFFFFFFFFFFFFFFF", "18446744073709551615"},
    };
    expectConversions(cases, [this](const std::string& text) { return loadBytes(text); });
}

// strtoul takes white space only before the sign: "- 5" holds no number and converts to 0.
TEST_F(KeyValueTest, UnsignedSignFollowedByBlankIsNoNumber) {
    // The signed type behaves the same way, so none of these cases yields a number.
    const std::vector<ConversionCase> cases = {
        {vtUInt32, "- 5", "0"}, {vtUInt32, "+ 5", "0"}, {vtUInt16, "-\t5", "0"},
        {vtUInt8, "- 1", "0"},  {vtUInt64, "- 5", "0"}, {vtInt32, "- 5", "0"},
    };
    expectConversions(cases, [this](const std::string& text) { return loadBytes(text); });
}

TEST_F(KeyValueTest, FloatsAndFlagsConvert) {
    // Floats convert as strtod would and are then rounded to float, so 0.1 prints as 0.100000001.
    // A flag is true only when its first byte is Y, y, T, t or 1. That is why "Tx" is true while "
    // yes" and "2" are false.
    const std::vector<ConversionCase> cases = {
        {vtFloat, "0.75", "0.75"},
        {vtFloat, "abc", "0"},
        {vtFloat, "1e3", "1000"},
        {vtFloat, "-2.5", "-2.5"},
        {vtFloat, "0.1", "0.100000001"},  // rounded to float
        {vtFloat, " 0.5", "0.5"},
        {vtFloat, "3.25xyz", "3.25"},
        {vtDouble, "0.1", "0.10000000000000001"},
        {vtDouble, "3.5e-2", "0.035000000000000003"},
        {vtDouble, "", "0"},
        {vtBool, "YES", "1"},
        {vtBool, "yes", "1"},
        {vtBool, "True", "1"},
        {vtBool, "1", "1"},
        {vtBool, "t", "1"},
        {vtBool, "Y", "1"},
        {vtBool, "Tx", "1"},
        {vtBool, "NO", "0"},
        {vtBool, "0", "0"},
        {vtBool, "false", "0"},
        {vtBool, "", "0"},
        {vtBool, "2", "0"},
        {vtBool, " yes", "0"},  // only the first byte counts
        {vtBool, "n", "0"},
        {vtString, " a b ", " a b "},
    };
    expectConversions(cases, [this](const std::string& text) { return loadBytes(text); });
}

TEST_F(KeyValueTest, GetFillsFoundKeysAndKeepsDefaultsOfMissingOnes) {
    KeyValueFile* file = loadBytes("first = 1\nthird = 3\n[Audio]\nmusicvolume = 0.75\n");
    int32_t first = -1, second = -2, third = -3;
    // kvGet returns false when any bound key is missing, yet it still fills the keys it found;
    // second keeps its -2.
    EXPECT_FALSE(kvGet(
        file, "",
        {bindInt32("first", &first), bindInt32("second", &second), bindInt32("third", &third)}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, -2);
    EXPECT_EQ(third, 3);

    float volume = 0.5f;
    // A section that does not exist, or a null file, gives false and writes no variable.
    EXPECT_FALSE(kvGet(file, "Video", {bindFloat("musicvolume", &volume)}));
    EXPECT_FALSE(kvGet(nullptr, "Audio", {bindFloat("musicvolume", &volume)}));
    EXPECT_EQ(volume, 0.5f) << "no section, no file: nothing is touched";
    // Section names and key names both match regardless of case.
    EXPECT_TRUE(kvGet(file, "AUDIO", {bindFloat("MusicVolume", &volume)}));
    EXPECT_EQ(volume, 0.75f);
}

TEST_F(KeyValueTest, GetOfAnUnknownTypeWritesNothingAndIsNotMissing) {
    KeyValueFile* file = loadBytes("odd = 5\nk = 2\n");
    int64_t untouched = 99;
    int32_t k = 0;
    // An unknown type still counts as found, so the call returns true, but nothing is written to
    // its variable.
    EXPECT_TRUE(
        kvGet(file, "", {KeyBinding{"odd", ValueType(42), &untouched}, bindInt32("k", &k)}));
    EXPECT_EQ(untouched, 99);
    EXPECT_EQ(k, 2);
}

TEST_F(KeyValueTest, GetOfATextPointsIntoTheFile) {
    KeyValueFile* file = loadBytes("name = \"a b\"\n");
    const char* name = nullptr;
    ASSERT_TRUE(kvGet(file, "", {bindString("name", &name)}));
    // The text handed out is the entry's own value, not a copy, so it lasts only as long as that
    // value does.
    EXPECT_EQ(name, kvFindEntry(kvFindSection(file, ""), "name")->value);
}

// --- Writing ---------------------------------------------------------------------------

TEST_F(KeyValueTest, UnchangedLinesAreWrittenBackWithCrLf) {
    // Lines that were read and not changed go back byte for byte, with every line break written as
    // CR LF. Sections whose names differ only in case are merged, and the later lines join the
    // first section of that name. Headers are rebuilt from the name, so blanks outside the
    // brackets go and blanks inside stay. An unnamed section at the top gets no header, and an
    // empty section keeps its header.
    struct Case {
        std::string read;
        std::string written;
    };
    const Case cases[] = {
        {"; comment\n\nwidth = 640\n  odd line\t\nname = \"quoted\"\n",
         "; comment\r\n\r\nwidth = 640\r\n  odd line\t\r\nname = \"quoted\"\r\n"},
        {"a = 1\r\nb = 2\r\n", "a = 1\r\nb = 2\r\n"},
        {"a = 1\nb = 2", "a = 1\r\nb = 2"},  // the last line keeps having no break
        {"[a]\nx = 1\n[b]\ny = 2\n[A]\nz = 3\n", "[a]\r\nx = 1\r\nz = 3\r\n[b]\r\ny = 2\r\n"},
        {"[ Main ]\nk = 1\n[]\nj = 2", "[ Main ]\r\nk = 1\r\n[]\r\nj = 2"},
        {"  [x]  \nk = 1\n", "[x]\r\nk = 1\r\n"},  // headers are written from their names
        {"size = 1\nSize = 2\n", "size = 1\r\nSize = 2\r\n"},
        {"[]\nk = 1\n", "k = 1\r\n"},  // a first unnamed section has no header
        {"[a]\n[b]\nk = 1\n", "[a]\r\n[b]\r\nk = 1\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        KeyValueFile* file = loadBytes(c.read);
        std::string first = saved(file);
        EXPECT_EQ(first, c.written);
        EXPECT_EQ(saved(file), first) << "saving twice writes the same bytes";
        release(file);
    }
}

TEST_F(KeyValueTest, NewKeysAndSectionsAreAppendedAfterTheOldLines) {
    struct Case {
        std::string read;
        const char* section;
        std::string written;
    };
    // A new key goes after the last line of its section; a new section goes after everything, with
    // its header. A missing final break is restored first, so the new line starts on a line of its
    // own. "S" finds "[s]". An unnamed section that is not at the top is created later with a "[]"
    // header.
    const Case cases[] = {
        {"a = 1\n; c\n", "Extra", "a = 1\r\n; c\r\n[Extra]\r\nk = 5\r\n"},
        {"a = 1\n; c\n", "", "a = 1\r\n; c\r\nk = 5\r\n"},
        {"a = 1", "", "a = 1\r\nk = 5\r\n"},  // the old last line gets its break back
        {"a = 1", "Extra", "a = 1\r\n[Extra]\r\nk = 5\r\n"},
        {"[s]\na = 1\n[t]\nb = 2\n", "S", "[s]\r\na = 1\r\nk = 5\r\n[t]\r\nb = 2\r\n"},
        {"[s]\na = 1\n", "", "[s]\r\na = 1\r\n[]\r\nk = 5\r\n"},  // an unnamed section placed later
        {"", "", "k = 5\r\n"},
        {"", "Extra", "[Extra]\r\nk = 5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read + " + section '" + c.section + "'");
        KeyValueFile* file = loadBytes(c.read);
        int32_t k = 5;
        ASSERT_TRUE(kvSetValue(file, c.section, "k", vtInt32, &k));
        EXPECT_EQ(saved(file), c.written);
        release(file);
        // Reading test.cfg again shows that the appended lines parse back into the same value.
        KeyValueFile* again = load("test.cfg");
        EXPECT_EQ(valueOf(again, c.section, "k"), "5") << "the saved file reads back";
        release(again);
    }
}

TEST_F(KeyValueTest, RegeneratedTextLinesAreQuotedAndEscaped) {
    struct Case {
        std::string value;
        std::string line;      // after "name = "
        std::string readBack;  // the value when the saved file is read again
    };
    // Values with a space or tab after their first byte are written in quotes; all others are
    // written bare. A leading tab is escaped instead, while a single leading space is written as
    // it is and trimmed when read back. Backslash, quote and the C control escapes use their
    // letters. Other bytes below 0x20 become \x with two upper-case hex digits, and 0x7F and
    // higher bytes stay raw.
    const Case cases[] = {
        {"a b", "\"a b\"", "a b"},
        {"ab ", "\"ab \"", "ab "},
        {"ab\t", "\"ab\\t\"", "ab\t"},
        {" ab", " ab", "ab"},  // a lone leading blank is written bare and trimmed away
        {"\tab", "\\tab", "\tab"},
        {"a\tb\\c", "\"a\\tb\\\\c\"", "a\tb\\c"},
        {"say \"hi\"", "\"say \\\"hi\\\"\"", "say \"hi\""},
        {"\"x\"", "\\\"x\\\"", "\"x\""},
        {"C:\\dir", "C:\\\\dir", "C:\\dir"},
        {"\\x41", "\\\\x41", "\\x41"},
        {"\a\b\t\n\v\f\r", "\"\\a\\b\\t\\n\\v\\f\\r\"",
         "\a\b\t\n\v\f\r"},  // quoted: a tab not first
        {"\x1B[0m", "\\x1B[0m", "\x1B[0m"},
        {"\x01"
         "A",
         "\\x01A",
         "\x01"
         "A"},
        {"\x1F\x7F", "\\x1F\x7F", "\x1F\x7F"},
        {"\xE9t\xE9", "\xE9t\xE9", "\xE9t\xE9"},
        {"", "", ""},
        {"a=b", "a=b", "a=b"},
        {"; not a comment", "\"; not a comment\"", "; not a comment"},
        {"#", "#", "#"},
        {"[x]", "[x]", "[x]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value '" + c.value + "'");
        KeyValueFile* file = loadBytes("name = old\n");
        const char* text = c.value.c_str();
        ASSERT_TRUE(kvSetValue(file, "", "name", vtString, &text));
        EXPECT_EQ(saved(file), "name = " + c.line + "\r\n");
        release(file);
        KeyValueFile* again = load("test.cfg");
        EXPECT_EQ(valueOf(again, "", "name"), c.readBack);
        EXPECT_EQ(saved(again), "name = " + c.line + "\r\n") << "a second round changes nothing";
        release(again);
    }
}

TEST_F(KeyValueTest, SetRegeneratesOnlyItsOwnLine) {
    KeyValueFile* file = loadBytes("; top\nNaMe = \"old value\"\nother = 1\nname = repeated\n");
    const char* text = "new";
    // The first key matching regardless of case is changed, and its line keeps the spelling it was
    // read with.
    ASSERT_TRUE(kvSetValue(file, "", "name", vtString, &text));
    const KeyValueEntry* entry = kvFindEntry(kvFindSection(file, ""), "name");
    EXPECT_EQ(entry->flags, uint32_t(kvModified)) << "quoted is cleared, the writer decides afresh";
    EXPECT_EQ(saved(file), "; top\r\nNaMe = new\r\nother = 1\r\nname = repeated\r\n")
        << "the key as read, the repeated line untouched";
    // The save clears kvModified again.
    EXPECT_EQ(entry->flags & kvModified, 0u);
}

TEST_F(KeyValueTest, UnsignedValuesKeepTheOldNotation) {
    struct Case {
        ValueType type;
        const char* old;  // null: the key is new
        uint64_t number;
        const char* written;
    };
    // The notation of the old value decides the new one. A 0x or 0X prefix keeps hexadecimal, with
    // the digits in the case of that x and no leading zeros kept. A 0 followed by more characters
    // keeps octal, so zero itself becomes "00". Any other old text, a lone 0, or a new key gives
    // decimal. Quotes around the old value do not hide its prefix.
    const Case cases[] = {
        {vtUInt32, "0x00FF", 4096, "0x1000"},
        {vtUInt32, "0X00ff", 255, "0XFF"},
        {vtUInt32, "0xab", 0xABCD, "0xabcd"},
        {vtUInt32, "\"0X1\"", 31, "0X1F"},
        {vtUInt32, "0x", 8, "0x8"},
        {vtUInt32, "0x10", 0, "0x0"},
        {vtUInt32, "017", 8, "010"},
        {vtUInt32, "00", 8, "010"},
        {vtUInt32, "010", 0, "00"},
        {vtUInt32, "17", 8, "8"},
        {vtUInt32, "0", 8, "8"},
        {vtUInt32, "", 8, "8"},
        {vtUInt32, "x10", 16, "16"},
        {vtUInt32, "-1", 5, "5"},
        {vtUInt32, nullptr, 4282664191u, "4282664191"},
        {vtUInt8, "0xFF", 16, "0x10"},
        {vtUInt8, "07", 255, "0377"},
        {vtUInt16, "0777", 511, "0777"},
        {vtUInt16, "0XFFFF", 43981, "0XABCD"},
        {vtUInt64, "0x1", UINT64_MAX, "0xffffffffffffffff"},
        {vtUInt64, "01", 9, "011"},
        {vtUInt64, "5", UINT64_MAX, "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << ", old '" << (c.old ? c.old : "<none>") << "'");
        // A null old value means an empty file, so the key is new.
        KeyValueFile* file = loadBytes(c.old ? std::string("n = ") + c.old + "\n" : std::string());
        // Each width gets the number truncated to it, and only the one matching the case's type is
        // passed.
        uint8_t u8 = uint8_t(c.number);
        uint16_t u16 = uint16_t(c.number);
        uint32_t u32 = uint32_t(c.number);
        uint64_t u64 = c.number;
        const void* variable = c.type == vtUInt8    ? static_cast<const void*>(&u8)
                               : c.type == vtUInt16 ? static_cast<const void*>(&u16)
                               : c.type == vtUInt32 ? static_cast<const void*>(&u32)
                                                    : static_cast<const void*>(&u64);
        ASSERT_TRUE(kvSetValue(file, "", "n", c.type, variable));
        EXPECT_EQ(saved(file), std::string("n = ") + c.written + "\r\n");
        // Setting again reads the notation from the value just written, which must give the same
        // text.
        ASSERT_TRUE(kvSetValue(file, "", "n", c.type, variable));
        EXPECT_EQ(valueOf(file, "", "n"), c.written) << "setting again keeps the notation";
        EXPECT_EQ(readAs(file, "n", c.type), std::to_string(c.number))
            << "reads back as the number";
        release(file);
    }
}

TEST_F(KeyValueTest, SignedFloatAndFlagFormats) {
    struct Case {
        const char* old;
        std::function<bool(KeyValueFile*)> set;
        const char* written;
    };
    // Builds a setter that keeps its own copy of the value and passes that copy's address, so each
    // case can carry a different type.
    auto setAs = [](auto value, ValueType type) {
        return
            [value, type](KeyValueFile* file) { return kvSetValue(file, "", "v", type, &value); };
    };
    // Signed integers are written in decimal whatever the old notation. Floats and doubles get six
    // decimals, so 1e-7 comes out as 0.000000 and 0.6f as 0.600000, with its extra float digits
    // rounded away. Any non-zero flag is YES, -1 and 256 included.
    const Case cases[] = {
        {"1", setAs(int8_t(-5), vtInt8), "-5"},
        {"1", setAs(int16_t(-32768), vtInt16), "-32768"},
        {"1", setAs(int32_t(INT32_MIN), vtInt32), "-2147483648"},
        {"0x10", setAs(int32_t(17), vtInt32), "17"},  // signed numbers are always decimal
        {"010", setAs(int64_t(8), vtInt64), "8"},
        {"1", setAs(int64_t(INT64_MIN), vtInt64), "-9223372036854775808"},
        {"1", setAs(0.6f, vtFloat), "0.600000"},
        {"1", setAs(0.75f, vtFloat), "0.750000"},
        {"1", setAs(1e10f, vtFloat), "10000000000.000000"},
        {"1", setAs(1e-7f, vtFloat), "0.000000"},
        {"1", setAs(0.1, vtDouble), "0.100000"},
        {"1", setAs(-2.5, vtDouble), "-2.500000"},
        {"NO", setAs(int16_t(1), vtBool), "YES"},
        {"YES", setAs(int16_t(0), vtBool), "NO"},
        {"NO", setAs(int16_t(-1), vtBool), "YES"},
        {"NO", setAs(int16_t(256), vtBool), "YES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        KeyValueFile* file = loadBytes(std::string("v = ") + c.old + "\n");
        // Each file starts with v set to the old text, so only the formatting of the new value
        // differs between cases.
        ASSERT_TRUE(c.set(file));
        EXPECT_EQ(saved(file), std::string("v = ") + c.written + "\r\n");
        release(file);
    }
}

TEST_F(KeyValueTest, NoneTextRemovesTheKeyAndTheOtherBindingsStillApply) {
    KeyValueFile* file = loadBytes("a = 1\nforcelang = francais\nb = 2\n");
    const char* none = nullptr;
    int32_t a = 10, b = 20;
    // A null text removes its key, and kvSet then returns false. The a and b bindings before and
    // after it are still written.
    EXPECT_FALSE(
        kvSet(file, "", {bindInt32("a", &a), bindString("forcelang", &none), bindInt32("b", &b)}));
    EXPECT_EQ(valueOf(file, "", "forcelang"), std::nullopt);
    EXPECT_EQ(saved(file), "a = 10\r\nb = 20\r\n");

    EXPECT_FALSE(kvSetValue(file, "", "never", vtString, &none)) << "a none text for a new key";
    EXPECT_EQ(saved(file), "a = 10\r\nb = 20\r\n") << "and no half-made line is left";
}

TEST_F(KeyValueTest, SetAppendsNewKeysInBindingOrder) {
    KeyValueFile* file = loadBytes("");
    int32_t width = 640, height = 480;
    int16_t fullScreen = 0;
    const char* name = "a b";
    // Keys not in the file are appended in the order of the bindings. A false flag is written as
    // NO, and a text with a blank is written in quotes.
    EXPECT_TRUE(kvSet(file, "",
                      {bindInt32("windowWidth", &width), bindInt32("windowHeight", &height),
                       bindBool("fullScreen", &fullScreen), bindString("name", &name)}));
    EXPECT_EQ(saved(file),
              "windowWidth = 640\r\nwindowHeight = 480\r\nfullScreen = NO\r\nname = \"a b\"\r\n");
    // A null file makes both setting and saving fail.
    EXPECT_FALSE(kvSet(nullptr, "", {bindInt32("windowWidth", &width)}));
    EXPECT_FALSE(kvSave(nullptr));
}

TEST_F(KeyValueTest, SetFromItsOwnCurrentText) {
    // The text a vtString read hands out is the entry's own; writing it back must copy it
    // before the old value is freed.
    KeyValueFile* file = loadBytes("name = \"keep me\"\n");
    const char* current = nullptr;
    ASSERT_TRUE(kvGet(file, "", {bindString("name", &current)}));
    ASSERT_TRUE(kvSetValue(file, "", "name", vtString, &current));
    EXPECT_EQ(valueOf(file, "", "name"), "keep me");
}

TEST_F(KeyValueTest, EveryTypeRoundTripsThroughTheDisk) {
    // A tab and a backslash must survive the escapes written to disk.
    std::string text = "tab\tand\\backslash";
    const char* s = text.c_str();
    int8_t i8 = -100;
    uint8_t u8 = 200;
    int16_t i16 = -30000;
    uint16_t u16 = 60000;
    int32_t i32 = -2000000000;
    uint32_t u32 = 0xFF4444FF;
    int64_t i64 = -9000000000000000000;
    uint64_t u64 = 18000000000000000000u;
    float f = 0.75f;
    double d = 1234.5;
    int16_t flag = 1;
    KeyValueFile* file = loadBytes("");
    // The section is created as "All" and read back as "all", so this relies on lookup ignoring
    // case. 0.75 and 1234.5 need no more than six decimals, so the float and the double compare
    // exactly after the round trip.
    ASSERT_TRUE(kvSet(file, "All",
                      {bindString("s", &s), bindInt8("i8", &i8), bindUInt8("u8", &u8),
                       bindInt16("i16", &i16), bindUInt16("u16", &u16), bindInt32("i32", &i32),
                       bindUInt32("u32", &u32), bindInt64("i64", &i64), bindUInt64("u64", &u64),
                       bindFloat("f", &f), bindDouble("d", &d), bindBool("flag", &flag)}));
    ASSERT_TRUE(kvSave(file));
    release(file);

    file = load("test.cfg");
    const char* s2 = nullptr;
    int8_t i8b = 0;
    uint8_t u8b = 0;
    int16_t i16b = 0, flagb = 0;
    uint16_t u16b = 0;
    int32_t i32b = 0;
    uint32_t u32b = 0;
    int64_t i64b = 0;
    uint64_t u64b = 0;
    float fb = 0;
    double db = 0;
    ASSERT_TRUE(kvGet(file, "all",
                      {bindString("s", &s2), bindInt8("i8", &i8b), bindUInt8("u8", &u8b),
                       bindInt16("i16", &i16b), bindUInt16("u16", &u16b), bindInt32("i32", &i32b),
                       bindUInt32("u32", &u32b), bindInt64("i64", &i64b), bindUInt64("u64", &u64b),
                       bindFloat("f", &fb), bindDouble("d", &db), bindBool("flag", &flagb)}));
    EXPECT_EQ(std::string(s2), text);
    EXPECT_EQ(i8b, i8);
    EXPECT_EQ(u8b, u8);
    EXPECT_EQ(i16b, i16);
    EXPECT_EQ(u16b, u16);
    EXPECT_EQ(i32b, i32);
    EXPECT_EQ(u32b, u32);
    EXPECT_EQ(i64b, i64);
    EXPECT_EQ(u64b, u64);
    EXPECT_EQ(fb, f);
    EXPECT_EQ(db, d);
    EXPECT_EQ(flagb, 1);
}

TEST_F(KeyValueTest, SetRunningOutOfMemoryLeavesNoHalfMadeEntry) {
    KeyValueFile* file = loadBytes("[s]\nold = 1\n");
    int32_t v = 5;
    {
        AllocationHook hook(refuseEverything());
        // Refusing every allocation makes the set fail both in an existing section and where the
        // section would have to be created. The checks below show that nothing of either was kept.
        EXPECT_FALSE(kvSetValue(file, "s", "new", vtInt32, &v));
        EXPECT_FALSE(kvSetValue(file, "t", "new", vtInt32, &v));
    }
    EXPECT_EQ(entryCount(kvFindSection(file, "s")), 1u);
    EXPECT_EQ(kvFindSection(file, "t"), nullptr);

    // Sweep every allocation of setting a new key: either it is there or nothing is.
    for (size_t n = 0; n < 8; ++n) {
        // Each pass refuses only allocation n, counted from 0 by that pass's own hook, and the
        // sweep stops at the first success.
        bool ok;
        {
            AllocationHook hook(refuseOnlyNumber(n));
            ok = kvSetValue(file, "s", "fresh", vtInt32, &v);
        }
        EXPECT_EQ(valueOf(file, "s", "fresh"), ok ? std::optional<std::string>("5") : std::nullopt)
            << n;
        if (ok) break;
    }
}

TEST_F(KeyValueTest, SetOfAnExistingKeyWithoutMemoryDropsTheKey) {
    KeyValueFile* file = loadBytes("a = 1\nb = 2\n");
    int32_t v = 5;
    {
        AllocationHook hook(refuseEverything());
        // When the new value cannot be allocated, the old entry does not survive either: the key
        // is gone and the save writes only b.
        EXPECT_FALSE(kvSetValue(file, "", "a", vtInt32, &v));
    }
    EXPECT_EQ(valueOf(file, "", "a"), std::nullopt);
    EXPECT_EQ(saved(file), "b = 2\r\n");
}

// --- Saving that fails ---------------------------------------------------------------

TEST_F(KeyValueTest, SaveToAMissingDirectoryFailsAndCreatesNothing) {
    // Loading a path in a missing directory still gives an empty file. Saving it fails, and the
    // scratch directory stays empty.
    KeyValueFile* file = load("no-such-dir/prefs");
    ASSERT_NE(file, nullptr);
    int32_t v = 1;
    ASSERT_TRUE(kvSetValue(file, "", "v", vtInt32, &v));
    EXPECT_FALSE(kvSave(file));
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(KeyValueTest, SaveOverADirectoryFails) {
    // A directory named prefs blocks the save, and afterwards it is the only entry left.
    ASSERT_EQ(mkdir(dir.path("prefs").c_str(), 0755), 0);
    KeyValueFile* file = load("prefs");
    int32_t v = 1;
    ASSERT_TRUE(kvSetValue(file, "", "v", vtInt32, &v));
    EXPECT_FALSE(kvSave(file));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"prefs"}) << "no temporary file is left";
}

namespace {

// Files in this process may grow to `bytes` only; a longer write fails with EFBIG instead
// of raising SIGXFSZ. Even root cannot write past it, unlike a read-only directory.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The destructor restores both the old limits and the previous
    // handler.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler)(int);
};

TEST_F(KeyValueTest, FailedWriteLeavesTheOldFileIntact) {
    const std::string old = "; the player's preferences\nskin = 1\n";
    KeyValueFile* file = loadBytes(old, "pimbo.prefs");
    // A 4000-byte value makes the saved text far longer than the 256-byte limit set below.
    std::string longName(4000, 'n');
    const char* name = longName.c_str();
    ASSERT_TRUE(kvSetValue(file, "", "name", vtString, &name));
    {
        FileSizeLimit limit(256);
        EXPECT_FALSE(kvSave(file)) << "a write that failed was reported as success";
    }
    // The old bytes, still with their LF breaks, show that the original file was never touched.
    EXPECT_EQ(readBytes(dir.path("pimbo.prefs")), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pimbo.prefs"})
        << "no temporary file is left";

    // Nothing was lost in memory: once writing works again, the change is saved.
    EXPECT_EQ(saved(file), "; the player's preferences\r\nskin = 1\r\nname = " + longName + "\r\n");
}

// The values start at 10, so none of them equals the -1 that saveSkinInChild returns when fork or
// waitpid fails, nor a negated signal number.
enum SaveOutcome { saveFailed = 10, saveSucceeded, cannotDropRoot, cannotSet };

// Loads path, sets "skin" to 2 and saves, in a child process that first gives up root when
// it has it (root may write anything) and runs `prepare`. The child's exit status is a
// SaveOutcome; -signal when a signal ended it.
int saveSkinInChild(
    const std::string& path, const std::function<void()>& prepare = [] {}) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The group is set before the user because, once setuid has given up root, the process may
        // no longer change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(cannotDropRoot);
        prepare();
        KeyValueFile* file = kvLoad(path.c_str());
        int32_t skin = 2;
        if (!file || !kvSetValue(file, "", "skin", vtInt32, &skin)) _exit(cannotSet);
        // _exit ends the child without running the exit handlers or flushing the buffered output
        // it shares with the test process.
        _exit(kvSave(file) ? saveSucceeded : saveFailed);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A normal exit gives back the SaveOutcome; a child ended by a signal gives the signal number
    // negated.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

// A file the player may not write cannot be opened for writing, so saving it fails and it
// stays as it is, even though its directory would let a new file be renamed over it.
TEST_F(KeyValueTest, SaveOfAReadOnlyFileFailsAndLeavesIt) {
    const std::string path = dir.path("pimbo.prefs");
    const std::string old = "skin = 1\n";
    writeBytes(path, old);
    // The file is read-only, while the directory lets anyone create and rename files. So only the
    // file's own mode can make the save fail.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.root().c_str(), 0777), 0);
    int outcome = saveSkinInChild(path);
    ASSERT_NE(outcome, cannotDropRoot);
    ASSERT_NE(outcome, cannotSet);
    EXPECT_EQ(outcome, saveFailed) << "a save of a read-only file reported success";
    EXPECT_EQ(readBytes(path), old);
}

// An installed game's folder may let the player write the preferences file but not create
// files beside it: the file is then written in place rather than never saved.
TEST_F(KeyValueTest, SaveInADirectoryThatTakesNoNewFileWritesTheFileItself) {
    const struct {
        const char* what;
        bool present;
        mode_t mode;
        int outcome;
        const char* after;
    } cases[] = {
        {"a writable file", true, 0666, saveSucceeded, "skin = 2\r\n"},
        {"a read-only file", true, 0444, saveFailed, "skin = 1\n"},
        {"no file", false, 0, saveFailed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir folder("orbalon-kv-locked");
        const std::string path = folder.path("pimbo.prefs");
        if (c.present) {
            writeBytes(path, "skin = 1\n");
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        }
        // With mode 0555 nothing new can be created in the folder, so a save that needs a
        // temporary file there cannot make one.
        ASSERT_EQ(chmod(folder.root().c_str(), 0555), 0);
        int outcome = saveSkinInChild(path);
        // The mode is put back before the checks, which may end the loop early, so the folder can
        // be written again.
        ASSERT_EQ(chmod(folder.root().c_str(), 0755), 0);
        ASSERT_NE(outcome, cannotDropRoot);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(readBytes(path), c.after);
        // Only the file itself, or nothing, remains in the folder.
        EXPECT_EQ(folder.entries().size(), c.present ? 1u : 0u);
    }
}

// A save killed half-way (here by the file size limit's signal while the new contents are
// written) leaves the old file whole and at most one temporary file, which the next save
// takes over instead of leaving one more stray file per interrupted exit.
TEST_F(KeyValueTest, SavesKilledHalfWayLeaveOneTemporaryFileThatTheNextSaveReuses) {
    const std::string path = dir.path("pimbo.prefs");
    const std::string old = "skin = 1\n; " + std::string(1000, 'x') + "\n";
    writeBytes(path, old);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.root().c_str(), 0777), 0);
    // Runs in the child. It turns off core files, sets SIGXFSZ back to its default of ending the
    // process, and sets a 256-byte file limit, which the new text of over a thousand bytes passes
    // during the write.
    auto killedWhileWriting = [] {
        rlimit none{0, 0}, small{256, 256};
        setrlimit(RLIMIT_CORE, &none);
        signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &small);
    };
    // Three kills in a row. Each later save must take over the temporary file the one before it
    // left, not add another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int outcome = saveSkinInChild(path, killedWhileWriting);
        ASSERT_NE(outcome, cannotDropRoot);
        EXPECT_EQ(outcome, -SIGXFSZ);
    }
    EXPECT_EQ(readBytes(path), old);
    // After the three killed saves, the folder holds the file plus at most one temporary file.
    EXPECT_LE(dir.entries().size(), 2u);

    // Without the limit the save succeeds, and the leftover temporary file is gone.
    EXPECT_EQ(saveSkinInChild(path), saveSucceeded);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pimbo.prefs"});
    EXPECT_EQ(readBytes(path).substr(0, 10), "skin = 2\r\n");
}

// A player who keeps the preferences elsewhere links "pimbo.prefs" there: the link stays and
// the file it points to gets the new contents.
TEST_F(KeyValueTest, SaveThroughASymbolicLinkWritesItsTarget) {
    const struct {
        const char* target;  // as the link holds it, relative to the link's directory
        bool exists;
    } cases[] = {{"real.prefs", true}, {"store/real.prefs", true}, {"store/new.prefs", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ScratchDir folder("orbalon-kv-link");
        ASSERT_EQ(mkdir(folder.path("store").c_str(), 0755), 0);
        if (c.exists) writeBytes(folder.path(c.target), "; mine\nskin = 1\n");
        const std::string link = folder.path("pimbo.prefs");
        // The link holds a relative target, resolved from the link's folder.
        ASSERT_EQ(symlink(c.target, link.c_str()), 0);

        KeyValueFile* file = kvLoad(link.c_str());
        ASSERT_NE(file, nullptr);
        int32_t skin = 2;
        ASSERT_TRUE(kvSetValue(file, "", "skin", vtInt32, &skin));
        EXPECT_TRUE(kvSave(file));
        kvRelease(file);

        struct stat info {};
        ASSERT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
        EXPECT_EQ(readBytes(folder.path(c.target)),
                  c.exists ? "; mine\r\nskin = 2\r\n" : "skin = 2\r\n");
        // Nothing but the link, its target and the folder: no temporary file on either side.
        const bool inStore = std::string(c.target).rfind("store/", 0) == 0;
        // The folder holds the link and store, plus the target when it sits beside the link. store
        // holds the target only when the target is there, and nothing else.
        EXPECT_EQ(folder.entries().size(), inStore ? 2u : 3u);
        using std::filesystem::directory_iterator;
        EXPECT_EQ(std::distance(directory_iterator(folder.path("store")), directory_iterator()),
                  inStore ? 1 : 0);
    }
}

TEST_F(KeyValueTest, SuccessfulSaveReplacesTheFileAndKeepsItsPermissions) {
    KeyValueFile* file = loadBytes("skin = 1\n", "pimbo.prefs");
    // The mode is changed after loading, so the save itself must carry 0640 over to the file that
    // replaces the old one.
    ASSERT_EQ(chmod(dir.path("pimbo.prefs").c_str(), 0640), 0);
    int32_t skin = 2;
    ASSERT_TRUE(kvSetValue(file, "", "skin", vtInt32, &skin));
    EXPECT_EQ(saved(file), "skin = 2\r\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pimbo.prefs"});
    struct stat info {};
    ASSERT_EQ(stat(dir.path("pimbo.prefs").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(KeyValueTest, SaveOfARelativePathWritesBesideTheWorkingDirectory) {
    // The game saves "pimbo.prefs" from inside Data/: the temporary file goes there too.
    WorkingDirectory inside(dir.root());
    KeyValueFile* file = kvLoad("pimbo.prefs");
    ASSERT_NE(file, nullptr);
    loaded.push_back(file);
    int32_t skin = 2;
    ASSERT_TRUE(kvSetValue(file, "", "skin", vtInt32, &skin));
    EXPECT_TRUE(kvSave(file));
    EXPECT_EQ(readBytes(dir.path("pimbo.prefs")), "skin = 2\r\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pimbo.prefs"});
}

TEST_F(KeyValueTest, SaveCreatesAFileThatDidNotExist) {
    KeyValueFile* file = load("new.prefs");
    // A missing file loads as an empty one, with no sections.
    ASSERT_EQ(sectionCount(file), 0u);
    int16_t flag = 1;
    ASSERT_TRUE(kvSetValue(file, "", "musicmute", vtBool, &flag));
    EXPECT_EQ(saved(file), "musicmute = YES\r\n");
}
