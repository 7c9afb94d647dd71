// Throw-away directories for tests that read and write real files: a fresh directory
// removed with everything in it, whole-file reads and writes, and a scoped change of the
// working directory (the game and the launcher open their files by relative name).
#pragma once
#include <string>
#include <string_view>
#include <vector>

class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix = "orbalon-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The directory's real path (links resolved), as getcwd reports it inside.
    const std::string& root() const { return rootPath; }
    std::string path(std::string_view name) const { return rootPath + "/" + std::string(name); }
    std::vector<std::string> entries() const;  // names in the directory, sorted

private:
    std::string rootPath;
};

// Writes a whole file, creating the directories above it; throws when it cannot.
void writeBytes(const std::string& path, std::string_view bytes);
std::string readBytes(const std::string& path);  // "" when the file cannot be read

// Fills the directory `to` with links to every file of `from` but the player's own (the
// preferences, the records, the solved puzzles, the network match to rejoin), which each run
// writes for itself: a private Data folder that tests running side by side do not share.
void linkEveryDataFile(const std::string& from, const std::string& to);

// Enters a directory for the lifetime of the object and returns to the previous one.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous;
};
