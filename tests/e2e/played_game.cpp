/*
 * Starts the built game as a child process in its scratch directory, then drives and watches it
 * through shell commands: xdotool finds the window and sends pointer and key input, and
 * ImageMagick reads its pixels. The child's pid and status are the shared state. running() reaps
 * the child once and stores its exit code, and kill, start, waitForExit and the wait loops all
 * read that stored status. Each input or picture call finds the window again through window(),
 * which searches by the child's pid, so start must come first.
 */
#include "tests/e2e/played_game.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

// xdotool treats --name as a regular expression, so the anchors demand the whole title and not a
// title that only contains it.
constexpr const char* windowTitle = "^Orbalon by Kelvane$";

// Collects the command's whole standard output and drops its exit status; when popen fails the
// result is "".
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

}  // namespace

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

PlayedGame::PlayedGame() = default;

PlayedGame::~PlayedGame() { kill(); }

// running() also reaps a child that has already ended, so only a live game is signalled; the
// stored status becomes 128 + 9 = 137.
void PlayedGame::kill() {
    if (pid > 0 && running()) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        status = 128 + SIGKILL;
    }
}

bool PlayedGame::start(const std::vector<std::string>& environment, double windowSeconds) {
    status = -1;  // a game may be started again in its folder once it ended
    // In the child, a failed chdir or exec ends it with 127, which the loop below reports as an
    // early end with status 127.
    pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "C", 1);  // no language from the system: English
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        // Keeps any inherited options: "halt_on_error=1" becomes "halt_on_error=1:detect_leaks=0".
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        // The caller's settings are applied after the defaults above, so they can override them.
        for (const std::string& setting : environment) {
            const size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        execl(ORBALON_FULL_PATH, ORBALON_FULL_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    // A busy machine, or a sanitizer build, can take many seconds to open the window.
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(windowSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!window().empty()) return true;
        if (!running()) {
            std::fprintf(stderr, "the game ended with status %d before its window opened\n",
                         status);
            return false;
        }
        pause(0.1);
    }
    std::fprintf(stderr, "no game window after %.0f s\n", windowSeconds);
    return false;
}

// status >= 0 means the child was already reaped, so waitpid is not called on it again. Any
// waitpid result other than the pid counts as still running. A normal exit(3) stores 3, and a
// death by any signal stores 128.
bool PlayedGame::running() {
    if (pid <= 0 || status >= 0) return false;
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) != pid) return true;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
    return false;
}

// Polls every 50 ms; returns -1 when the game is still running at the deadline.
int PlayedGame::waitForExit(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < end) pause(0.05);
    return running() ? -1 : status;
}

std::string PlayedGame::window() {
    // This game's own window: two games may share the display.
    std::string id = run("xdotool search --all --pid " + std::to_string(pid) + " --name '" +
                         windowTitle + "' 2>/dev/null");
    // Takes only the first id when xdotool lists several, without the trailing newline.
    const size_t end = id.find('\n');
    return end == std::string::npos ? id : id.substr(0, end);
}

// The exit status is ignored, so a failed command goes unnoticed here.
void PlayedGame::xdotool(const std::string& arguments) {
    [[maybe_unused]] int ignored =
        std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

void PlayedGame::movePointer(int x, int y) {
    xdotool("mousemove --window " + window() + " " + std::to_string(x) + " " + std::to_string(y));
}

void PlayedGame::pressButton() { xdotool("mousedown 1"); }
void PlayedGame::releaseButton() { xdotool("mouseup 1"); }

// The trailing space lets the result prefix another xdotool command in the same call.
std::string PlayedGame::focusCommand() {
    return focusFirst ? "windowfocus --sync " + window() + " " : "";
}

void PlayedGame::type(const char* text) {
    // Slowly: each key held over a frame or two of a busy machine. The text is the test's own.
    xdotool(focusCommand() + "type --delay 250 '" + std::string(text) + "'");
    pause(0.6);
}

void PlayedGame::moveWindow(int x, int y) {
    xdotool("windowmove --sync " + window() + " " + std::to_string(x) + " " + std::to_string(y));
}

void PlayedGame::click(int x, int y) {
    // focusCommand() alone makes a whole xdotool command, so focus is given before the pointer
    // moves.
    if (focusFirst) xdotool(focusCommand());
    movePointer(x, y);
    pause(0.15);
    xdotool("mousedown 1 sleep 0.4 mouseup 1");
    pause(0.6);
}

void PlayedGame::key(const char* name) {
    const std::string k = name;
    // Held, and let go, over several frames: the game samples the keyboard once a frame, a
    // software renderer's frame on a busy machine can take a few hundred milliseconds, and
    // two presses of one key within one frame's gap would be seen as one.
    // Two games on one display: the keys go to the window that has the focus.
    xdotool(focusCommand() + "keydown " + k + " sleep 0.4 keyup " + k);
    pause(0.6);
}

void PlayedGame::closeWindow() {
    const char* tool = ORBALON_CLOSE_TOOL;
    [[maybe_unused]] int ignored =
        std::system((std::string("'") + tool + "' >/dev/null 2>&1").c_str());
}

std::string PlayedGame::screenshot(const std::string& name) {
    // mkdir fails harmlessly when the folder already exists; its result is not checked.
    mkdir(ORBALON_ARTIFACT_DIR, 0755);
    const std::string path = std::string(ORBALON_ARTIFACT_DIR) + "/" + name + ".png";
    const std::string id = window();
    if (id.empty()) {
        std::fprintf(stderr, "no game window for the screenshot %s\n", name.c_str());
        return "";
    }
    run("import -window " + id + " '" + path + "' 2>/dev/null");
    return path;
}

AverageColour averageColour(const std::string& png, int x, int y, int width, int height) {
    std::string crop;
    // Crops only when both sizes are positive; +repage drops the crop's offset so the scale step
    // sees just the rectangle.
    if (width > 0 && height > 0)
        crop = " -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
               std::to_string(x) + "+" + std::to_string(y) + " +repage";
    // Scaling to one pixel averages the image, and each channel is printed rounded to 0–255.
    // Output that does not parse gives black (0, 0, 0).
    const std::string out =
        run("convert '" + png + "'" + crop +
            " -scale '1x1!' -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]'"
            " info: 2>/dev/null");
    AverageColour c;
    if (std::sscanf(out.c_str(), "%d %d %d", &c.r, &c.g, &c.b) != 3) c = AverageColour{};
    return c;
}

std::string pictureSize(const std::string& png) {
    return run("identify -format '%wx%h' '" + png + "' 2>/dev/null");
}

AverageColour PlayedGame::shownColour(int x, int y, int width, int height) {
    const std::string id = window();
    if (id.empty()) return {};
    // Only the rectangle is read and written, uncompressed: a whole picture costs a busy
    // machine's game many of its frames. Named for this process: games of other tests may be
    // looked at beside it.
    mkdir(ORBALON_ARTIFACT_DIR, 0755);
    const std::string path =
        std::string(ORBALON_ARTIFACT_DIR) + "/shown-" + std::to_string(getpid()) + ".ppm";
    run("import -window " + id + " -crop " + std::to_string(width) + "x" + std::to_string(height) +
        "+" + std::to_string(x) + "+" + std::to_string(y) + " +repage '" + path + "' 2>/dev/null");
    const AverageColour colour = averageColour(path);
    std::remove(path.c_str());
    return colour;
}

// Clips the box to the picture and averages with integer division. For example, a 10x10 picture
// with box (-2, 8, 5, 5) reads rows 8–9 and columns 0–2, six pixels in all.
AverageColour WindowPicture::mean(int x, int y, int boxWidth, int boxHeight) const {
    long sum[3] = {}, count = 0;
    for (int row = std::max(y, 0); row < std::min(y + boxHeight, height); row++)
        for (int column = std::max(x, 0); column < std::min(x + boxWidth, width); column++) {
            const unsigned char* pixel = &rgb[(size_t(row) * size_t(width) + size_t(column)) * 3];
            for (int channel = 0; channel < 3; channel++) sum[channel] += pixel[channel];
            count++;
        }
    if (count == 0) return {};
    return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
}

namespace {

// A binary PPM of 8-bit channels, as ImageMagick writes it.
bool readPpm(const std::string& path, WindowPicture* out) {
    // Reads the "P6 width height 255" header and then one whitespace byte before the pixels. Any
    // other maximum, a short read or a failed header leaves out empty and returns false.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    int width = 0, height = 0, maximum = 0;
    const bool header = std::fscanf(file, "P6 %d %d %d", &width, &height, &maximum) == 3 &&
                        std::fgetc(file) != EOF && maximum == 255 && width > 0 && height > 0;
    bool read = false;
    if (header) {
        out->rgb.resize(size_t(width) * size_t(height) * 3);
        read = std::fread(out->rgb.data(), 1, out->rgb.size(), file) == out->rgb.size();
        out->width = width;
        out->height = height;
    }
    std::fclose(file);
    if (!read) *out = WindowPicture{};
    return read;
}

}  // namespace

bool PlayedGame::picture(WindowPicture* out) {
    *out = WindowPicture{};
    const std::string id = window();
    if (id.empty()) return false;
    mkdir(ORBALON_ARTIFACT_DIR, 0755);
    const std::string path =
        std::string(ORBALON_ARTIFACT_DIR) + "/picture-" + std::to_string(getpid()) + ".ppm";
    // -depth 8 makes import write the 255 maximum that readPpm requires.
    run("import -window " + id + " -depth 8 '" + path + "' 2>/dev/null");
    const bool read = readPpm(path, out);
    std::remove(path.c_str());
    return read;
}

bool PlayedGame::waitUntilLit(int x, int y, int width, int height, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool lit = false;
    // Stops early when the game ends, returning false; it polls every 100 ms.
    while (!lit && std::chrono::steady_clock::now() < end && running()) {
        lit = !shownColour(x, y, width, height).black();
        if (!lit) pause(0.1);
    }
    return lit;
}

bool PlayedGame::waitUntilShows(int x, int y, int width, int height,
                                const std::function<bool(const AverageColour&)>& seen,
                                double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int looksSeen = 0;
    // A miss resets the count, so the looks seen, miss, seen, seen return true only after the
    // fourth look.
    while (looksSeen < 2 && std::chrono::steady_clock::now() < end && running()) {
        looksSeen = seen(shownColour(x, y, width, height)) ? looksSeen + 1 : 0;
        if (looksSeen < 2) pause(0.2);
    }
    return looksSeen == 2;
}

// Colours (10, 20, 30) and (13, 18, 30) are 3 + 2 + 0 = 5 apart.
int colourDistance(const AverageColour& a, const AverageColour& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Keeps the last non-empty line and splits it on whitespace; empty text gives an empty vector.
std::vector<std::string> lastRecord(const std::string& records) {
    std::istringstream lines(records);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    std::istringstream words(last);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    return fields;
}
