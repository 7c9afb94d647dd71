// The credits' lines from the language table and their timing through the band.
#include <gtest/gtest.h>

#include "foundation/dyn_array.h"
#include "tests/ui/language_fixture.h"
#include "ui/credits.h"

namespace {

std::vector<std::string> collected(const std::string& textFile) {
    LanguageFixture language(textFile);
    EXPECT_TRUE(language.loaded());
    DynArray* lines = dynArrayCreate(sizeof(const char*), 50);
    EXPECT_TRUE(creditsCollectLines(lines));
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < dynArrayCount(lines); i++)
        texts.push_back(*static_cast<const char**>(dynArrayAt(lines, i)));
    dynArrayDestroy(lines);
    return texts;
}

TEST(CreditsLines, ReadUpToTheFirstMissingNumber) {
    struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a gap ends the list",
         "[english]\ncredits1 = one\ncredits2 = two\ncredits3 = \"\"\ncredits5 = five\n",
         {"one", "two", ""}},
        {"no credits1", "[english]\ncredits2 = two\n", {}},
        {"in order of the numbers, not of the file",
         "[english]\ncredits2 = two\ncredits1 = one\ncredits10 = ten\n",
         {"one", "two"}},
        {"the chosen language falls back to english per line",
         "[english]\ncredits1 = one\ncredits2 = two\n[francais]\ncredits1 = un\n",
         {"one", "two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collected(c.text), c.lines);
    }
}

constexpr int32_t row = 20;
constexpr int32_t screenH = 480;
constexpr float frame = 1.0f / 16.0f;

TEST(CreditsScroll, TheBandLiesThreeRowsInFromTopAndBottom) {
    CreditsScroll s = creditsScrollStart(3, row, screenH);
    EXPECT_EQ(s.bandBottom, 420);
    EXPECT_EQ(s.bandHeight, 360);
    EXPECT_FLOAT_EQ(s.offset, 360.0f);  // the first line starts at the band's bottom edge
    EXPECT_EQ(s.first, 0);
}

TEST(CreditsScroll, LinesRiseOneRowPerSecondAndRestartAfterAnEmptySecond) {
    CreditsScroll s = creditsScrollStart(3, row, screenH);
    creditsScrollAdvance(&s, 1.0f);
    EXPECT_FLOAT_EQ(s.offset, 340.0f);
    // Frames until the last line has left (first == count), then until the restart.
    int framesToEmpty = 0;
    while (s.first < 3 && framesToEmpty < 1000) {
        creditsScrollAdvance(&s, frame);
        framesToEmpty++;
    }
    int emptyFrames = 0;
    while (s.first != 0 && emptyFrames < 1000) {
        creditsScrollAdvance(&s, frame);
        emptyFrames++;
    }
    EXPECT_EQ(emptyFrames, 16);  // one second
    EXPECT_FLOAT_EQ(s.offset, 360.0f);
    // 1.25 pixels a frame: the first line leaves once offset is below -20, 360 pixels after
    // 340 (288 frames, and one more to be strictly below); each further line a row later.
    EXPECT_EQ(framesToEmpty, 289 + 2 * 16);
}

// A cycle runs from the first line entering at the band's bottom until every line and one
// empty row have left at its top: the band height plus a row for each line and one more.
TEST(CreditsScroll, ACycleEndsOneRowAfterTheLastLineLeftWithNoLinesAsWithMany) {
    struct {
        int32_t count;
        int framesToRestart;  // at 1.25 pixels a frame, one past (360 + 20 * (count + 1)) / 1.25
    } cases[] = {{0, 305}, {1, 321}, {3, 353}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " lines");
        CreditsScroll s = creditsScrollStart(c.count, row, screenH);
        int frames = 0;
        bool restarted = false;
        while (!restarted && frames < 1000) {
            const float before = s.offset;
            creditsScrollAdvance(&s, frame);
            frames++;
            restarted = s.offset > before + float(row);  // more than a line leaving
            ASSERT_LE(s.first, c.count);
        }
        EXPECT_EQ(frames, c.framesToRestart);
        EXPECT_EQ(s.first, 0);
        EXPECT_FLOAT_EQ(s.offset, 360.0f);  // the band's bottom again
    }
}

TEST(CreditsScroll, ARowOfZeroNeverLoopsForever) {
    CreditsScroll s = creditsScrollStart(3, 0, screenH);
    creditsScrollAdvance(&s, 0.2f);
    EXPECT_EQ(s.first, 0);
}

}  // namespace
