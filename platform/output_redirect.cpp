#include "platform/output_redirect.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Absolute paths: the game changes into its data directory right after start-up. Empty for
// a stream that could not be redirected and still goes where it went before.
std::string stdoutPath;
std::string stderrPath;

void removeIfEmpty(const std::string& path) {
    struct stat info {};
    if (!path.empty() && stat(path.c_str(), &info) == 0 && info.st_size == 0)
        std::remove(path.c_str());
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

// Points the stream's descriptor at a new file of that name; the path on success. The file
// is opened first, so when it cannot be made (a read-only start directory) the stream keeps
// going to the terminal instead of being closed.
std::string redirect(std::FILE* stream, const char* name) {
    std::string path = inCurrentDirectory(name);
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) return std::string();
    std::fflush(stream);
    bool moved = dup2(file, fileno(stream)) >= 0;
    close(file);
    return moved ? path : std::string();
}

}  // namespace

void redirectOutputToFiles() {
    stdoutPath = redirect(stdout, "stdout.txt");
    stderrPath = redirect(stderr, "stderr.txt");
    if (!stdoutPath.empty() || !stderrPath.empty()) std::atexit(closeRedirectedFiles);
}
