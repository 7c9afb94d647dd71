// The request's message cut into lines, and what happens past the line limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/request.h"

namespace {

// Compared by address, not by contents: a slot still holding this exact pointer was never written
// by requestSplitLines.
const char* const marker = "marker";

// Fills all 32 slots with the marker and splits the text. It then checks that the slot just past
// the returned count still holds the marker, which proves nothing was written beyond the lines
// reported. It returns the first count lines as strings, and the count too when written is given.
std::vector<std::string> split(std::string text, int32_t maxLines, int32_t* written = nullptr) {
    const char* lines[32];
    for (const char*& l : lines) l = marker;
    const int32_t count = requestSplitLines(text.data(), lines, maxLines);
    EXPECT_EQ(lines[count], marker) << "written past the count";
    if (written) *written = count;
    return {lines, lines + count};
}

// The cases show that n breaks always give n + 1 lines: the empty text is one empty line, and a
// trailing break adds an empty last line.
TEST(RequestLines, EachLineBreakStartsALine) {
    struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"Critical failure.\nPlease try again after a reboot,\nor reinstall the game.",
         {"Critical failure.", "Please try again after a reboot,", "or reinstall the game."}},
        {"one line", {"one line"}},
        {"", {""}},
        {"ends with a break\n", {"ends with a break", ""}},
        {"\n\n", {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text, requestMaxLines), c.lines);
    }
}

TEST(RequestLines, LinesPastTheLimitAreLeftOut) {
    std::string text;
    // Builds 25 lines, line1 to line25, joined by 24 breaks with none after the last.
    for (int i = 1; i <= 25; i++) {
        text += "line";
        text += std::to_string(i);
        if (i < 25) text += '\n';
    }
    int32_t written = 0;
    std::vector<std::string> lines = split(text, requestMaxLines, &written);
    // Only 19 of the 25 lines fit within requestMaxLines, so line20 onwards is never pointed to.
    ASSERT_EQ(written, 19);
    EXPECT_EQ(lines.front(), "line1");
    EXPECT_EQ(lines.back(), "line19");  // cut at its own break, the rest dropped
}

// Exactly 19 lines, the last with no break after it, so the limit is reached without anything
// being cut.
TEST(RequestLines, ExactlyTheLimitKeepsEveryLine) {
    std::string text;
    for (int i = 1; i <= 19; i++) {
        text += 'l';
        text += std::to_string(i);
        if (i < 19) text += '\n';
    }
    EXPECT_EQ(split(text, requestMaxLines).back(), "l19");
}

TEST(RequestLines, NoRoomOrNoTextGivesNoLines) {
    // A limit of 0 gives no lines. A null text gives 0, and the slot keeps its marker because
    // nothing is written.
    EXPECT_TRUE(split("text", 0).empty());
    const char* lines[1] = {marker};
    EXPECT_EQ(requestSplitLines(nullptr, lines, 1), 0);
    EXPECT_EQ(lines[0], marker);
}

TEST(RequestColour, StartsMidGreyAndKeepsWhatAScreenSets) {
    // Before any set, the colour reads as 0x7F7F7FFF; after a set it returns the value stored.
    EXPECT_EQ(requestColour(), 0x7F7F7FFFu);
    requestSetColour(0xAA6633FF);
    EXPECT_EQ(requestColour(), 0xAA6633FFu);
}

}  // namespace
