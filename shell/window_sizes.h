// The window sizes the options page offers: those of the game's usual sizes that fit the
// desktop found at start-up. Plain logic: the video hands in the desktop's size (a test may
// hand in any), and nothing here opens or resizes a window.
#pragma once
#include <cstdint>

struct WindowSize {
    int32_t width;
    int32_t height;
};

// The usual sizes, 640 x 480 up to 1920 x 1080.
constexpr int32_t kListedWindowSizeCount = 7;

// The desktop's size; 0 x 0 (the start) when unknown, and then every listed size fits.
void setDesktopSize(WindowSize desktop);
WindowSize desktopSize();

// Whether a window of size fits on the desktop.
bool fitsDesktop(WindowSize size);
// The listed sizes that fit, smallest first, into sizes (room for kListedWindowSizeCount);
// returns their count. The smallest is offered even on a desktop too small for it.
int32_t offeredWindowSizes(WindowSize* sizes);
// The offered size after current (the first larger one), the smallest after the largest.
WindowSize nextWindowSize(WindowSize current);
// The size a window opens at: the stored one while it fits the desktop, else the largest
// offered size, so that a smaller screen than before still shows the whole window.
WindowSize windowSizeToOpen(WindowSize stored);
