// The per-frame input mask: which codes the devices set, and wasPressed across frames.
#include <gtest/gtest.h>

#include "shell/input_state.h"

namespace {

constexpr uint32_t bit(InputCode code) { return inputBit(code); }

TEST(InputMaskFromDevices, MapsKeysAndButtonsToCodes) {
    struct Case {
        const char* what;
        DeviceSample sample;
        uint32_t expected;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"arrows",
         {true, true, true, true, false, false, false, false, false, false},
         bit(InputCode::up) | bit(InputCode::down) | bit(InputCode::left) | bit(InputCode::right)},
        {"Return",
         {false, false, false, false, true, false, false, false, false, false},
         bit(InputCode::activate)},
        {"Space",
         {false, false, false, false, false, true, false, false, false, false},
         bit(InputCode::activate)},
        {"left click",
         {false, false, false, false, false, false, false, false, true, false},
         bit(InputCode::activate) | bit(InputCode::leftButton)},
        {"right button",
         {false, false, false, false, false, false, false, false, false, true},
         bit(InputCode::rightButton)},
        {"Escape",
         {false, false, false, false, false, false, true, false, false, false},
         bit(InputCode::escape)},
        {"T", {.threatKey = true}, bit(InputCode::threatViewKey)},
        {"L", {.layerMapKey = true}, bit(InputCode::layerMapKey)},
        {"R", {.redoKey = true}, bit(InputCode::redoKey)},
        {"Alt alone", {false, false, false, false, false, false, false, true, false, false}, 0},
        {"the game screen's keys",
         {.hKey = true,
          .pageUpKey = true,
          .pageDownKey = true,
          .homeKey = true,
          .endKey = true,
          .tabKey = true},
         bit(InputCode::hintKey) | bit(InputCode::pageUp) | bit(InputCode::pageDown) |
             bit(InputCode::home) | bit(InputCode::end) | bit(InputCode::tab)},
        // Alt+Return is the full-screen key alone: a menu must not also activate its item.
        {"Alt+Return",
         {true, false, false, false, true, true, true, true, true, true},
         bit(InputCode::fullScreenKey)},
    };
    for (const Case& c : cases) EXPECT_EQ(inputMaskFromDevices(c.sample), c.expected) << c.what;
}

// One frame: the codes held, then the callers' questions in order, with the answers expected;
// pressed holds the codes whose press events arrived since the frame before.
struct Frame {
    uint32_t held;
    std::vector<std::pair<InputCode, bool>> asks;
    uint32_t pressed = 0;
};

void playFrames(const std::vector<Frame>& frames) {
    InputMasks masks{};
    int number = 0;
    for (const Frame& frame : frames) {
        inputMasksBeginFrame(&masks);
        inputMasksEndFrame(&masks, frame.held, frame.pressed);
        for (auto [code, expected] : frame.asks)
            EXPECT_EQ(inputMasksWasPressed(&masks, code), expected)
                << "frame " << number << " code " << uint32_t(code);
        number++;
    }
}

TEST(WasPressed, IsTrueOncePerHoldAndForEveryCallerOfThatFrame) {
    const uint32_t space = bit(InputCode::activate);
    const uint32_t escape = bit(InputCode::escape);
    playFrames({
        {space, {{InputCode::activate, true}, {InputCode::activate, true}}},  // same frame
        {space, {{InputCode::activate, false}}},                              // still held
        {space, {{InputCode::activate, false}}},
        {0, {{InputCode::activate, false}}},     // released
        {space, {{InputCode::activate, true}}},  // pressed again
    });
    // Not asked in the first frames of a hold: the first frame it is asked counts.
    playFrames({
        {escape, {}},
        {escape, {{InputCode::escape, true}, {InputCode::escape, true}}},
        {escape, {{InputCode::escape, false}}},
    });
    // A release and press between two asks are seen only if a frame sampled the release.
    playFrames({
        {escape, {{InputCode::escape, true}}},
        {0, {}},
        {escape, {{InputCode::escape, true}}},
    });
    // Taking one code leaves the others alone.
    playFrames({
        {escape | space, {{InputCode::escape, true}}},
        {escape | space, {{InputCode::activate, true}, {InputCode::escape, false}}},
    });
}

// Presses come as events: one that came and went between two frames is seen in one frame, by
// every caller of that frame, and a release and new press between two frames is a new press.
TEST(WasPressed, APressBetweenTwoFramesActsOnceInTheNextFrame) {
    const uint32_t click = bit(InputCode::activate) | bit(InputCode::leftButton);
    playFrames({
        {0, {{InputCode::leftButton, true}, {InputCode::activate, true}}, click},
        {0, {{InputCode::leftButton, false}, {InputCode::activate, false}}},
    });
    // Not asked in its frame, a press that is over is gone: it never acts late.
    playFrames({
        {0, {}, click},
        {0, {{InputCode::activate, false}}},
    });
    // Held across frames, let go and pressed again before the next frame: a second press.
    playFrames({
        {click, {{InputCode::activate, true}}, click},
        {click, {{InputCode::activate, false}}},
        {click, {{InputCode::activate, true}, {InputCode::activate, true}}, click},
        {click, {{InputCode::activate, false}}},
    });
    // A press still held in the next frame is the same press there.
    playFrames({
        {click, {{InputCode::activate, true}}, click},
        {click, {{InputCode::activate, false}}},
        {0, {{InputCode::activate, false}}},
    });
}

// A close answered inside a modal request is kept for the frame loop: it is set in every
// following frame, whatever else that frame holds, until someone takes it, and only once.
TEST(WasPressed, AKeptCloseLastsUntilTakenEvenIfTakenBefore) {
    const uint32_t close = bit(InputCode::closeRequest);
    const uint32_t space = bit(InputCode::activate);
    for (bool takenInTheRequest : {false, true}) {
        SCOPED_TRACE(takenInTheRequest ? "taken by the request" : "only looked at");
        InputMasks masks{};
        inputMasksBeginFrame(&masks);
        inputMasksEndFrame(&masks, close);  // the request's frame with the close event
        if (takenInTheRequest) {
            EXPECT_TRUE(inputMasksWasPressed(&masks, InputCode::closeRequest));
        }
        inputMasksKeep(&masks, InputCode::closeRequest);
        for (int frame = 0; frame < 2; frame++) {  // the request's last frame, then the caller's
            inputMasksBeginFrame(&masks);
            inputMasksEndFrame(&masks, space);
            EXPECT_EQ(masks.current, close | space) << "frame " << frame;
        }
        EXPECT_TRUE(inputMasksWasPressed(&masks, InputCode::closeRequest));
        EXPECT_TRUE(inputMasksWasPressed(&masks, InputCode::closeRequest));  // same frame
        inputMasksBeginFrame(&masks);
        inputMasksEndFrame(&masks, 0);
        EXPECT_EQ(masks.current, 0u);
        EXPECT_FALSE(inputMasksWasPressed(&masks, InputCode::closeRequest));
    }
}

TEST(Background, FollowsFocusInFullScreenAndIconifyingInAWindow) {
    const uint8_t all = appMouseFocus | appInputFocus | appActive;
    struct Case {
        bool background, fullScreen;
        uint8_t state;
        bool expected;
    };
    const Case cases[] = {
        {false, true, all, false},
        {false, true, appInputFocus | appActive, true},     // lost the mouse
        {false, true, appMouseFocus | appActive, true},     // lost the keyboard
        {true, true, appMouseFocus | appInputFocus, true},  // not active yet
        {true, true, all, false},
        {false, false, appActive, false},  // a window without focus keeps playing
        {false, false, 0, true},           // iconified
        {true, false, appActive, false},
        {true, false, appMouseFocus, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextBackground(c.background, c.fullScreen, c.state), c.expected)
            << "background " << c.background << " full screen " << c.fullScreen << " state "
            << int(c.state);
}

TEST(Background, WaitsForTheNextEventOnlyWithoutAnyFocus) {
    EXPECT_TRUE(shouldWaitForEvent(0));
    EXPECT_TRUE(shouldWaitForEvent(appActive));
    EXPECT_FALSE(shouldWaitForEvent(appActive | appMouseFocus));
    EXPECT_FALSE(shouldWaitForEvent(appInputFocus));
}

}  // namespace
