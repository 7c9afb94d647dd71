// The frame timer and the fade overlay as plain records, apart from SDL and OpenGL: the frame
// loop feeds them the clock and draws the fade's colour; tests feed them numbers.
#pragma once
#include <cstdint>

#include "shell/settings.h"  // ColourRGBA

constexpr float shortestFrame = 0.0001f;  // seconds a frame counts as, at least
constexpr float longestFrame = 0.2f;      // and at most, so a stall cannot jump animations

struct FrameTimer {
    uint32_t lastTicks;  // milliseconds at the previous measurement
    float history[3];    // last three clamped frame durations, oldest first
    float frameTime;     // their mean
};

FrameTimer frameTimerInitial();
// One measurement at nowTicks milliseconds (the tick counter may wrap).
void frameTimerMeasure(FrameTimer* timer, uint32_t nowTicks);

struct Fade {
    uint8_t from[4];  // R, G, B, A
    uint8_t to[4];
    uint8_t current[4];
    float duration;  // seconds
    float elapsed;
    bool done;
};

void fadeStart(Fade* fade, ColourRGBA from, ColourRGBA to, float durationSeconds);
// Advances by seconds; true once the fade had already run its full duration before this call.
bool fadeAdvance(Fade* fade, float seconds);
