// The listed sizes in order of area, which is the order the options page steps through.
#include "shell/window_sizes.h"

namespace {

constexpr WindowSize listedSizes[kListedWindowSizeCount] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 960}, {1600, 900}, {1920, 1080}};

WindowSize desktop = {0, 0};

int64_t area(WindowSize size) { return int64_t(size.width) * size.height; }

}  // namespace

void setDesktopSize(WindowSize size) { desktop = size; }
WindowSize desktopSize() { return desktop; }

bool fitsDesktop(WindowSize size) {
    // A side of zero or less counts as unknown, so every size fits.
    if (desktop.width <= 0 || desktop.height <= 0) return true;
    return size.width <= desktop.width && size.height <= desktop.height;
}

int32_t offeredWindowSizes(WindowSize* sizes) {
    int32_t count = 0;
    for (const WindowSize& size : listedSizes)
        if (count == 0 || fitsDesktop(size)) sizes[count++] = size;
    return count;
}

WindowSize nextWindowSize(WindowSize current) {
    WindowSize offered[kListedWindowSizeCount];
    const int32_t count = offeredWindowSizes(offered);
    for (int32_t i = 0; i < count; i++)
        if (area(offered[i]) > area(current)) return offered[i];
    return offered[0];
}

WindowSize windowSizeToOpen(WindowSize stored) {
    if (fitsDesktop(stored)) return stored;
    WindowSize offered[kListedWindowSizeCount];
    // On a 1366 x 768 desktop the largest offered size is 1280 x 720.
    return offered[offeredWindowSizes(offered) - 1];
}
