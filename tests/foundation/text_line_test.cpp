// The line pieces shared by the engine's commands and the network protocol.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/text_line.h"

namespace {

// A leading blank, a tab and a trailing blank surround three words, but there is room for only two
// fields, so the call is expected to return 2.
TEST(TextLine, SplitsOnBlanksAndCountsAnExtraField) {
    const char* line = "  move\t3  extra ";
    TextField fields[2];
    ASSERT_EQ(splitTextFields(line, std::strlen(line), fields, 2), 2);
    EXPECT_TRUE(textFieldIs(fields[0], "move"));
    EXPECT_TRUE(textFieldIs(fields[1], "3"));
    // A field matches only its exact span, so text with a trailing blank is not equal to the field
    // "3".
    EXPECT_FALSE(textFieldIs(fields[1], "3 "));
}

TEST(TextLine, ReadsDecimalsAndHexDigitsStrictly) {
    struct Case {
        const char* text;
        uint32_t max;
        bool good;
    };
    // Each bound is inclusive: the maximum itself passes and one above it fails. 4294967296 is one
    // past UINT32_MAX, so overflow must be caught. Empty, signed and blank-led text all fail.
    const Case cases[] = {{"0", 5, true},
                          {"5", 5, true},
                          {"6", 5, false},
                          {"", 5, false},
                          {"-1", 5, false},
                          {"4294967295", UINT32_MAX, true},
                          {"4294967296", UINT32_MAX, false},
                          {" 1", 5, false}};
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(parseDecimal(c.text, std::strlen(c.text), c.max, &value), c.good) << c.text;
    }
    int32_t values[3];
    int32_t count = -1;
    // A lone "-" is accepted as zero digits.
    EXPECT_TRUE(parseHexDigits("-", 1, values, 3, &count));
    EXPECT_EQ(count, 0);
    // Upper-case hex is read as well, so 'A' gives 10.
    EXPECT_TRUE(parseHexDigits("0fA", 3, values, 3, &count));
    EXPECT_EQ(values[2], 10);
    // Four digits with room for three fail, and so does a non-hex digit.
    EXPECT_FALSE(parseHexDigits("0fA1", 4, values, 3, &count));
    EXPECT_FALSE(parseHexDigits("0g", 2, values, 3, &count));
}

TEST(TextLine, KnowsPrintableLatin1) {
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(isPrintableLatin1(static_cast<unsigned char>(c)),
                  (c >= 0x20 && c <= 0x7E) || c >= 0xA0)
            << c;
}

}  // namespace
