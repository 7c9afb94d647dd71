// The built game played as a person plays it, under Xvfb: started in a scratch directory
// with Data/ linked to the built data, driven with xdotool (the pointer, held buttons and
// keys), photographed with ImageMagick's import, closed as a window manager would, and
// waited for. Screenshots are kept under the build directory for a person to look at.
#pragma once
#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/startup/game_run.h"

// A person and a window for a test played both ways: the case's name, the window's size, the
// preferences' lines (the language) and whether the mouse or the keys do it.
struct PersonAndWindow {
    const char* name;
    int width, height;
    const char* preferences;
    bool byMouse;
};
inline void PrintTo(const PersonAndWindow& c, std::ostream* out) { *out << c.name; }

struct AverageColour {
    int r = 0, g = 0, b = 0;
    bool black() const { return r + g + b < 12; }
};

// The window's pixels as one picture, to read many small boxes of one moment.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the top, three bytes a pixel
    // The mean colour of the box, clipped to the picture; black when nothing of it is inside.
    AverageColour mean(int x, int y, int boxWidth, int boxHeight) const;
};

class PlayedGame {
public:
    PlayedGame();
    ~PlayedGame();  // kills a game still running

    GameDirectory& directory() { return dir; }
    // Starts the game (silent dummy audio, English texts) and waits for its window, up to
    // windowSeconds (a game under valgrind needs far longer than the usual 40).
    bool start(const std::vector<std::string>& environment = {}, double windowSeconds = 40);
    bool running();
    // Waits for the end; the exit status, or -1 when it did not end in time.
    int waitForExit(double seconds);
    void kill();  // ends a game still running at once, as SIGKILL does, and reaps it

    // Window coordinates. The pointer moves into the window before keys are sent, since the
    // keyboard follows the pointer on a display without a window manager.
    void movePointer(int x, int y);
    void pressButton();
    void releaseButton();
    void click(int x, int y);
    void key(const char* name);   // held for a moment, as a person presses it
    void type(const char* text);  // typed key by key, as a person types it
    void closeWindow();
    // Places the window's top left corner on the display, for two games side by side.
    void moveWindow(int x, int y);
    // Another game shares the display: the window is given the focus before each key, click or
    // typed text, since without a window manager nothing else moves it between the two.
    void shareDisplay() { focusFirst = true; }

    // Waits until the rectangle of the window is no longer black (the intro's band or the
    // menu after its fade-in); false when it stayed black.
    bool waitUntilLit(int x, int y, int width, int height, double seconds);
    // Waits until the rectangle shows what `seen` looks for on two looks in a row, so that a
    // sphere or its trail passing by is not taken for it; false when it did not within seconds.
    bool waitUntilShows(int x, int y, int width, int height,
                        const std::function<bool(const AverageColour&)>& seen, double seconds);

    // Saves the window as <artifacts>/<name>.png and returns its path ("" on failure).
    std::string screenshot(const std::string& name);
    // The mean colour the window shows now in the rectangle, read without a whole picture's
    // cost, for waits that look often; black when there is no window.
    AverageColour shownColour(int x, int y, int width, int height);
    // The whole window now; false (picture empty) when there is no window or it was not read.
    bool picture(WindowPicture* out);

private:
    std::string window();  // the game window's id, found again after a full-screen switch
    void xdotool(const std::string& arguments);
    // What xdotool must do first before input reaches this game's window ("" alone on the
    // display, where the input follows the pointer).
    std::string focusCommand();

    GameDirectory dir;
    pid_t pid = -1;
    int status = -1;
    bool focusFirst = false;
};

// The mean colour of a screenshot, or of the rectangle (x, y, width, height) of it.
AverageColour averageColour(const std::string& png, int x = 0, int y = 0, int width = 0,
                            int height = 0);
// How far apart two colours are: the sum of their channels' differences.
int colourDistance(const AverageColour& a, const AverageColour& b);
void pause(double seconds);
// The last line of a records file's text split into its fields, or nothing.
std::vector<std::string> lastRecord(const std::string& records);
// A picture's size as "<width>x<height>", or "" when it cannot be read.
std::string pictureSize(const std::string& png);
