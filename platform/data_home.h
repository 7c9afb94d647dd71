// Where the game keeps the files it writes for the player. Beside the data while the game
// may write there (a copy unpacked in the player's own folder); otherwise, as in an install
// under a system prefix, in the player's data directory: $XDG_DATA_HOME/orbalon, else
// ~/.local/share/orbalon, made private (0700) when first needed.
#pragma once
#include <string>

// The player's data directory for the game from the environment's values (either may be
// null); a relative XDG_DATA_HOME counts as unset. "" when neither names a place.
std::string userDataDirectory(const char* xdgDataHome, const char* home);

// Where a file the game writes lives: name itself, in the current directory, while that is
// writable or no user data directory is known; else name inside the user data directory.
std::string dataHomeFile(const char* name, bool currentDirectoryWritable, const char* xdgDataHome,
                         const char* home);

// The same for this process, from its environment and its current directory. For reading,
// the current directory's copy stands in while the user data directory has none yet; for
// writing, the user data directory is created first.
std::string dataHomeFileForReading(const char* name);
std::string dataHomeFileForWriting(const char* name);

// Tells the player in one line on standard output that something kept for them could not be
// written at path: "<what> <path>: <reason>", or "<what> <path>." without a reason (null).
// Standard output, as the launcher takes anything on standard error for a crash; the game goes
// on without it.
void reportNotWritten(const char* what, const std::string& path, const char* reason);
