// The logo intro as plain data: the logo's glide, the clouds' paths and the fades, the band's
// scissor box, and the press that ends the intro, which must not act again on the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "screens/logo_intro.h"
#include "shell/input_state.h"
#include "ui/menu.h"

namespace {

// The first time (to a millisecond) at which cloud i is beyond the band's right edge.
float passTime(int cloud) {
    IntroAnimation a = introStart();
    while (a.cloudX[cloud] <= 640.0f && a.time < 30.0f) introAdvance(&a, 0.001f);
    return a.time;
}

TEST(IntroAnimation, CloudsLeaveTheBandInOrderAndTheLastOneStartsTheFade) {
    const float expected[introCloudCount] = {9.1f, 9.8f, 11.0f, 11.3f};
    for (int i = 0; i < introCloudCount; i++)
        EXPECT_NEAR(passTime(i), expected[i], 0.06f) << "cloud " << i;

    IntroAnimation a = introStart();
    bool over = false;
    while (!a.ending) over = introAdvance(&a, 0.01f);
    EXPECT_FALSE(over);
    EXPECT_NEAR(a.fadeStart, passTime(3), 0.011f);
    EXPECT_GT(a.cloudX[3], 640.0f);
    // One second of fading to black, then the menu.
    const float fadeStart = a.fadeStart;
    while (!over && a.time < fadeStart + 2.0f) over = introAdvance(&a, 0.01f);
    EXPECT_TRUE(over);
    EXPECT_NEAR(a.time, fadeStart + 1.0f, 0.011f);
    EXPECT_EQ(a.brightness, 0.0f);
}

TEST(IntroAnimation, FadesInGlidesTheLogoAndFadesOutInStepsOfTheFrame) {
    struct Case {
        float time;
        float brightness;
        float logoX;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 640.0f},
        {0.5f, 0.5f, 8.5f * 8.5f * 640 / 81},
        {1.0f, 1.0f, 8 * 8 * 640 / 81.0f},
        {4.5f, 1.0f, 160.0f},
        {9.0f, 1.0f, 0.0f},
        {10.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        IntroAnimation a = introStart();
        if (c.time > 0) introAdvance(&a, c.time);
        EXPECT_FLOAT_EQ(a.brightness, c.brightness) << "t = " << c.time;
        EXPECT_NEAR(a.logoX, c.logoX, 0.01f) << "t = " << c.time;
    }
    // Frames at the longest the frame loop measures (0.2 s) still show the fade on its way
    // down: a long pause never jumps straight to the menu.
    IntroAnimation a = introStart();
    while (!a.ending) introAdvance(&a, 0.2f);
    std::vector<float> fade{a.brightness};
    while (!introAdvance(&a, 0.2f)) fade.push_back(a.brightness);
    ASSERT_GE(fade.size(), 5u);
    for (size_t i = 1; i < fade.size(); i++) EXPECT_LT(fade[i], fade[i - 1]);
}

TEST(IntroScissor, CoversExactlyTheBandAtEveryWindowSize) {
    struct Case {
        int32_t width, height;
        IntroScissorBox box;
    };
    const Case cases[] = {
        {640, 480, {0, 190, 640, 100}},
        {800, 600, {0, 237, 800, 125}},
        {1024, 768, {0, 304, 1024, 160}},
        {1280, 1024, {0, 412, 1280, 200}},  // taller than 4:3: the band in the middle
        {800, 800, {0, 337, 800, 125}},
        {1280, 720, {0, 285, 1280, 150}},  // wide: the band runs the whole width
        {1920, 1080, {0, 427, 1920, 225}},
    };
    for (const Case& c : cases) {
        const IntroScissorBox box = introScissorBox(c.width, c.height);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y) << c.width << "x" << c.height;
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height) << c.width << "x" << c.height;
    }
}

// ---- the press that ends the intro, seen through the game's own input rules ----

InputMasks masks;
bool pressedOnMasks(InputCode code) { return inputMasksWasPressed(&masks, code); }

void beginFrame(uint32_t held) {
    inputMasksBeginFrame(&masks);
    inputMasksEndFrame(&masks, held);
}

DeviceSample sampleOf(bool escape, bool leftButton, bool returnKey) {
    DeviceSample s{};
    s.escapeKey = escape;
    s.leftButton = leftButton;
    s.returnKey = returnKey;
    return s;
}

TEST(IntroEnding, ThePressThatEndsTheIntroNeverActivatesTheMenuWhileItIsHeld) {
    struct Case {
        const char* what;
        DeviceSample held;
        bool endsIntro;
    };
    const Case cases[] = {
        {"left click", sampleOf(false, true, false), true},
        {"Escape", sampleOf(true, false, false), true},
        {"Escape with the button", sampleOf(true, true, false), true},
        // Return does not end the intro; held into the menu it must not pick an item either.
        {"Return", sampleOf(false, false, true), false},
    };
    Menu* menu = menuNew({menuAreaWidth(640), menuAreaHeight(480)});
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        masks = InputMasks{};
        const uint32_t held = inputMaskFromDevices(c.held);
        beginFrame(held);
        EXPECT_EQ(introSkippedBy(pressedOnMasks), c.endsIntro) << c.what;
        // The menu's first frames, with the key or button still down.
        for (int frame = 0; frame < 3; frame++) {
            beginFrame(held);
            const MenuInput input = menuGatherInput(menu, pressedOnMasks, false, 600, 400);
            EXPECT_FALSE(input.activate) << c.what << ", menu frame " << frame;
            EXPECT_FALSE(inputMasksWasPressed(&masks, InputCode::escape)) << c.what;
        }
        // Released and pressed again, it is a new press.
        beginFrame(0);
        beginFrame(held);
        EXPECT_TRUE(menuGatherInput(menu, pressedOnMasks, false, 600, 400).activate ||
                    inputMasksWasPressed(&masks, InputCode::escape))
            << c.what;
    }
    menuDelete(menu);
}

}  // namespace
