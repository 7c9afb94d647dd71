// Start-up: the time from starting a process to its first swapped frame, for the game (the
// first frame of its intro) and for the minimal OpenGL program, run in turns in the same
// run so that the machine's load weighs on both alike. Each program runs with
// first_swap_probe preloaded, which notes the first swap and ends it. The game runs in a
// scratch directory whose Data/ links to the built data. Prints the median of each, their
// ratio and the machine's load. Run under a display (xvfb-run).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from fork to the program's first swap; negative when it never swapped.
double startToFirstSwap(const std::string& program, const std::string& directory,
                        const std::string& probe) {
    const std::string mark = directory + "/first_swap.txt";
    std::filesystem::remove(mark);
    const long long start = monotonicNanoseconds();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0) _exit(127);
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("ORBALON_FIRST_SWAP_FILE", mark.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    long long swapped = 0;
    std::ifstream(mark) >> swapped;
    return swapped > 0 ? double(swapped - start) / 1e6 : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

std::string loadAverage() {
    std::string text;
    std::getline(std::ifstream("/proc/loadavg"), text);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    char pattern[] = "/tmp/orbalon_startup_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string directory = pattern;
    std::filesystem::create_directory_symlink(ORBALON_DATA_DIR, directory + "/Data");

    std::vector<double> game, minimal;
    for (int i = 0; i < rounds; i++) {
        minimal.push_back(startToFirstSwap(ORBALON_MINIMAL_PATH, directory, ORBALON_PROBE_PATH));
        game.push_back(startToFirstSwap(ORBALON_FULL_PATH, directory, ORBALON_PROBE_PATH));
    }
    std::filesystem::remove_all(directory);
    const double g = median(game), m = median(minimal);
    std::printf("start-up to first frame (median of %d): minimal %.1f ms game %.1f ms ratio %.2f\n",
                rounds, m, g, m > 0 ? g / m : 0.0);
    std::printf("  load average: %s\n", loadAverage().c_str());
    return g > 0 && m > 0 ? 0 : 1;
}
