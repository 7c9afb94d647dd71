// Runs the built game program in a scratch directory the way a player would: a fresh
// directory holding Data/ (the built data, with settings and preferences chosen by the
// test), the exit status, and the files left behind.
#pragma once
#include <string>

#include "tests/support/scratch_dir.h"
#include <vector>

struct GameRun {
    int exitStatus = -1;  // the process's exit status, or -1 when it did not exit normally
    bool timedOut = false;
    std::string terminal;  // what reached the standard output and error the game was given
};

class GameDirectory {
public:
    GameDirectory();  // a new scratch directory with Data/ linked to the built data

    const std::string& path() const { return dir.root(); }
    std::string dataPath(const std::string& name) const { return dir.path("Data/" + name); }
    bool exists(const std::string& pathInRoot) const;

    // Writes a file in Data/ (replacing a link to the built data of that name).
    void writeData(const std::string& name, const std::string& bytes) const;
    void removeData(const std::string& name) const;
    std::string readData(const std::string& name) const;  // "" when missing

    // Starts the game in this directory and waits for its end. The window is asked to
    // close as a player would close it once the game is up; `beforeClose`, when given, runs
    // once just before the first request (a shell command, with the game's window up).
    // `environment` holds NAME=value settings for the game's process.
    GameRun run(const std::vector<std::string>& environment = {}, double timeoutSeconds = 60.0,
                const std::string& beforeClose = "") const;
    std::string read(const std::string& pathInRoot) const;  // "" when missing

    // Later runs give the game no power over files beyond their permissions, as a player has:
    // root may write anywhere, but in a user namespace of its own a read-only folder is
    // read-only to it too.
    void runWithoutRootPower() { withoutRootPower = true; }

private:
    bool withoutRootPower = false;
    ScratchDir dir{"orbalon-run"};
    ScratchDir terminalDir{"orbalon-terminal"};  // the game's terminal output, kept apart
};

// The shipped settings.cfg with changes: "key = value" replaces (or adds) a key's line,
// "-key" drops it. Comments and the order of the other lines stay.
std::string settingsText(const std::vector<std::string>& changes = {});
