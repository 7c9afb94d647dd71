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

// The bytes of a kind in valgrind's leak summary ("definitely", "indirectly"), -1 without one.
long lostBytes(const std::string& log, const std::string& kind) {
    const std::regex line(kind + " lost: ([0-9,]+) bytes");
    std::smatch match;
    if (!std::regex_search(log, match, line)) return -1;
    std::string digits = match[1];
    std::erase(digits, ',');
    return std::stol(digits);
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
    EXPECT_EQ(lostBytes(memcheck, "definitely"), 0) << memcheck;
    EXPECT_EQ(lostBytes(memcheck, "indirectly"), 0) << memcheck;
    const std::string held = readBytes(report);
    for (const char* table : {"textures", "meshes", "fonts", "files"})
        EXPECT_EQ(reported(held, table), 0) << table << " still held at exit:\n" << held;
}

}  // namespace
