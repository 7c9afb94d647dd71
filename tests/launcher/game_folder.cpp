#include "launcher/game_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Two sections with the same three keys. Each launch_couldntrun text holds the single %d that the
// launcher fills with the error number.
const char* const testLanguageFile =
    "[english]\n"
    "launch_error = Trouble\n"
    "launch_couldntfind = No game here\n"
    "launch_couldntrun = Could not run (%d)\n"
    "[francais]\n"
    "launch_error = Ennui\n"
    "launch_couldntfind = Pas de jeu ici\n"
    "launch_couldntrun = Lancement impossible (%d)\n";

void GameFolder::write(const std::string& name, const std::string& content, bool executable) const {
    writeBytes(path(name), content);
    // The add option keeps the existing bits and grants the owner read, write and execute, so stub
    // scripts written here can be run.
    if (executable) fs::permissions(path(name), fs::perms::owner_all, fs::perm_options::add);
}

bool GameFolder::exists(const std::string& name) const { return fs::exists(path(name)); }

std::string GameFolder::read(const std::string& name) const { return readBytes(path(name)); }

std::vector<std::string> GameFolder::readLines(const std::string& name) const {
    std::vector<std::string> lines;
    std::istringstream content(read(name));
    // getline drops each newline but keeps a last line that has none; a missing or empty file
    // gives no lines.
    for (std::string line; std::getline(content, line);) lines.push_back(line);
    return lines;
}

void GameFolder::addLanguageFile(const char* text) const { write("Data/text", text); }

void GameFolder::addTroubleshootingTexts(std::initializer_list<const char*> languages) const {
    for (const char* language : languages)
        write(std::string("Troubleshooting-") + language + ".txt",
              std::string("help in ") + language);
}

void GameFolder::copyIn(const std::string& source, const std::string& name) const {
    fs::path file = path(name);
    // copy_file does not create directories, so "Data/text" needs its parent first;
    // overwrite_existing lets a second copy replace the file instead of throwing.
    fs::create_directories(file.parent_path());
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
}

void GameFolder::addGame() const { copyIn(standInPath(), "Orbalon_Full"); }

const char* standInPath() { return LAUNCHER_STAND_IN; }

std::string standInCommand(const std::string& arguments) {
    // Single quotes keep a path with spaces as one word; the arguments follow unquoted, so callers
    // quote their own words.
    return std::string("'") + standInPath() + "' " + arguments;
}

// The old directory is taken in the initializer, before the switch, so the destructor can return
// to it.
InDirectory::InDirectory(const std::string& directory) : previous_(fs::current_path().string()) {
    fs::current_path(directory);
}

InDirectory::~InDirectory() { fs::current_path(previous_); }
