// The game installed into a scratch prefix as "cmake --install" puts it, and started the way
// the desktop menu starts it: the layout, the desktop entry, and the preferences, which a
// read-only game directory sends to the player's data directory and reads back from there.
#include "platform/process.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string gameDir = "lib/orbalon";
const std::string entryPath = "share/applications/orbalon.desktop";
const std::string firstRunVolume = "musicvolume = 0.600000";
const std::string playersVolume = "musicvolume = 0.250000";

struct ProgramRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    bool timedOut = false;
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

bool isDirectory(const std::string& path, mode_t* mode = nullptr) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (mode) *mode = info.st_mode & 07777;
    return true;
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Width and height from a PNG's header; 0 x 0 when the file is no PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::string bytes = readBytes(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto number = [&](size_t at) {
        int n = 0;
        for (size_t i = at; i < at + 4; ++i) n = n * 256 + static_cast<unsigned char>(bytes[i]);
        return n;
    };
    return {number(16), number(20)};
}

// The entry's Exec value as words: the entry's string escapes undone, then split by the
// quoting rules desktop entries share with the shell.
std::vector<std::string> execWords(const std::string& entry) {
    std::istringstream lines(entry);
    std::string line;
    std::string value;
    while (std::getline(lines, line))
        if (line.rfind("Exec=", 0) == 0) value = line.substr(5);
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            unescaped += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<char> buffer(unescaped.size() + 1);
    char* words[9];
    int count = splitCommandLine(unescaped.c_str(), buffer.data(), buffer.size(), words, 8);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(words[i]);
    return result;
}

// Starts a program from another directory, with the player's data directory set, and closes
// the game's window as a player would once it is up.
ProgramRun runFromDesktop(const std::vector<std::string>& words, const std::string& xdgDataHome) {
    ProgramRun result;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir("/") != 0) _exit(126);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_DATA_HOME", xdgDataHome.c_str(), 1);
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        // Root may write anywhere; in a user namespace of its own the game keeps the same
        // files but not that power over them, so a read-only directory is read-only to it.
        if (geteuid() == 0 && unshare(CLONE_NEWUSER) != 0) _exit(125);
        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nextClose = start + std::chrono::milliseconds(1500);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        const auto now = Clock::now();
        if (now - start > std::chrono::seconds(60)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timedOut = true;
            return result;
        }
        if (now >= nextClose) {
            [[maybe_unused]] int closed =
                std::system((quoted(ORBALON_CLOSE_TOOL) + " >/dev/null 2>&1").c_str());
            nextClose = Clock::now() + std::chrono::milliseconds(500);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new ScratchDir("orbalon-prefix");
        work = new ScratchDir("orbalon-install");
        installStatus = std::system(
            (quoted(ORBALON_CMAKE) + " --install " + quoted(ORBALON_BUILD_DIR) + " --prefix " +
             quoted(prefix->root()) + " >" + quoted(work->path("install.log")) + " 2>&1")
                .c_str());
    }
    static void TearDownTestSuite() {
        setGameDirWritable(true);  // so that the scratch prefix can be removed
        delete prefix;
        delete work;
    }
    void SetUp() override { ASSERT_EQ(installStatus, 0) << readBytes(work->path("install.log")); }

    static std::string at(const std::string& path) { return prefix->path(path); }
    static void setGameDirWritable(bool writable) {
        std::string command =
            "chmod -R " + std::string(writable ? "u+w" : "a-w") + " " + quoted(at(gameDir));
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    static inline ScratchDir* prefix = nullptr;
    static inline ScratchDir* work = nullptr;
    static inline int installStatus = -1;
};

TEST_F(Installed, PutsGameDirectoryStarterAndIconsInPlace) {
    for (const char* program : {"Orbalon", "Orbalon_Full"})
        EXPECT_EQ(access(at(gameDir + "/" + program).c_str(), X_OK), 0) << program;
    EXPECT_EQ(access(at("bin/orbalon").c_str(), X_OK), 0);
    for (const char* language : {"english", "francais", "deutsch"})
        EXPECT_TRUE(exists(at(gameDir + "/Troubleshooting-" + language + ".txt"))) << language;
    for (const char* data : {"settings.cfg", "text", "skins", "board.lwo", "sphere_garden_1.png"})
        EXPECT_TRUE(exists(at(gameDir + "/Data/" + data))) << data;
    // The manual the main menu opens, with the pictures its pages show.
    for (const char* language : {"english", "francais", "deutsch"}) {
        const std::string page = at(gameDir + "/Data/manual/manual-" + language + ".html");
        EXPECT_NE(readBytes(page).find("<img src=\"line-space.png\""), std::string::npos) << page;
    }
    for (const char* kind : {"row", "column", "peg", "flat", "upright", "space"}) {
        const std::string picture = at(gameDir + "/Data/manual/line-" + kind + ".png");
        EXPECT_NE(pngSize(picture), std::make_pair(0, 0)) << picture;
    }
    // A preferences file from a developer's run of the build never ships.
    EXPECT_FALSE(exists(at(gameDir + "/Data/pimbo.prefs")));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const std::string icon = "share/icons/hicolor/" + side + "x" + side + "/apps/orbalon.png";
        EXPECT_EQ(pngSize(at(icon)), std::make_pair(size, size)) << icon;
    }
}

TEST_F(Installed, DesktopEntryIsValidAndStartsTheInstalledLauncher) {
    const std::string log = work->path("validate.log");
    EXPECT_EQ(std::system(
                  ("desktop-file-validate " + quoted(at(entryPath)) + " >" + quoted(log) + " 2>&1")
                      .c_str()),
              0)
        << readBytes(log);
    EXPECT_EQ(execWords(readBytes(at(entryPath))),
              std::vector<std::string>{at(gameDir + "/Orbalon")});
}

TEST_F(Installed, ReadOnlyGameKeepsPreferencesInPlayersDataDirectory) {
    const std::string xdg = work->path("xdg");
    const std::string prefs = xdg + "/orbalon/pimbo.prefs";
    setGameDirWritable(false);

    ProgramRun first = runFromDesktop(execWords(readBytes(at(entryPath))), xdg);
    ASSERT_FALSE(first.timedOut);
    EXPECT_EQ(first.exitStatus, 0);
    mode_t mode = 0;
    ASSERT_TRUE(isDirectory(xdg + "/orbalon", &mode));
    EXPECT_EQ(mode, 0700u);
    std::string written = readBytes(prefs);
    ASSERT_NE(written.find(firstRunVolume), std::string::npos) << written;
    EXPECT_FALSE(exists(at(gameDir + "/Data/pimbo.prefs")));

    // The player's change survives the next run, started by the command on PATH: the game
    // read it from the player's directory before writing the file back.
    writeBytes(prefs,
               written.replace(written.find(firstRunVolume), firstRunVolume.size(), playersVolume));
    ProgramRun second = runFromDesktop({at("bin/orbalon")}, xdg);
    ASSERT_FALSE(second.timedOut);
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_NE(readBytes(prefs).find(playersVolume), std::string::npos) << readBytes(prefs);
    EXPECT_FALSE(exists(at(gameDir + "/Data/pimbo.prefs")));
    setGameDirWritable(true);
}

}  // namespace
