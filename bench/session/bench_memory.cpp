// Peak resident memory: the game through the scripted session (intro, every menu page, a
// game for two to its end, a skin change, quit) against the minimal OpenGL program that
// opens a window and swaps once, measured in the same run. Prints both in megabytes, their
// ratio and the machine's load. Then, where heaptrack is installed, the same session once
// more under it: the heap at its peak, split into what the game's own code holds and what
// libraries (the OpenGL driver above all) allocated for it. Run under a display (xvfb-run).
//
// `bench_memory --meter FILE PROGRAM...` runs PROGRAM and writes its peak resident size in
// kilobytes to FILE: the session starts the game behind this meter. `bench_memory --silent
// PROGRAM...` runs PROGRAM with its output thrown away.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/session/heap_share.h"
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

// Runs argv[0] with its arguments, its output thrown away.
int silent(char** argv) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
        return 1;
    execvp(argv[0], argv);
    return 127;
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

// Plays the session on `game`, started behind `prefix`, in which "{dir}" stands for the
// game's own directory; false when the game did not start.
bool playSession(PlayedGame& game, const SessionSpots& spots, std::string prefix,
                 const SessionPace& pace) {
    game.directory().writeData("pimbo.prefs", "autohelp = 100\n");
    const size_t dir = prefix.find("{dir}");
    if (dir != std::string::npos) prefix.replace(dir, 5, game.directory().path());
    if (!game.start({"ORBALON_GAME_PREFIX=" + prefix})) return false;
    const std::string failure = playScriptedSession(game, spots, pace);
    if (!failure.empty()) std::printf("  the session went wrong: %s\n", failure.c_str());
    return true;
}

long sessionPeakKilobytes(const SessionSpots& spots, const std::string& self) {
    PlayedGame game;
    if (!playSession(game, spots, self + " --meter {dir}/peak.txt", SessionPace{})) return -1;
    long kilobytes = -1;
    std::ifstream(game.directory().path() + "/peak.txt") >> kilobytes;
    return kilobytes;
}

double megabytes(long bytes) { return bytes / (1024.0 * 1024.0); }

// The byte counts of a map, largest first, each with its name.
std::vector<std::pair<long, std::string>> largestFirst(const std::map<std::string, long>& bytes) {
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto& [name, count] : bytes) sorted.emplace_back(count, name);
    std::sort(sorted.rbegin(), sorted.rend());
    return sorted;
}

// "folder 1.20, folder 0.40, others 0.01" in megabytes, the largest first; folders holding
// under 10 kB go together into "others".
std::string byFolder(const std::map<std::string, long>& bytes) {
    std::string text;
    long others = 0;
    char figure[64];
    for (const auto& [count, folder] : largestFirst(bytes)) {
        if (count < 10 * 1024) {
            others += count;
            continue;
        }
        std::snprintf(figure, sizeof figure, "%s%s %.2f", text.empty() ? "" : ", ", folder.c_str(),
                      megabytes(count));
        text += figure;
    }
    if (others > 0) {
        std::snprintf(figure, sizeof figure, "%sothers %.2f", text.empty() ? "" : ", ",
                      megabytes(others));
        text += figure;
    }
    return text;
}

long sum(const std::map<std::string, long>& bytes) {
    long total = 0;
    for (const auto& entry : bytes) total += entry.second;
    return total;
}

void printHeapShare(const SessionSpots& spots, const std::string& self) {
    if (std::system("heaptrack --version >/dev/null 2>&1") != 0) {
        std::printf("heap at its peak: heaptrack is not installed\n");
        return;
    }
    PlayedGame game;
    // Allocations are slower under heaptrack: every wait of the session a little longer.
    // Heaptrack's own report is kept out of the figures.
    if (!playSession(game, spots, self + " --silent heaptrack -o {dir}/heap",
                     SessionPace{0.4, 1.5, true})) {
        std::printf("heap at its peak: the game did not start under heaptrack\n");
        return;
    }
    const std::string directory = game.directory().path();
    const std::string stacks = directory + "/peak-stacks.txt";
    const std::string print = "heaptrack_print -f " + directory + "/heap.zst -p 0 -F " + stacks +
                              " --flamegraph-cost-type peak >/dev/null 2>&1";
    if (std::system(print.c_str()) != 0) {
        std::printf("heap at its peak: heaptrack's record could not be read\n");
        return;
    }
    std::ifstream folded(stacks);
    const HeapShare share = shareOfHeap(folded, gameSourceFolders(ORBALON_SOURCE_DIR));
    const long own = sum(share.own), libraries = sum(share.libraries);
    std::printf("heap at its peak (heaptrack, the same session): %.2f MB\n",
                megabytes(share.total));
    std::printf("  the game's own code: %.2f MB (%.0f %%): %s\n", megabytes(own),
                100.0 * own / std::max(share.total, 1L), byFolder(share.own).c_str());
    const auto sites = largestFirst(share.ownSites);
    for (size_t i = 0; i < sites.size() && i < 3; i++)
        std::printf("    %.2f MB in %s\n", megabytes(sites[i].first), sites[i].second.c_str());
    std::printf("  libraries, called from: %.2f MB (%.0f %%): %s\n", megabytes(libraries),
                100.0 * libraries / std::max(share.total, 1L), byFolder(share.libraries).c_str());
    std::printf("  threads with no frame of the game's (the driver's, the sound's): %.2f MB\n",
                megabytes(share.outsideTheGame));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--meter") == 0) return meter(argv[2], argv + 3);
    if (argc > 2 && std::strcmp(argv[1], "--silent") == 0) return silent(argv + 2);
    SessionSpots spots;
    if (!learnSessionSpots(&spots)) {
        std::printf("memory: could not learn where the session clicks\n");
        return 1;
    }
    char minimalPath[] = ORBALON_MINIMAL_PATH;
    char* minimal[] = {minimalPath, nullptr};
    const long minimalKb = peakKilobytes(minimal);
    // The game runs in a directory of its own: the meter is this program by its full path.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const long gameKb = sessionPeakKilobytes(spots, self);
    std::printf("peak resident memory: minimal %.1f MB session %.1f MB ratio %.2f\n",
                minimalKb / 1024.0, gameKb / 1024.0,
                minimalKb > 0 && gameKb > 0 ? double(gameKb) / minimalKb : 0.0);
    std::printf("  load average: %s\n", loadAverage().c_str());
    printHeapShare(spots, self);
    return minimalKb > 0 && gameKb > 0 ? 0 : 1;
}
