// The built launcher as a player starts it, copied into a folder laid out like the game's, with
// a stand-in for the game. The viewer is a script named xdg-open that notes what it was asked
// to open; PATH holds nothing else, so no dialog program is found and the message box writes
// its caption and text to the launcher's standard error instead of opening a window.
#include "launcher/game_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct LauncherRun {
    int status = -1;
    std::string errorOutput;
    std::vector<std::string> started;  // the stand-in's arguments, one run after the other
    std::vector<std::string> opened;   // the viewer's arguments
    bool leftElsewhere = false;        // something ran in the directory it was started from
};

void addViewerStub(const GameFolder& folder) {
    folder.write("stubs/xdg-open",
                 "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + folder.path("opened.txt") + "'\n", true);
}

// How the player starts the launcher: from its own folder, by its full path from another
// directory (a desktop entry without a working directory), or by name through a link in a
// directory on PATH, again from elsewhere.
enum class StartedAs { inItsFolder, byFullPath, byLinkOnPath };

// The directory the launcher is started from when it is not its own, with the link on PATH.
class Elsewhere {
public:
    explicit Elsewhere(const GameFolder& folder) {
        std::filesystem::create_directories(dir.path("bin"));
        std::filesystem::create_symlink(folder.path("Orbalon"), dir.path("bin/Orbalon"));
    }
    const std::string& root() const { return dir.root(); }
    std::string linkDirectory() const { return dir.path("bin"); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path(name)); }

private:
    ScratchDir dir{"orbalon-elsewhere"};
};

std::vector<std::string> launcherEnvironment(const GameFolder& folder, const Elsewhere& elsewhere,
                                             const char* lang) {
    std::vector<std::string> environment = {
        "PATH=" + folder.path("stubs") + ":" + elsewhere.linkDirectory(),
        std::string("LANG=") + lang};
    for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(passed))
            environment.push_back(std::string(passed) + "=" + value);
    return environment;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The command that starts the launcher; a shell finds it by name on PATH as a player's would.
std::vector<std::string> launcherCommand(const GameFolder& folder, StartedAs way,
                                         std::vector<std::string> arguments) {
    if (way == StartedAs::byLinkOnPath) {
        arguments.insert(arguments.begin(), {"/bin/sh", "-c", "exec Orbalon \"$@\"", "sh"});
    } else {
        arguments.insert(arguments.begin(), folder.path("Orbalon"));
    }
    return arguments;
}

// Copies the launcher into the folder, runs it and waits for it and for whatever it started:
// this process adopts the viewer the launcher leaves running, so the viewer has finished when
// we look.
LauncherRun runLauncher(const GameFolder& folder, const std::vector<std::string>& arguments,
                        const char* lang, StartedAs way = StartedAs::inItsFolder) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    folder.copyIn(ORBALON_PATH, "Orbalon");
    Elsewhere elsewhere(folder);
    std::vector<std::string> command = launcherCommand(folder, way, arguments);
    std::vector<std::string> environment = launcherEnvironment(folder, elsewhere, lang);
    std::vector<char*> argv = pointersTo(command);
    std::vector<char*> envp = pointersTo(environment);
    std::string errorFile = folder.path("launcher-errors.txt");
    std::string start = way == StartedAs::inItsFolder ? folder.root() : elsewhere.root();

    LauncherRun run;
    pid_t launcher = fork();
    if (launcher == 0) {
        int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors < 0 || dup2(errors, STDERR_FILENO) < 0 || chdir(start.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (launcher > 0 && waitpid(launcher, &status, 0) == launcher && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    while (wait(nullptr) > 0 || errno == EINTR) {}
    run.errorOutput = folder.read("launcher-errors.txt");
    run.started = folder.readLines("started.txt");
    run.opened = folder.readLines("opened.txt");
    run.leftElsewhere = elsewhere.exists("started.txt") || elsewhere.exists("opened.txt");
    return run;
}

struct ProgramCase {
    const char* name;
    std::vector<std::string> arguments = {};
    bool game = false;  // a stand-in "Orbalon_Full" lies beside the launcher
    const char* languageFile = testLanguageFile;  // null: no "text" in Data
    const char* lang = "en_US.UTF-8";
    int status = 0;
    std::vector<std::string> started = {};  // what the stand-in was started with
    std::vector<std::string> shown = {};    // parts of the message; empty: no message at all
    const char* opened = nullptr;           // the troubleshooting text opened, if any
};

TEST(LauncherProgram, ReportsTheGamesFailuresAsThePlayerSeesThem) {
    const std::string standIn = standInPath();
    const std::vector<ProgramCase> cases = {
        {.name = "the program ends well",
         .arguments = {standInCommand("0")},
         .started = {standIn, "0"}},
        {.name = "the program ends with 10",
         .arguments = {standInCommand("10")},
         .started = {standIn, "10"},
         .opened = "Troubleshooting-english.txt"},
        {.name = "a French player",
         .arguments = {standInCommand("10")},
         .lang = "fr_FR.UTF-8",
         .started = {standIn, "10"},
         .opened = "Troubleshooting-francais.txt"},
        {.name = "the program leaves stderr.txt",
         .arguments = {standInCommand("0 'something went wrong'")},
         .started = {standIn, "0", "something went wrong"},
         .opened = "Troubleshooting-english.txt"},
        {.name = "the program cannot start",
         .arguments = {"/nonexistent/orbalon"},
         .status = 10,
         .shown = {"Trouble", "Could not run (2)"},
         .opened = "Troubleshooting-english.txt"},
        {.name = "no game beside the launcher", .status = 10, .shown = {"Trouble", "No game here"}},
        {.name = "two arguments are ignored",
         .arguments = {standInCommand("10"), "more"},
         .game = true,
         .started = {"./Orbalon_Full"}},
        {.name = "the game beside the launcher", .game = true, .started = {"./Orbalon_Full"}},
        {.name = "no language file",
         .arguments = {"/nonexistent/orbalon"},
         .languageFile = nullptr,
         .status = 10,
         .shown = {"launch_error", "launch_couldntrun 2"},
         .opened = "Troubleshooting-english.txt"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        addViewerStub(folder);
        folder.addTroubleshootingTexts({"english", "francais"});
        if (c.languageFile) folder.addLanguageFile(c.languageFile);
        if (c.game) folder.addGame();

        LauncherRun run = runLauncher(folder, c.arguments, c.lang);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.started, c.started);
        if (c.shown.empty()) {
            EXPECT_EQ(run.errorOutput, "");
        }
        for (const std::string& part : c.shown)
            EXPECT_NE(run.errorOutput.find(part), std::string::npos) << run.errorOutput;
        std::vector<std::string> opened;
        if (c.opened) opened.push_back(folder.path(c.opened));
        EXPECT_EQ(run.opened, opened);
    }
}

// Wherever the player starts it from, the launcher finds its language, the game and the
// troubleshooting texts beside itself and starts the game there.
TEST(LauncherProgram, WorksBesideItselfWhereverItIsStartedFrom) {
    const struct {
        std::vector<std::string> arguments;
        bool game;
        int status;
        std::vector<std::string> started;
        const char* shown;
        const char* opened;
    } cases[] = {
        {{}, true, 0, {"./Orbalon_Full"}, nullptr, nullptr},
        {{}, false, 10, {}, "No game here", nullptr},
        {{"/nonexistent/orbalon"},
         false,
         10,
         {},
         "Could not run (2)",
         "Troubleshooting-english.txt"},
    };
    for (StartedAs way : {StartedAs::byFullPath, StartedAs::byLinkOnPath}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(way == StartedAs::byFullPath ? "by its full path" : "by a link on PATH");
            SCOPED_TRACE(c.game                ? "with the game"
                         : c.arguments.empty() ? "without the game"
                                               : "a missing program");
            GameFolder folder;
            addViewerStub(folder);
            folder.addLanguageFile();
            folder.addTroubleshootingTexts({"english"});
            if (c.game) folder.addGame();

            LauncherRun run = runLauncher(folder, c.arguments, "en_US.UTF-8", way);
            EXPECT_EQ(run.status, c.status);
            EXPECT_EQ(run.started, c.started);
            EXPECT_FALSE(run.leftElsewhere);
            if (c.shown) {
                EXPECT_NE(run.errorOutput.find(c.shown), std::string::npos) << run.errorOutput;
            } else {
                EXPECT_EQ(run.errorOutput, "");
            }
            std::vector<std::string> opened;
            if (c.opened) opened.push_back(folder.path(c.opened));
            EXPECT_EQ(run.opened, opened);
        }
    }
}

// The texts we ship: the launcher's messages in each language, with the number in its
// place, and a troubleshooting text for each.
TEST(LauncherProgram, ShowsTheShippedTextsOfThePlayersLanguage) {
    struct ShippedCase {
        const char* lang;
        const char* caption;
        const char* message;  // ISO-8859-1, as the language file holds it
        const char* opened;
    };
    const ShippedCase cases[] = {
        {"en_GB.UTF-8", "Orbalon - Error", "The game could not be started (error 2).",
         "Troubleshooting-english.txt"},
        {"fr_FR.UTF-8", "Orbalon - Erreur", "Le jeu n'a pas pu \xeatre lanc\xe9 (erreur 2).",
         "Troubleshooting-francais.txt"},
        {"de_DE.UTF-8", "Orbalon - Fehler", "Das Spiel konnte nicht gestartet werden (Fehler 2).",
         "Troubleshooting-deutsch.txt"},
    };
    for (const ShippedCase& c : cases) {
        SCOPED_TRACE(c.lang);
        GameFolder folder;
        addViewerStub(folder);
        folder.copyIn(ORBALON_DATA_DIR "/text", "Data/text");
        for (const char* language : {"english", "francais", "deutsch"}) {
            std::string name = std::string("Troubleshooting-") + language + ".txt";
            folder.copyIn(ORBALON_BUILD_DIR "/" + name, name);
        }
        LauncherRun run = runLauncher(folder, {"/nonexistent/orbalon"}, c.lang);
        EXPECT_EQ(run.status, 10);
        EXPECT_NE(run.errorOutput.find(c.caption), std::string::npos) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
        EXPECT_EQ(run.opened, std::vector<std::string>{folder.path(c.opened)});
    }
}

}  // namespace
