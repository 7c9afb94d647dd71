// The scripted session with its memory checked: no byte definitely or indirectly lost, and,
// as the game reports at its exit, every texture, mesh, font and key/value file given back by
// whoever took it.
//
// In a build with AddressSanitizer the game itself carries LeakSanitizer: the whole session
// is played at a person's pace and the checker reports at exit (tests/lsan.supp names the
// system's libraries). In a plain build the session runs under valgrind's memcheck, whose
// suppressions also cover the system's libraries only (tests/leaks/valgrind.supp). Either
// log stays under the build directory.
//
// Under valgrind every frame of the software renderer takes a second or more, so it plays the
// short session (the intro, the menu, a skin change, a game begun with one sphere and left,
// quit) unless ORBALON_LEAK_SESSION=full asks for the whole one, every page and a game to its
// end, which takes several times as long.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/leaks/scripted_session.h"
#include "tests/support/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORBALON_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBALON_LEAK_SANITIZER 1
#endif
#endif

namespace {

#ifndef ORBALON_LEAK_SANITIZER

bool haveValgrind() { return std::system("valgrind --version >/dev/null 2>&1") == 0; }

// Valgrind cannot name the code of Mesa's software driver: its frames show as "???" with no
// library, and the game's OpenGL calls reach it through jumps that leave the game's caller as
// the next named frame. A loss record whose allocation was made under such a frame, before any
// frame of the game (its C++ sources), is the driver's; the suppressions cover the libraries
// valgrind can name.
bool allocatedByUnnamedCode(const std::string& record) {
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("by 0x") == std::string::npos) continue;
        const bool game = line.find(".cpp:") != std::string::npos ||
                          line.find(ORBALON_GAME_NAME) != std::string::npos;
        if (game) return false;
        if (line.find("???") != std::string::npos && line.find("(in ") == std::string::npos)
            return true;
    }
    return false;
}

// The definitely and indirectly lost records of the log that are not the driver's, as text.
std::string gameLosses(const std::string& log) {
    const std::regex heading("are (definitely|indirectly) lost in loss record");
    std::string losses;
    size_t start = 0;
    while ((start = log.find(" bytes in ", start)) != std::string::npos) {
        const size_t lineStart = log.rfind('\n', start) + 1;
        size_t end = log.find("==\n", start);  // the blank line after the record
        end = end == std::string::npos ? log.size() : end;
        const std::string record = log.substr(lineStart, end - lineStart);
        const std::string firstLine = record.substr(0, record.find('\n'));
        if (std::regex_search(firstLine, heading) && !allocatedByUnnamedCode(record))
            losses += record + "\n";
        start = end;
    }
    return losses;
}

#endif

// "name count" lines of the game's exit report; -1 for a name it does not have.
long reported(const std::string& report, const std::string& name) {
    std::istringstream lines(report);
    std::string key;
    long count = 0;
    while (lines >> key >> count)
        if (key == name) return count;
    return -1;
}

// "name count" lines of the game's exit report, each expected to be zero.
void expectEveryResourceGivenBack(const std::string& report) {
    const std::string held = readBytes(report);
    for (const char* table : {"textures", "meshes", "fonts", "files"})
        EXPECT_EQ(reported(held, table), 0) << table << " still held at exit:\n" << held;
}

#ifdef ORBALON_LEAK_SANITIZER

// What the sanitizers wrote for the game's process: the logs named <prefix>.<pid>.
std::string sanitizerLogs(const std::string& folder, const std::string& prefix) {
    std::string logs;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind(prefix + ".", 0) == 0)
                logs += readBytes(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return logs;
}

// Mesa's software renderer compiles its drawing code at run time: LeakSanitizer names that
// code "<unknown module>", and its stack walk ends there. A leak whose allocation was made
// under such a frame, before any frame of the game, is the driver's, as under valgrind.
bool allocatedByCompiledDrawing(const std::string& record) {
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("    #") == std::string::npos || line.find("    #0 ") != std::string::npos)
            continue;  // not a frame, or the allocator itself
        if (line.find(".cpp:") != std::string::npos) return false;
        if (line.find("(<unknown module>)") != std::string::npos) return true;
    }
    return false;
}

// The leak records of LeakSanitizer's log that are not the driver's, as text.
std::string gameLeaks(const std::string& log) {
    std::istringstream lines(log);
    std::string line, record, leaks;
    auto endRecord = [&] {
        if (!record.empty() && !allocatedByCompiledDrawing(record)) leaks += record + "\n";
        record.clear();
    };
    while (std::getline(lines, line)) {
        const bool heading =
            (line.rfind("Direct leak of ", 0) == 0 || line.rfind("Indirect leak of ", 0) == 0);
        if (heading) endRecord();
        if (heading || (!record.empty() && !line.empty())) record += line + "\n";
        if (line.empty()) endRecord();
    }
    endRecord();
    return leaks;
}

// Every report but the leaks: a memory error, or the leak checker breaking down.
bool onlyLeaksReported(const std::string& log) {
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if ((line.find("ERROR: ") != std::string::npos &&
             line.find("ERROR: LeakSanitizer: detected memory leaks") == std::string::npos) ||
            line.find("LeakSanitizer has encountered a fatal error") != std::string::npos)
            return false;
    return true;
}

TEST(LeakSession, APlayedSessionLosesNoMemoryAndGivesBackEveryResource) {
    SessionSpots spots;
    ASSERT_TRUE(learnSessionSpots(&spots));

    PlayedGame game;
    game.directory().writeData("pimbo.prefs", "autohelp = 100\n");
    const std::string report = game.directory().path() + "/exit_report.txt";
    const std::string logs = game.directory().path() + "/leaks";
    mkdir(logs.c_str(), 0755);
    // The reports go to the log, which the test judges: the driver's own leaks must not fail
    // the game's exit. A memory error still ends the game at once.
    const char* inherited = std::getenv("ASAN_OPTIONS");
    const std::string asan = (inherited ? std::string(inherited) + ":" : "") +
                             "detect_leaks=1:abort_on_error=0:exitcode=0:log_path=" + logs +
                             "/asan";
    ASSERT_TRUE(game.start(
        {"ASAN_OPTIONS=" + asan,
         "LSAN_OPTIONS=print_suppressions=0:suppressions=" + std::string(ORBALON_LSAN_SUPPRESSIONS),
         "ORBALON_EXIT_REPORT=" + report}));
    // The whole session: without valgrind every frame is quick enough.
    EXPECT_EQ(playScriptedSession(game, spots, {}), "");

    const std::string log = sanitizerLogs(logs, "asan");
    mkdir(ORBALON_ARTIFACT_DIR, 0755);
    writeBytes(std::string(ORBALON_ARTIFACT_DIR) + "/leak_sanitizer.log", log);
    EXPECT_TRUE(onlyLeaksReported(log)) << log;
    EXPECT_EQ(gameLeaks(log), "");
    expectEveryResourceGivenBack(report);
}

#else

bool wholeSessionAsked() {
    const char* length = std::getenv("ORBALON_LEAK_SESSION");
    return length && std::string(length) == "full";
}

TEST(LeakSession, APlayedSessionLosesNoMemoryAndGivesBackEveryResource) {
    if (!haveValgrind()) GTEST_SKIP() << "valgrind is not installed";
    SessionSpots spots;
    ASSERT_TRUE(learnSessionSpots(&spots));

    mkdir(ORBALON_ARTIFACT_DIR, 0755);
    const std::string log = std::string(ORBALON_ARTIFACT_DIR) + "/memcheck.log";
    std::remove(log.c_str());
    PlayedGame game;
    game.directory().writeData("pimbo.prefs", "autohelp = 100\n");
    const std::string report = game.directory().path() + "/exit_report.txt";
    const std::string valgrind =
        "valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect "
        "--errors-for-leak-kinds=definite,indirect --num-callers=40 --child-silent-after-fork=yes "
        "--suppressions=" +
        std::string(ORBALON_VALGRIND_SUPPRESSIONS) + " --log-file=" + log;
    // Mesa's software renderer draws on one thread: valgrind runs threads one at a time.
    ASSERT_TRUE(game.start(
        {"ORBALON_GAME_PREFIX=" + valgrind, "ORBALON_EXIT_REPORT=" + report, "LP_NUM_THREADS=0"},
        300));
    // Keys and buttons held over several of valgrind's slow frames, and every wait stretched.
    const std::string failure = playScriptedSession(game, spots, {4.0, 6.0, wholeSessionAsked()});
    EXPECT_EQ(failure, "");

    const std::string memcheck = readBytes(log);
    ASSERT_NE(memcheck.find("LEAK SUMMARY"), std::string::npos) << memcheck;
    EXPECT_EQ(gameLosses(memcheck), "");
    expectEveryResourceGivenBack(report);
}

#endif

}  // namespace
