// The status banner's slide on plain data: where the text's left edge is as texts come and go.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/memory.h"
#include "ui/status_banner.h"

namespace {

constexpr int32_t inPlaceX = 16;  // a 640-pixel screen: 640 / 40

struct Slide {
    BannerSlide s{nullptr, nullptr, 0, 0, 0, 0.0f, bannerSlideSeconds};
    ~Slide() { bannerSlideFreeTexts(&s); }

    void setText(const char* text, int32_t width) {
        bannerSlideSetText(&s, text ? memoryCopyText(text) : nullptr, width);
    }
    // Frames of 1/16 s, which add up exactly.
    void run(float seconds) {
        for (long i = std::lround(seconds * 16.0f); i > 0; i--) bannerSlideUpdate(&s, 1.0f / 16.0f);
    }
    int32_t left() const { return bannerSlideLeft(&s, inPlaceX); }
    const char* current() const { return s.current ? s.current : "(none)"; }
};

TEST(BannerSlide, ANewTextComesInFromHiddenToItsPlace) {
    Slide b;
    b.setText("Your turn", 100);
    EXPECT_EQ(b.s.state, 1);
    EXPECT_EQ(b.left(), -100);  // hidden: the whole width left of the screen
    b.run(0.5f);
    // 16 - 116 * 0.5^2 = -13: the curve slows towards the end.
    EXPECT_EQ(b.left(), -13);
    b.run(0.5f);
    EXPECT_EQ(b.left(), inPlaceX);
    EXPECT_EQ(b.s.state, 1);
    b.run(0.0625f);
    EXPECT_EQ(b.s.state, 0);  // at rest once in place
    EXPECT_EQ(b.left(), inPlaceX);
}

TEST(BannerSlide, ASecondTextSlidesTheFirstOutThenComesIn) {
    Slide b;
    b.setText("first", 100);
    b.run(1.125f);
    b.setText("second", 60);
    EXPECT_EQ(b.s.state, -1);
    EXPECT_STREQ(b.current(), "first");
    b.run(1.0f);
    EXPECT_LE(b.s.progress, 0.0f);
    EXPECT_STREQ(b.current(), "first");
    b.run(0.0625f);
    EXPECT_STREQ(b.current(), "second");
    EXPECT_EQ(b.s.state, 1);
    EXPECT_EQ(b.s.currentWidth, 60);
    b.run(1.0f);
    EXPECT_EQ(b.left(), inPlaceX);
}

TEST(BannerSlide, ATextSetMidSlideReversesFromWhereTheSlideIs) {
    Slide b;
    b.setText("first", 100);
    b.run(0.625f);
    const int32_t turningPoint = b.left();
    b.setText("second", 60);
    b.run(0.25f);
    EXPECT_LT(b.left(), turningPoint);  // going back out, not restarting from hidden
    EXPECT_GT(b.left(), -100);
    EXPECT_FLOAT_EQ(b.s.progress, 0.375f);
}

TEST(BannerSlide, AThirdTextBeforeTheSecondIsShownReplacesIt) {
    Slide b;
    b.setText("first", 100);
    b.run(1.125f);
    b.setText("second", 60);
    b.run(0.3125f);
    b.setText("third", 80);
    b.run(2.5f);
    EXPECT_STREQ(b.current(), "third");
    EXPECT_EQ(b.s.next, nullptr);
    EXPECT_EQ(b.left(), inPlaceX);
}

TEST(BannerSlide, NoTextSlidesTheCurrentOneOutAndRests) {
    Slide b;
    b.setText("first", 100);
    b.run(1.125f);
    b.setText(nullptr, 0);
    b.run(1.5f);
    EXPECT_EQ(b.s.current, nullptr);
    EXPECT_EQ(b.s.state, 0);
}

TEST(BannerSlide, AfterAFullyShownTextTheNextBannerShowsItsTextInPlaceAtOnce) {
    Slide b;
    b.setText("first", 100);
    b.run(1.125f);
    bannerSlideFreeTexts(&b.s);  // the game screen left and came back
    b.s.state = 0;
    b.setText("again", 70);
    EXPECT_EQ(b.left(), inPlaceX);
}

}  // namespace

// A text shown at once stands in place whatever the slide was doing, and a text that waited for
// the old one to slide out never comes after it.
TEST(BannerSlide, ATextShownAtOnceStandsInPlaceAndDropsTheWaitingOne) {
    struct Case {
        const char* name;
        float secondsAfterFirst;  // before the second text
        bool secondText;
    } cases[] = {{"at rest", 2.0f, false},
                 {"sliding in", 0.5f, false},
                 {"sliding out with one waiting", 2.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slide b;
        b.setText("Move 1 of 31", 100);
        b.run(c.secondsAfterFirst);
        if (c.secondText) {
            b.setText("Move 2 of 31", 100);
            b.run(0.25f);
        }
        bannerSlideShowAtOnce(&b.s, memoryCopyText("Move 3 of 31"), 120);
        EXPECT_STREQ(b.current(), "Move 3 of 31");
        EXPECT_EQ(b.left(), inPlaceX);
        b.run(3.0f);
        EXPECT_STREQ(b.current(), "Move 3 of 31");
        EXPECT_EQ(b.left(), inPlaceX);
        EXPECT_EQ(b.s.state, 0);
    }
}
