// A throw-away folder laid out like an installed game for the launcher's tests: a "Data"
// folder with a language file, the troubleshooting texts, and the stand-in program that
// plays the game. Removed with everything in it when the object goes.
#pragma once
#include "tests/support/scratch_dir.h"

#include <initializer_list>
#include <string>
#include <vector>

// The language file the tests use unless a case brings its own: English and French texts.
extern const char* const testLanguageFile;

class GameFolder {
public:
    GameFolder() = default;
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // The folder's real path (links resolved), as the launcher's getcwd sees it.
    const std::string& root() const { return dir.root(); }
    std::string path(const std::string& name) const { return dir.path(name); }
    void write(const std::string& name, const std::string& content, bool executable = false) const;
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;  // "" when missing
    std::vector<std::string> readLines(const std::string& name) const;

    void copyIn(const std::string& source, const std::string& name) const;
    void addLanguageFile(const char* text = testLanguageFile) const;
    void addTroubleshootingTexts(std::initializer_list<const char*> languages) const;
    void addGame() const;  // the stand-in as "Orbalon_Full"

private:
    ScratchDir dir{"orbalon-launcher"};
};

// The stand-in program's path, and a command line that starts it with the given arguments.
const char* standInPath();
std::string standInCommand(const std::string& arguments);

// Makes the current directory the given one for a scope, and goes back afterwards.
class InDirectory {
public:
    explicit InDirectory(const std::string& directory);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::string previous_;
};
