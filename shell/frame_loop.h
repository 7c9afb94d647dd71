// The game's main loop and what it owns: the screen table and the switch between screens,
// the smoothed frame timer every animation advances by, and the full-window fade overlay.
// The loop runs on the main thread from start-up until the process ends inside a screen
// switch (quit, critical failure) or a failed full-screen toggle; it never returns.
#pragma once
#include <cstdint>
#include "shell/settings.h"  // ColourRGBA

enum class ScreenId : int32_t {
    none = 0,  // before the first screen and after the last
    logoIntro,
    mainMenu,
    game,
    quit,  // the request to end the program; never a current screen
};
constexpr int32_t screenIdCount = 5;

// One screen's operations. A screen loads its resources in enter and releases them in leave;
// update returns the screen wanted for the next frame (its own id to stay); relayout places
// everything again for the window's new size, after the fonts for that size were chosen.
// A null operation does nothing (a null enter succeeds; a null draw clears the window).
struct Screen {
    bool (*enter)();
    ScreenId (*update)();
    void (*draw)();
    void (*leave)();
    void (*relayout)() = nullptr;
};

// Puts a screen into the table; the screens register themselves before runFrameLoop.
// Unregistered screens behave as a Screen of null operations. none and quit are not screens.
void registerScreen(ScreenId id, const Screen& screen);

// Starts at the logo intro and runs frames forever.
[[noreturn]] void runFrameLoop();
// Step 1 of the loop (the first screen and a transparent overlay), then one frame at a time;
// runFrameLoop is frameLoopStart followed by runOneFrame for ever.
void frameLoopStart();
void runOneFrame();
ScreenId currentScreen();

// The frame the loop would show now, drawn into the back buffer without the pointer and not
// swapped, so that a request can read back a clean picture of the screen behind it. A screen is
// drawn only between its enter and its leave: before the first, and between leaving one screen
// and entering the next, the frame is black.
void drawFrameWithoutPointer();

// Leaves from and enters to. to == quit ends the process with status 0; an enter that fails
// shows the critical-failure message and ends the process with status 10.
void switchScreen(ScreenId from, ScreenId to);
// How the critical-failure message is shown (a language key): the interface's modal message,
// given at start-up. Until then the process ends without it.
void setCriticalMessage(void (*show)(const char* key));

// The frame timer. timerInit starts SDL's timer and zeroes frameTime (false: no timer).
bool timerInit();
void timerShutdown();  // harmless when never started
// Measures the frame: duration clamped to 0.0001..0.2 s, mean of the last three frames.
void updateFrameTime();
float frameTime();

// The fade overlay, covering the whole window. Colours are 0xRRGGBBAA.
void startFade(ColourRGBA from, ColourRGBA to, float durationSeconds);
// Advances by frameTime; true once the fade had already run its full duration before this call.
bool updateFade();
// Draws the overlay in its present colour; changes nothing when its alpha is 0.
void drawFade();
