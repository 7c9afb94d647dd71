// The frame timer's clamping and smoothing, and the fade's progress.
#include <gtest/gtest.h>

#include "shell/frame_loop_timing.h"

namespace {

TEST(FrameTimer, ClampsEachFrameAndAveragesTheLastThree) {
    struct Step {
        uint32_t ticks;
        float expected;
    };
    const Step steps[] = {
        {5000, (0.0f + 0.0f + 0.2f) / 3},  // the first frame after start-up counts as 0.2 s
        {5010, (0.0f + 0.2f + 0.01f) / 3},    {5020, (0.2f + 0.01f + 0.01f) / 3},    {5030, 0.01f},
        {7030, (0.01f + 0.01f + 0.2f) / 3},    // a 2 s stall: at most 0.2 s, over three frames
        {7030, (0.01f + 0.2f + 0.0001f) / 3},  // no time at all: 0.1 ms
        {7040, (0.2f + 0.0001f + 0.01f) / 3}, {7050, (0.0001f + 0.01f + 0.01f) / 3},
    };
    FrameTimer timer = frameTimerInitial();
    EXPECT_EQ(timer.frameTime, 0.0f);
    for (const Step& step : steps) {
        frameTimerMeasure(&timer, step.ticks);
        EXPECT_NEAR(timer.frameTime, step.expected, 1e-6f) << "at " << step.ticks;
    }
}

TEST(FrameTimer, SurvivesTheTickCounterWrapping) {
    FrameTimer timer = frameTimerInitial();
    frameTimerMeasure(&timer, 0xFFFFFFF0u);
    frameTimerMeasure(&timer, 0xFFFFFFF0u + 16);  // wraps to 0
    EXPECT_FLOAT_EQ(timer.history[2], 0.016f);
}

TEST(Fade, ReportsDoneOnlyAfterItsFullDuration) {
    Fade fade;
    fadeStart(&fade, 0x00000000, 0x000000FF, 1.0f);
    EXPECT_EQ(fade.current[3], 0);
    struct Step {
        float seconds;
        bool result;
        uint8_t alpha;
    };
    const Step steps[] = {
        {0.25f, false, 63},                        // 255 * 0.25 truncated
        {0.5f, false, 191},  {0.25f, false, 255},  // exactly the duration: not yet past it
        {0.01f, false, 255},  // past it: done from now on, reported from the next call
        {0.01f, true, 255},  {5.0f, true, 255},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(fadeAdvance(&fade, step.seconds), step.result) << "after " << fade.elapsed;
        EXPECT_EQ(fade.current[3], step.alpha) << "after " << fade.elapsed;
    }
    fadeStart(&fade, 0x102030FF, 0x00000000, 1.0f);
    EXPECT_FALSE(fade.done);
    EXPECT_EQ(fade.current[0], 0x10);
    EXPECT_FALSE(fadeAdvance(&fade, 0.5f));
    EXPECT_EQ(fade.current[0], 8);
    EXPECT_EQ(fade.current[2], 0x18);
    EXPECT_EQ(fade.current[3], 127);
}

}  // namespace
