/*
 * Runs the built game as a child process in a scratch directory whose Data/ links each built data
 * file. The child's output goes to a file in a second scratch directory, so it never shows up
 * among the files the game leaves in its own root. The parent polls for the child's exit, asks its
 * window to close at intervals, and kills it once the timeout has passed. The file helpers all
 * work relative to the scratch root. settingsText rewrites the shipped settings.cfg line by line.
 */
#include "game_run.h"

#include "tests/support/display_hold.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Gives the text before the first '=', trimmed of spaces and tabs, so "  skin = 2" gives "skin". A
// line with no '=' gives "", and so does one whose key is all blanks, because find_last_not_of
// returns npos and npos + 1 wraps to 0.
std::string keyOf(const std::string& line) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) return "";
    std::string key = line.substr(0, equals);
    key.erase(key.find_last_not_of(" \t") + 1);
    key.erase(0, key.find_first_not_of(" \t"));
    return key;
}

// Asks the game's window to close the way a window manager would, when the tool exists.
void askWindowToClose() {
    // An empty tool path means no close tool is available, and nothing runs. The quotes keep a
    // path with spaces as one word.
    const char* tool = ORBALON_CLOSE_TOOL;
    if (!tool[0]) return;
    std::string command = std::string("'") + tool + "' >/dev/null 2>&1";
    [[maybe_unused]] int status = std::system(command.c_str());
}

}  // namespace

GameDirectory::GameDirectory() {
    holdDisplayOpen();
    linkEveryDataFile(ORBALON_DATA_DIR, dir.path("Data"));
}

bool GameDirectory::exists(const std::string& pathInRoot) const {
    struct stat info {};
    // lstat, not stat, so a link counts as present even when its target is missing.
    return lstat(dir.path(pathInRoot).c_str(), &info) == 0;
}

void GameDirectory::writeData(const std::string& name, const std::string& bytes) const {
    // The old entry is removed first because it may be a link into the built data, and opening it
    // for writing would follow the link and overwrite the shared file.
    unlink(dataPath(name).c_str());
    writeBytes(dataPath(name), bytes);
}

void GameDirectory::removeData(const std::string& name) const { unlink(dataPath(name).c_str()); }

std::string GameDirectory::readData(const std::string& name) const { return read("Data/" + name); }

std::string GameDirectory::read(const std::string& pathInRoot) const {
    return readBytes(dir.path(pathInRoot));
}

GameRun GameDirectory::run(const std::vector<std::string>& environment, double timeoutSeconds,
                           const std::string& beforeClose) const {
    GameRun result;
    const std::string terminal = terminalDir.path("terminal.txt");
    pid_t pid = fork();
    if (pid == 0) {
        // A failed setup step exits with 127, as a failed exec does; 125 marks a failed unshare.
        if (chdir(dir.root().c_str()) != 0) _exit(127);
        int out = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(127);
        close(out);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // In the sanitizer build the whole game runs checked, but not for leaks at exit:
        // Mesa's driver is unloaded by then and the few bytes it keeps cannot be told apart
        // from ours. The window tests check the game's own code for leaks.
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        // The caller's ASan options are kept, with detect_leaks=0 appended after a colon when
        // there were any.
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        // The test's settings are applied after the defaults above, so they can replace
        // SDL_AUDIODRIVER or ASAN_OPTIONS.
        for (const std::string& setting : environment) {
            size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        if (withoutRootPower && geteuid() == 0 && unshare(CLONE_NEWUSER) != 0) _exit(125);
        execl(ORBALON_FULL_PATH, ORBALON_FULL_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    // The first close request goes out 1.5 s after the start, then every 0.5 s until the game
    // exits; beforeClose runs only once, just before the first request.
    auto nextClose = start + std::chrono::milliseconds(1500);
    bool beforeCloseDone = false;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        auto now = Clock::now();
        if (now - start > std::chrono::duration<double>(timeoutSeconds)) {
            // The killed child is waited for so it is reaped, and exitStatus stays -1.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timedOut = true;
            result.terminal = readBytes(terminal);
            return result;
        }
        if (now >= nextClose) {
            if (!beforeCloseDone && !beforeClose.empty()) {
                [[maybe_unused]] int status = std::system(beforeClose.c_str());
                beforeCloseDone = true;
            }
            askWindowToClose();
            nextClose = now + std::chrono::milliseconds(500);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A game that ends by a signal reports -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.terminal = readBytes(terminal);
    return result;
}

std::string settingsText(const std::vector<std::string>& changes) {
    std::istringstream shipped(readBytes(std::string(ORBALON_DATA_DIR) + "/settings.cfg"));
    std::vector<std::string> dropped;
    std::vector<std::string> added;
    for (const std::string& change : changes) {
        // "-key" only drops the key. "key = value" drops the existing line and adds the new one at
        // the end, not in its old place.
        if (change.rfind('-', 0) == 0) {
            dropped.push_back(change.substr(1));
        } else {
            dropped.push_back(keyOf(change));
            added.push_back(change);
        }
    }
    std::string out;
    std::string line;
    while (std::getline(shipped, line)) {
        std::string key = keyOf(line);
        bool drop = false;
        // Lines without '=' have an empty key and are never dropped, so comments and blank lines
        // stay.
        for (const std::string& d : dropped) drop = drop || (!key.empty() && key == d);
        if (!drop) out += line + "\n";
    }
    for (const std::string& a : added) out += a + "\n";
    return out;
}
