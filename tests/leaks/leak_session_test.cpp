// The scripted session under valgrind's memcheck: no byte definitely or indirectly lost,
// and, as the game reports at its exit, every texture, mesh, font and key/value file given
// back by whoever took it. Valgrind's suppressions cover the system's libraries only
// (tests/leaks/valgrind.supp); its log stays under the build directory.
//
// Under valgrind every frame of the software renderer takes a second or more, so the test
// command plays the short session (the intro, the menu, a skin change, a game begun with one
// sphere and left, quit); ORBALON_LEAK_SESSION=full plays the whole one, every page and a
// game to its end, which takes several times as long.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/leaks/scripted_session.h"
#include "tests/support/scratch_dir.h"

namespace {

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

// "name count" lines of the game's exit report; -1 for a name it does not have.
long reported(const std::string& report, const std::string& name) {
    std::istringstream lines(report);
    std::string key;
    long count = 0;
    while (lines >> key >> count)
        if (key == name) return count;
    return -1;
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
    const char* length = std::getenv("ORBALON_LEAK_SESSION");
    const bool whole = length && std::string(length) == "full";
    // Keys and buttons held over several of valgrind's slow frames, and every wait stretched.
    const std::string failure = playScriptedSession(game, spots, {4.0, 6.0, whole});
    EXPECT_EQ(failure, "");

    const std::string memcheck = readBytes(log);
    ASSERT_NE(memcheck.find("LEAK SUMMARY"), std::string::npos) << memcheck;
    EXPECT_EQ(gameLosses(memcheck), "");
    const std::string held = readBytes(report);
    for (const char* table : {"textures", "meshes", "fonts", "files"})
        EXPECT_EQ(reported(held, table), 0) << table << " still held at exit:\n" << held;
}

}  // namespace
