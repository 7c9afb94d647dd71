// The X server going away under a running game, as when the session ends: the game keeps the
// player's preferences (and a game in progress, as abandoned) and ends at once with a failure
// status, instead of hanging on the dead connection. Each case runs the game on a virtual X
// server of its own, which the test then stops.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/played_game.h"

namespace {

// A virtual X server the test may stop; it chooses a free display number itself.
class PrivateServer {
public:
    ~PrivateServer() { stop(); }

    // The display's name (":N"), or "" when no server started.
    std::string start() {
        int number[2];
        if (pipe(number) != 0) return "";
        pid = fork();
        if (pid == 0) {
            close(number[0]);
            const std::string fd = std::to_string(number[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-noreset", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(number[1]);
        std::string name;
        pollfd ready{number[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 30000) > 0 && read(number[0], &c, 1) == 1 && c != '\n') name += c;
        close(number[0]);
        return name.empty() ? "" : ":" + name;
    }

    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
};

// Sets DISPLAY for the test's own tools while it lives.
class DisplayVariable {
public:
    explicit DisplayVariable(const std::string& name) {
        if (const char* old = std::getenv("DISPLAY")) previous = old;
        setenv("DISPLAY", name.c_str(), 1);
    }
    ~DisplayVariable() { setenv("DISPLAY", previous.c_str(), 1); }

private:
    std::string previous;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(LostDisplay, TheGameKeepsThePreferencesAndEnds) {
    struct Case {
        const char* name;
        const char* keys[3];        // after the intro is skipped; null ends them
        const char* recordsEnding;  // the last record's result and hints, or null for none
    };
    const Case cases[] = {
        {"in the main menu", {nullptr}, nullptr},
        // One player, the first level, a sphere on the keys' peg: a game in progress.
        {"in a game in progress", {"Return", "Return", nullptr}, " quit 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayedGame game;
        game.directory().writeData("pimbo.prefs", "autohelp = 100\nmusicvolume = 0.25\n");
        PrivateServer server;
        const std::string display = server.start();
        ASSERT_FALSE(display.empty()) << "no virtual X server";
        DisplayVariable onServer(display);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitUntilLit(0, 200, 640, 100, 20)) << "no intro";
        game.movePointer(2, 2);  // over no menu: the keys follow the pointer
        game.key("Escape");
        ASSERT_TRUE(game.waitUntilLit(0, 0, 640, 100, 20)) << "no menu";
        pause(1.0);  // the fade-in
        for (const char* const* key = c.keys; *key; key++) game.key(*key);
        if (c.recordsEnding) {
            pause(2.5);  // the fade into the game
            game.key("Up");
            game.key("Return");
            pause(1.0);
        }
        server.stop();
        // Bounded only so that a hang fails the test instead of stopping the run.
        const int status = game.waitForExit(30);
        EXPECT_NE(status, -1) << "the game still runs without its display";
        EXPECT_NE(status, 0);
        const std::string prefs = game.directory().readData("pimbo.prefs");
        EXPECT_TRUE(contains(prefs, "force800x600 = done")) << prefs;
        EXPECT_TRUE(contains(prefs, "musicvolume = 0.25")) << prefs;
        const std::string records = game.directory().readData("records.txt");
        if (c.recordsEnding) {
            EXPECT_TRUE(records.size() >= 8 &&
                        records.compare(records.size() - 8, 8, c.recordsEnding) == 0)
                << records;
        } else {
            EXPECT_EQ(records, "");
        }
    }
}

}  // namespace
