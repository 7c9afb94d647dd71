// The launcher: the program a player starts. It starts the game (or the program its single
// argument names), waits for it, and opens the troubleshooting text of the player's language
// when the game failed; when it cannot start the game it shows a message box.
// The language table it loads stays until textTableFree, which main registers at exit.
#pragma once

// The outside world the launcher shows things through: the system's message box and the
// desktop's text viewer. The program passes the real ones; tests record the calls.
struct LauncherServices {
    void (*showMessage)(const char* caption, const char* text);
    bool (*openDocument)(const char* path);  // path is absolute when the directory is known
};

// Exit statuses: the started program has ended (whatever its own status), or the launcher
// itself failed.
constexpr int launcherEnded = 0;
constexpr int launcherFailed = 10;

// The whole run, in the current directory: its "Data" holds the language file, and
// "Orbalon_Full", the troubleshooting texts and the game's "stderr.txt" lie beside it.
// Returns the exit status.
int launcherRun(int argc, const char* const* argv, const LauncherServices& services);
