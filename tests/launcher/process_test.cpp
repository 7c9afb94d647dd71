// Starting programs from a command line: the quoting rules, exit statuses and the errors of
// programs that cannot start, and handing a document to the viewer.
#include "launcher/game_folder.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct SplitCase {
    const char* commandLine;
    std::vector<std::string> words;
};

const SplitCase splitCases[] = {
    {"prog a b", {"prog", "a", "b"}},
    {"  \tprog \n a  ", {"prog", "a"}},
    {"'two words' x", {"two words", "x"}},
    {"'keeps \\ \" $HOME'", {"keeps \\ \" $HOME"}},
    {"\"say \\\"hi\\\" \\$x \\n\"", {"say \"hi\" $x \\n"}},
    {"a\\ b c\\\\d", {"a b", "c\\d"}},
    {"'' \"\" x", {"", "", "x"}},
    {"x'y'\"z\"w", {"xyzw"}},
    {"$HOME *.txt ; | > `ls` &", {"$HOME", "*.txt", ";", "|", ">", "`ls`", "&"}},
    {"line\\\ncontinued", {"linecontinued"}},
    {"", {}},
    {"   ", {}},
    {"ends\\", {"ends\\"}},
};

constexpr char marker = '\x5a';

TEST(SplitCommandLine, SplitsLikeAShellWithoutRunningOne) {
    for (const SplitCase& c : splitCases) {
        SCOPED_TRACE(c.commandLine);
        // Exactly the room the contract promises, and a marker behind it.
        size_t room = std::strlen(c.commandLine) + 1;
        std::vector<char> buffer(room + 1, marker);
        std::vector<char*> words(16);
        int count = splitCommandLine(c.commandLine, buffer.data(), room, words.data(), 15);
        ASSERT_EQ(count, static_cast<int>(c.words.size()));
        for (int i = 0; i < count; ++i) EXPECT_EQ(words[i], c.words[i]);
        EXPECT_EQ(words[count], nullptr);
        EXPECT_EQ(buffer[room], marker);
    }
}

TEST(SplitCommandLine, RefusesUnclosedQuotesAndTooLittleRoom) {
    char buffer[64];
    char* words[4];
    EXPECT_EQ(splitCommandLine("'open", buffer, sizeof buffer, words, 3), -1);
    EXPECT_EQ(splitCommandLine("a \"open", buffer, sizeof buffer, words, 3), -1);
    EXPECT_EQ(splitCommandLine("a b c d", buffer, sizeof buffer, words, 3), -1);
    EXPECT_EQ(splitCommandLine("abcdef", buffer, 6, words, 3), -1);  // no room for the NUL
    EXPECT_EQ(splitCommandLine(nullptr, buffer, sizeof buffer, words, 3), -1);
}

struct Child {
    int id;
    char state;  // 'Z' once it has ended and waits to be reaped
};

// This process's children as the kernel lists them, read without reaping any.
std::vector<Child> children() {
    std::vector<Child> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat;
        if (!std::getline(file, stat)) continue;
        // The program name is in parentheses and may hold anything: read after its end.
        size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream rest(stat.substr(nameEnd + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == getpid()) found.push_back({std::atoi(entry->d_name), state});
    }
    closedir(proc);
    return found;
}

// Waits up to ten seconds for every child to have ended.
bool allChildrenEnded() {
    for (int tries = 0; tries < 1000; tries++) {
        bool running = false;
        for (const Child& c : children()) running = running || c.state != 'Z';
        if (!running) return true;
        usleep(10000);
    }
    return false;
}

class ProcessTest : public ::testing::Test {
protected:
    GameFolder folder;
    InDirectory inFolder{folder.root()};
};

struct StatusCase {
    const char* arguments;
    int status;
};

TEST_F(ProcessTest, ReadsTheExitStatus) {
    const StatusCase cases[] = {{"0", 0}, {"10", 10}, {"20", 20}, {"signal", 128 + SIGTERM}};
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        int error = -1;
        int id = processStart(standInCommand(c.arguments).c_str(), &error);
        ASSERT_GT(id, 0);
        int status = -1;
        ASSERT_TRUE(processWait(id, &status));
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(ProcessTest, HandsTheQuotedWordsOverAsArguments) {
    int error = 0;
    int id = processStart(standInCommand("0 'two words' \"$HOME\"").c_str(), &error);
    int status = -1;
    ASSERT_TRUE(processWait(id, &status));
    EXPECT_EQ(folder.readLines("started.txt"),
              (std::vector<std::string>{standInPath(), "0", "two words", "$HOME"}));
}

struct FailureCase {
    const char* name;
    std::string commandLine;
    int error;
};

TEST_F(ProcessTest, ReportsTheErrorNumberWhenItCannotStart) {
    folder.write("plain.txt", "not a program");
    const FailureCase cases[] = {
        {"missing program", "/nonexistent/orbalon", ENOENT},
        {"not on the path", "orbalon-no-such-program-here", ENOENT},
        {"not executable", folder.path("plain.txt"), EACCES},
        {"empty command line", "  ", EINVAL},
        {"unclosed quote", standInCommand("'0"), EINVAL},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        int error = 0;
        EXPECT_EQ(processStart(c.commandLine.c_str(), &error), 0);
        EXPECT_EQ(error, c.error);
    }
    int status = 0;
    EXPECT_FALSE(processWait(0, &status));
}

// The viewer is a script on PATH that notes its arguments, one per line.
TEST_F(ProcessTest, OpensTheDocumentAsTheViewersOwnArgument) {
    folder.write("stubs/xdg-open",
                 "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + folder.path("opened.txt") + "'\n",
                 true);
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.path("stubs").c_str(), 1);
    bool opened = processOpenDocument("/a folder/it's; rm -rf x.txt");
    bool noDocument = processOpenDocument("");
    setenv("PATH", "/nonexistent", 1);
    bool withoutViewer = processOpenDocument("/a.txt");
    setenv("PATH", savedPath.c_str(), 1);

    ASSERT_TRUE(opened);
    ASSERT_TRUE(allChildrenEnded());  // the viewer is not waited for by the caller
    processReapViewers();
    EXPECT_EQ(folder.readLines("opened.txt"),
              (std::vector<std::string>{"1", "/a folder/it's; rm -rf x.txt"}));
    EXPECT_FALSE(noDocument);
    EXPECT_FALSE(withoutViewer);
}

// Each visit to the web site starts a viewer that ends at once; none may linger unreaped.
TEST_F(ProcessTest, EndedViewersAreReapedAtTheNextOpeningAndOnRequest) {
    // The viewers wait for a go-ahead, so none has ended while the next one is opened.
    const std::string go = folder.path("go");
    folder.write("stubs/xdg-open",
                 "#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do sleep 0.05; done\nexit 0\n", true);
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.path("stubs").c_str(), 1);
    for (int i = 0; i < 3; i++) ASSERT_TRUE(processOpenDocument("https://example.org/"));
    folder.write("go", "");
    ASSERT_TRUE(allChildrenEnded());
    EXPECT_EQ(children().size(), 3u) << "the ended viewers wait to be reaped";

    ASSERT_TRUE(processOpenDocument("https://example.org/"));
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(allChildrenEnded());
    EXPECT_EQ(children().size(), 1u) << "only the viewer started last is left";

    processReapViewers();
    EXPECT_TRUE(children().empty());
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A program the caller started and waits for itself is never taken from it.
TEST_F(ProcessTest, ReapingViewersLeavesOtherChildrenToTheirOwners) {
    int error = 0;
    int id = processStart(standInCommand("7").c_str(), &error);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(allChildrenEnded());
    processReapViewers();
    int status = -1;
    ASSERT_TRUE(processWait(id, &status));
    EXPECT_EQ(status, 7);
}

}  // namespace
