// Peak resident memory: the game through the scripted session (intro, every menu page, a
// game for two to its end, a skin change, quit) against the minimal OpenGL program that
// opens a window and swaps once, measured in the same run. Prints both in megabytes, their
// ratio and the machine's load. Run under a display (xvfb-run).
//
// `bench_memory --meter FILE PROGRAM...` runs PROGRAM and writes its peak resident size in
// kilobytes to FILE: the session starts the game behind this meter.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/leaks/scripted_session.h"

namespace {

// Runs argv[0] with its arguments; its peak resident size in kilobytes, or -1.
long peakKilobytes(char* const* argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

int meter(const char* file, char** argv) {
    const long kilobytes = peakKilobytes(argv);
    std::ofstream(file) << kilobytes << "\n";
    return kilobytes < 0 ? 1 : 0;
}

std::string loadAverage() {
    std::string text;
    std::getline(std::ifstream("/proc/loadavg"), text);
    return text;
}

long sessionPeakKilobytes(const SessionSpots& spots, const std::string& self) {
    PlayedGame game;
    game.directory().writeData("pimbo.prefs", "autohelp = 100\n");
    const std::string file = game.directory().path() + "/peak.txt";
    if (!game.start({"ORBALON_GAME_PREFIX=" + self + " --meter " + file})) return -1;
    const std::string failure = playScriptedSession(game, spots, SessionPace{});
    if (!failure.empty()) std::printf("  the session went wrong: %s\n", failure.c_str());
    long kilobytes = -1;
    std::ifstream(file) >> kilobytes;
    return kilobytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--meter") == 0) return meter(argv[2], argv + 3);
    SessionSpots spots;
    if (!learnSessionSpots(&spots)) {
        std::printf("memory: could not learn where the session clicks\n");
        return 1;
    }
    char minimalPath[] = ORBALON_MINIMAL_PATH;
    char* minimal[] = {minimalPath, nullptr};
    const long minimalKb = peakKilobytes(minimal);
    // The game runs in a directory of its own: the meter is this program by its full path.
    const long gameKb =
        sessionPeakKilobytes(spots, std::filesystem::read_symlink("/proc/self/exe"));
    std::printf("peak resident memory: minimal %.1f MB session %.1f MB ratio %.2f\n",
                minimalKb / 1024.0, gameKb / 1024.0,
                minimalKb > 0 && gameKb > 0 ? double(gameKb) / minimalKb : 0.0);
    std::printf("  load average: %s\n", loadAverage().c_str());
    return minimalKb > 0 && gameKb > 0 ? 0 : 1;
}
