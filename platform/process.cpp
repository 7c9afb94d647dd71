// Programs are started with posix_spawnp from an argument vector; the launcher's only
// command line is split here by quoting rules alone, so no shell ever sees it.
#include "platform/process.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Inside double quotes a backslash escapes only these; before anything else it stays.
bool escapableInDoubleQuotes(char c) { return c == '"' || c == '\\' || c == '$' || c == '`'; }

// Writes the words one after another, each ended by a NUL, and refuses to overrun.
struct WordWriter {
    char* buffer;
    size_t size;
    size_t used = 0;
    char** words;
    int maxWords;
    int count = 0;
    bool inWord = false;
    bool full = false;

    // Quotes begin a word even when nothing is between them.
    void touch() {
        if (!inWord) beginWord();
    }
    void put(char c) {
        touch();
        if (full) return;
        if (used == size) {
            full = true;
            return;
        }
        buffer[used++] = c;
    }
    void beginWord() {
        inWord = true;
        if (count >= maxWords) {
            full = true;
            return;
        }
        words[count++] = buffer + used;
    }
    void endWord() {
        if (!inWord) return;
        put('\0');
        inWord = false;
    }
};

// Reads a single-quoted part starting after its opening quote; returns the position after
// the closing quote, or null when there is none.
const char* copySingleQuoted(const char* p, WordWriter& out) {
    out.touch();
    for (; *p; ++p) {
        if (*p == '\'') return p + 1;
        out.put(*p);
    }
    return nullptr;
}

const char* copyDoubleQuoted(const char* p, WordWriter& out) {
    out.touch();
    for (; *p; ++p) {
        if (*p == '"') return p + 1;
        if (*p == '\\' && p[1] == '\n') {
            ++p;  // a continued line
        } else if (*p == '\\' && escapableInDoubleQuotes(p[1])) {
            out.put(*++p);
        } else {
            out.put(*p);
        }
    }
    return nullptr;
}

pid_t spawn(char* const* argv, int* error) {
    pid_t id = 0;
    int result = posix_spawnp(&id, argv[0], nullptr, nullptr, argv, environ);
    if (result != 0) {
        *error = result;
        return 0;
    }
    return id;
}

// The viewers still to be reaped. A viewer started while every slot is taken goes
// untracked: at worst it stays a finished child until the game ends.
constexpr int viewerSlots = 16;
pid_t viewers[viewerSlots] = {};

void rememberViewer(pid_t id) {
    for (pid_t& slot : viewers) {
        if (slot == 0) {
            slot = id;
            return;
        }
    }
}

// True once the viewer is gone: reaped now, or no longer a child of ours.
bool viewerGone(pid_t id) {
    int status = 0;
    pid_t result = 0;
    do {
        result = waitpid(id, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    return result != 0;
}

}  // namespace

int splitCommandLine(const char* commandLine, char* buffer, size_t bufferSize, char** words,
                     int maxWords) {
    if (!commandLine || !buffer || !words || maxWords < 0) return -1;
    WordWriter out{buffer, bufferSize, 0, words, maxWords};
    const char* p = commandLine;
    while (p && *p) {
        char c = *p++;
        if (isBlank(c)) {
            out.endWord();
        } else if (c == '\'') {
            p = copySingleQuoted(p, out);
        } else if (c == '"') {
            p = copyDoubleQuoted(p, out);
        } else if (c == '\\' && *p == '\n') {
            ++p;
        } else if (c == '\\' && *p) {
            out.put(*p++);
        } else {
            out.put(c);
        }
    }
    if (!p) return -1;
    out.endWord();
    if (out.full) return -1;
    words[out.count] = nullptr;
    return out.count;
}

int processStart(const char* commandLine, int* error) {
    int ignored = 0;
    if (!error) error = &ignored;
    *error = EINVAL;
    if (!commandLine) return 0;
    size_t length = std::strlen(commandLine);
    std::vector<char> buffer(length + 1);
    std::vector<char*> words(length / 2 + 2);
    int count = splitCommandLine(commandLine, buffer.data(), buffer.size(), words.data(),
                                 static_cast<int>(words.size()) - 1);
    if (count <= 0) return 0;
    return spawn(words.data(), error);
}

bool processWait(int processId, int* exitStatus) {
    if (processId <= 0 || !exitStatus) return false;
    int status = 0;
    while (waitpid(processId, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    if (WIFEXITED(status)) {
        *exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        *exitStatus = 128 + WTERMSIG(status);
    } else {
        return false;
    }
    return true;
}

bool processOpenDocument(const char* document) {
    if (!document || !*document) return false;
    char viewer[] = "xdg-open";
    std::vector<char> copy(document, document + std::strlen(document) + 1);
    char* const argv[] = {viewer, copy.data(), nullptr};
    processReapViewers();
    int error = 0;
    pid_t id = spawn(argv, &error);
    if (id == 0) return false;
    rememberViewer(id);
    return true;
}

void processReapViewers() {
    const int savedErrno = errno;
    for (pid_t& slot : viewers) {
        if (slot != 0 && viewerGone(slot)) slot = 0;
    }
    errno = savedErrno;
}

std::string processProgramDirectory() {
    // The kernel's link names the executable itself, after every symbolic link on the way.
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return "";
    std::string directory(path, static_cast<size_t>(length));
    size_t slash = directory.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : directory.substr(0, slash);
}
