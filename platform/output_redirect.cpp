#include "platform/output_redirect.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Absolute paths: the game changes into its data directory right after start-up.
std::string stdoutPath;
std::string stderrPath;

void removeIfEmpty(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && info.st_size == 0) std::remove(path.c_str());
}

void closeRedirectedFiles() {
    std::fflush(stdout);
    std::fflush(stderr);
    removeIfEmpty(stdoutPath);
    removeIfEmpty(stderrPath);
}

std::string inCurrentDirectory(const char* name) {
    char dir[PATH_MAX];
    if (!getcwd(dir, sizeof dir)) return name;
    return std::string(dir) + "/" + name;
}

}  // namespace

void redirectOutputToFiles() {
    stdoutPath = inCurrentDirectory("stdout.txt");
    stderrPath = inCurrentDirectory("stderr.txt");
    bool out = std::freopen(stdoutPath.c_str(), "w", stdout) != nullptr;
    bool err = std::freopen(stderrPath.c_str(), "w", stderr) != nullptr;
    if (err) setvbuf(stderr, nullptr, _IONBF, 0);
    if (out || err) std::atexit(closeRedirectedFiles);
}
