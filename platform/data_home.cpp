/*
 * Chooses where the game's player files live and makes the folders they need. dataHomeFile decides
 * from whether the current directory is writable and from XDG_DATA_HOME and HOME;
 * fileOfThisProcess feeds it this process's own values. Reading falls back to the bare name while
 * the chosen path holds no file, and writing first creates each missing folder with mode 0700.
 */
#include "platform/data_home.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* gameFolder = "orbalon";
constexpr mode_t privateMode = 0700;

bool isSet(const char* value) { return value && value[0]; }

const char* environmentValue(const char* variable) { return std::getenv(variable); }

bool currentDirectoryWritable() { return access(".", W_OK) == 0; }

std::string fileOfThisProcess(const char* name) {
    return dataHomeFile(name, currentDirectoryWritable(), environmentValue("XDG_DATA_HOME"),
                        environmentValue("HOME"));
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Creates every missing directory on the way to path, each private to the player, as the
// user data directories are meant to be. A folder that cannot be made is reported.
bool makePrivateDirectories(const std::string& path) {
    // Starting the search at index 1 skips a leading '/', so no empty prefix is passed to mkdir;
    // once slash is npos, substr yields the whole path as the last step. For "/a/b" this makes
    // "/a", then "/a/b", and a folder that already exists (EEXIST) is passed over.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), privateMode) != 0 && errno != EEXIST) {
            reportNotWritten("Could not make the folder", part, std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string userDataDirectory(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME falls through to HOME.
    if (isSet(xdgDataHome) && xdgDataHome[0] == '/')
        return std::string(xdgDataHome) + "/" + gameFolder;
    if (isSet(home)) return std::string(home) + "/.local/share/" + gameFolder;
    return "";
}

std::string dataHomeFile(const char* name, bool currentDirectoryWritable, const char* xdgDataHome,
                         const char* home) {
    if (currentDirectoryWritable) return name;
    std::string directory = userDataDirectory(xdgDataHome, home);
    return directory.empty() ? name : directory + "/" + name;
}

std::string dataHomeFileForReading(const char* name) {
    std::string path = fileOfThisProcess(name);
    return fileExists(path) ? path : name;
}

std::string dataHomeFileForWriting(const char* name) {
    std::string path = fileOfThisProcess(name);
    // path differs from name only when a directory was put in front of it, so the part before the
    // last '/' is a folder to create; a failure is only reported, and the path is still returned.
    if (path != name) makePrivateDirectories(path.substr(0, path.rfind('/')));
    return path;
}

void reportNotWritten(const char* what, const std::string& path, const char* reason) {
    // With reason null the line ends "<what> <path>."; with a reason it ends "<what> <path>:
    // <reason>".
    std::printf("%s %s%s%s\n", what, path.c_str(), reason ? ": " : ".", reason ? reason : "");
    std::fflush(stdout);
}
