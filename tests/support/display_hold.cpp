#include "tests/support/display_hold.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {

Display* held = nullptr;

}  // namespace

bool holdDisplayOpen() {
    // The first attempt may itself meet the server starting over; it takes a moment.
    for (int attempt = 0; !held && attempt < 50; attempt++) {
        held = XOpenDisplay(nullptr);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return held != nullptr;
}
