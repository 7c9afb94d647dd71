// The volume sliders' hit areas and drag, on plain mouse input: the bar answers with a factor
// of 95 and a press area reaching past the drawn bar.
#include <gtest/gtest.h>

#include "shell/settings.h"
#include "ui/slider.h"

namespace {

constexpr int32_t itemX = 100;
constexpr int32_t itemY = 200;

SliderInput press(int32_t mx, int32_t my) { return {true, true, itemX + mx, itemY + my}; }
SliderInput holdAt(int32_t mx) { return {true, false, itemX + mx, itemY + 10}; }
SliderInput released() { return {false, false, itemX, itemY}; }

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        appSettings.musicvolume = 0.6f;
        appSettings.noisevolume = 1.0f;
        appSettings.musicmute = 0;
        appSettings.noisemute = 0;
        // A drag left over by an earlier test ends with a frame without the button.
        if (sliderDragged() != -1) sliderStep(sliderDragged(), itemX, itemY, released());
    }
};

struct PressCase {
    const char* name;
    float volume;
    int32_t mx, my;
    SliderAction action;
    float volumeAfter;
};

// At volume 0.5 the knob's left edge k is 0.5 * 95 - 6 = 41 in bar coordinates (mx - 32), so
// the knob answers from mx 73 to 85. At volume 0 k is -6: mx 26 to 38.
const PressCase pressCases[] = {
    {"knob left edge", 0.5f, 73, 10, SliderAction::grabbed, 0.5f},
    {"knob right edge", 0.5f, 85, 10, SliderAction::grabbed, 0.5f},
    {"just left of the knob", 0.5f, 72, 10, SliderAction::stepDown, 0.4f},
    {"just right of the knob", 0.5f, 86, 10, SliderAction::stepUp, 0.6f},
    {"right of the drawn bar", 0.5f, 128, 10, SliderAction::stepUp, 0.6f},
    {"last column of the press area", 0.5f, 133, 10, SliderAction::stepUp, 0.6f},
    {"past the press area", 0.5f, 134, 10, SliderAction::none, 0.5f},
    {"left of the slider", 0.5f, -1, 10, SliderAction::none, 0.5f},
    {"last row", 0.5f, 86, 34, SliderAction::stepUp, 0.6f},
    {"row below the slider", 0.5f, 86, 35, SliderAction::none, 0.5f},
    {"row above the slider", 0.5f, 86, -1, SliderAction::none, 0.5f},
    {"mute box", 0.5f, 0, 10, SliderAction::muteToggled, 0.5f},
    {"mute box right edge", 0.5f, 25, 10, SliderAction::muteToggled, 0.5f},
    {"volume 0, first column right of the box", 0.0f, 26, 10, SliderAction::grabbed, 0.0f},
    {"volume 0, knob right edge", 0.0f, 38, 10, SliderAction::grabbed, 0.0f},
    {"volume 0, right of the knob", 0.0f, 39, 10, SliderAction::stepUp, 0.1f},
    {"no step below 0", 0.05f, 27, 10, SliderAction::stepDown, 0.0f},
    {"no step above 1", 0.95f, 133, 10, SliderAction::stepUp, 1.0f},
    {"full volume, left of the knob edge", 1.0f, 120, 10, SliderAction::stepDown, 0.9f},
    {"full volume, knob", 1.0f, 121, 10, SliderAction::grabbed, 1.0f},
};

TEST_F(SliderTest, APressActsByWhereItLands) {
    for (const PressCase& c : pressCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        appSettings.musicvolume = c.volume;
        EXPECT_EQ(sliderStep(musicSlider, itemX, itemY, press(c.mx, c.my)), c.action);
        EXPECT_NEAR(appSettings.musicvolume, c.volumeAfter, 1e-6);
        EXPECT_EQ(sliderDragged(), c.action == SliderAction::grabbed ? musicSlider : -1);
    }
}

TEST_F(SliderTest, NothingHappensWithoutAPress) {
    EXPECT_EQ(sliderStep(musicSlider, itemX, itemY, holdAt(60)), SliderAction::none);
    EXPECT_FLOAT_EQ(appSettings.musicvolume, 0.6f);
}

TEST_F(SliderTest, MutingKeepsTheStoredVolume) {
    EXPECT_EQ(sliderStep(soundSlider, itemX, itemY, press(10, 10)), SliderAction::muteToggled);
    EXPECT_EQ(appSettings.noisemute, 1);
    EXPECT_EQ(appSettings.musicmute, 0);
    EXPECT_FLOAT_EQ(appSettings.noisevolume, 1.0f);
    EXPECT_EQ(sliderStep(soundSlider, itemX, itemY, press(10, 10)), SliderAction::muteToggled);
    EXPECT_EQ(appSettings.noisemute, 0);
}

TEST_F(SliderTest, TheHeldKnobFollowsTheMouseWithinTheBarUntilReleased) {
    appSettings.musicvolume = 0.5f;  // knob from mx 73
    ASSERT_EQ(sliderStep(musicSlider, itemX, itemY, press(77, 10)), SliderAction::grabbed);  // 4 in
    struct {
        int32_t mx;
        float volume;
    } moves[] = {
        {106, 0.8f},          // (106 - 32 - 4 + 6) / 95
        {77, 47.0f / 95.0f},  // back where it was grabbed: the knob edge 41.5 was truncated
        {1000, 1.0f},        {-400, 0.0f}, {31, 1.0f / 95.0f},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.mx);
        EXPECT_EQ(sliderStep(musicSlider, itemX, itemY, holdAt(m.mx)), SliderAction::dragged);
        EXPECT_NEAR(appSettings.musicvolume, m.volume, 1e-6);
    }
    // The other slider does not answer meanwhile.
    EXPECT_EQ(sliderStep(soundSlider, itemX, itemY + 60, holdAt(60)), SliderAction::none);
    EXPECT_EQ(sliderStep(musicSlider, itemX, itemY, released()), SliderAction::released);
    EXPECT_EQ(sliderDragged(), -1);
    EXPECT_EQ(sliderStep(musicSlider, itemX, itemY, released()), SliderAction::none);
}

// In a large window the slider is drawn larger, and a press answers where the drawn picture is.
TEST_F(SliderTest, InALargeWindowThePressAreasGrowWithThePicture) {
    const struct {
        int32_t width, height;
        float scale;
    } windows[] = {{640, 480, 1.0f},   {1024, 768, 1.0f},      {1280, 720, 1.0f},
                   {1280, 960, 1.25f}, {1600, 900, 1.171875f}, {1920, 1080, 1.40625f}};
    for (const auto& w : windows)
        EXPECT_FLOAT_EQ(sliderScaleFor(w.width, w.height), w.scale) << w.width << "x" << w.height;

    const float scale = sliderScaleFor(1920, 1080);
    const struct {
        int32_t mx, my;  // in window pixels from the item's corner
        SliderAction action;
    } presses[] = {
        {36, 14, SliderAction::muteToggled},  // 25.6: the mute box's last column
        {37, 14, SliderAction::stepDown},     // 26.3: the bar, left of the knob at 73
        {103, 14, SliderAction::grabbed},     // 73.2: the knob's left edge
        {188, 14, SliderAction::stepUp},      // 133.7: the press area's last column
        {189, 14, SliderAction::none},        // 134.4: past it
        {100, 50, SliderAction::none},        // 35.6 rows down: past the last row (34)
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.mx);
        SetUp();
        appSettings.musicvolume = 0.5f;
        SliderInput input = press(p.mx, p.my);
        input.scale = scale;
        EXPECT_EQ(sliderStep(musicSlider, itemX, itemY, input), p.action);
        if (sliderDragged() != -1) sliderStep(sliderDragged(), itemX, itemY, released());
    }
}

TEST_F(SliderTest, AnUnknownSliderIsIgnored) {
    EXPECT_EQ(sliderStep(2, itemX, itemY, press(10, 10)), SliderAction::none);
    EXPECT_EQ(appSettings.musicmute, 0);
    EXPECT_EQ(appSettings.noisemute, 0);
}

}  // namespace
