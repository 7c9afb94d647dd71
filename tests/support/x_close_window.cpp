// x_close_window [title] [seconds]: asks the window with this title (default "Orbalon by
// Kelvane") to close, as a window manager's close button does, by sending it
// WM_DELETE_WINDOW. Xvfb runs without a window manager, so this is how the end-to-end tests
// close the game. Waits up to seconds (default 10) for the window to appear.
// Exit status 0: sent; 1: no such window in time; 2: no display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Windows come and go while the tree is walked (the game re-creates its window when it
// switches to full screen): a request about a window that just vanished is not an error.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

bool hasTitle(Display* display, Window window, const char* title) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    bool same = std::strcmp(name, title) == 0;
    XFree(name);
    return same;
}

Window findWindow(Display* display, Window root, const char* title) {
    if (hasTitle(display, root, title)) return root;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; i++)
        found = findWindow(display, children[i], title);
    if (children) XFree(children);
    return found;
}

void sendDelete(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "Orbalon by Kelvane";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    XSetErrorHandler(ignoreErrors);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    Window window = 0;
    while (!(window = findWindow(display, DefaultRootWindow(display), title)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (window) sendDelete(display, window);
    XCloseDisplay(display);
    return window ? 0 : 1;
}
