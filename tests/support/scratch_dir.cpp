/*
 * Makes a fresh temporary directory that is removed with its contents on destruction, reads and
 * writes whole files in binary, fills a private data folder with links to a shared one while
 * skipping the player's own files, and changes the working directory for one scope. Cleanup steps
 * ignore errors so destructors never throw.
 */
#include "tests/support/scratch_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp rewrites the trailing "XXXXXX" in place, so the pattern must be a writable buffer
    // ending in exactly those six characters.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
    // Links are resolved so that root() matches what getcwd reports inside the directory.
    rootPath = fs::canonical(pattern).string();
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(rootPath, ignored);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(rootPath))
        names.push_back(entry.path().filename().string());
    // directory_iterator order is unspecified, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void writeBytes(const std::string& path, std::string_view bytes) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields "".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void linkEveryDataFile(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    std::error_code ignored;
    // The player's own files: a run that left them in the build's Data folder must not
    // hand its games, preferences or network match to the next one.
    static const char* const playerFiles[] = {"pimbo.prefs", "records.txt", "puzzles_solved.txt",
                                              "network_rejoin.txt"};
    // A missing `from` gives no entries; a link that already exists in `to` is left as it is.
    for (const auto& entry : fs::directory_iterator(from, ignored)) {
        const std::string name = entry.path().filename().string();
        if (std::find(std::begin(playerFiles), std::end(playerFiles), name) !=
            std::end(playerFiles))
            continue;
        fs::create_symlink(entry.path(), fs::path(to) / entry.path().filename(), ignored);
    }
}

WorkingDirectory::WorkingDirectory(const std::string& path)
    : previous(fs::current_path().string()) {
    // Throws when the path cannot be entered; the destructor then never runs.
    fs::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
}
