/*
 * The frame timer clamps each frame's duration and averages the last three. The fade interpolates
 * its four colour bytes linearly over its duration and reports done one call after its end.
 */
#include "shell/frame_loop_timing.h"

namespace {

constexpr float oneThird = 0.33333334f;

void splitColour(ColourRGBA colour, uint8_t bytes[4]) {
    bytes[0] = uint8_t(colour >> 24);
    bytes[1] = uint8_t(colour >> 16);
    bytes[2] = uint8_t(colour >> 8);
    bytes[3] = uint8_t(colour);
}

}  // namespace

// The first frame is measured from tick 0, so it is clamped to longestFrame. The history starts
// with shortestFrame and two zeros, so the first means are low.
FrameTimer frameTimerInitial() { return FrameTimer{0, {shortestFrame, 0.0f, 0.0f}, 0.0f}; }

void frameTimerMeasure(FrameTimer* timer, uint32_t nowTicks) {
    // Unsigned subtraction survives the wrap: a last value of 0xFFFFFFF0 and a now value of 0x10
    // give 32 ms.
    uint32_t elapsed = nowTicks - timer->lastTicks;
    timer->lastTicks = nowTicks;
    float seconds = float(elapsed) / 1000.0f;
    if (seconds > longestFrame)
        seconds = longestFrame;
    else if (seconds < shortestFrame)
        seconds = shortestFrame;
    timer->history[0] = timer->history[1];
    timer->history[1] = timer->history[2];
    timer->history[2] = seconds;
    // For example, 0.016, 0.016 and a clamped 0.2 average to about 0.077.
    timer->frameTime = (timer->history[0] + timer->history[1] + timer->history[2]) * oneThird;
}

void fadeStart(Fade* fade, ColourRGBA from, ColourRGBA to, float durationSeconds) {
    splitColour(from, fade->from);
    splitColour(to, fade->to);
    // The colour starts at from, so a drawFade before any advance shows the starting colour.
    splitColour(from, fade->current);
    fade->duration = durationSeconds;
    fade->elapsed = 0.0f;
    fade->done = false;
}

bool fadeAdvance(Fade* fade, float seconds) {
    if (fade->done) return true;
    fade->elapsed += seconds;
    // A fade of no duration is at its end at once.
    float t = fade->duration > 0.0f ? fade->elapsed / fade->duration : 1.0f;
    if (t > 1.0f) t = 1.0f;
    for (int c = 0; c < 4; c++)
        fade->current[c] = uint8_t(float(fade->from[c]) * (1.0f - t) + float(fade->to[c]) * t);
    // Done is set only once elapsed passes the duration, and this call still returns false. The
    // next call returns true, so a fade-out is fully black for one drawn frame before the switch.
    if (fade->elapsed > fade->duration) fade->done = true;
    return false;
}
