#include "bench/session/heap_share.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

// The folders whose code makes up the game's program.
const char* const gameFolders[] = {"foundation", "platform", "shell",   "render", "ui",
                                   "scene",      "game",     "screens", "audio"};

// The file a frame names, "" for a bare address.
std::string fileOfFrame(const std::string& frame) {
    if (frame.empty() || frame.back() != ')') return "";
    const size_t open = frame.rfind(" (");
    return open == std::string::npos ? "" : frame.substr(open + 2, frame.size() - open - 3);
}

// The standard library's own frames (its containers' allocators, inlined into whoever uses
// them) belong to the code that called them.
bool standardLibraryFrame(const std::string& frame) {
    for (const char* prefix : {"std::", "void std::", "__gnu_cxx::", "operator new", "malloc",
                               "calloc", "realloc", "posix_memalign", "aligned_alloc"})
        if (frame.rfind(prefix, 0) == 0) return true;
    return false;
}

std::vector<std::string> framesOf(const std::string& stack) {
    std::vector<std::string> frames;
    std::istringstream parts(stack);
    std::string frame;
    while (std::getline(parts, frame, ';')) frames.push_back(frame);
    return frames;
}

}  // namespace

std::map<std::string, std::string> gameSourceFolders(const std::string& sourceRoot) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> folders;
    for (const char* folder : gameFolders) {
        std::error_code error;
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(sourceRoot) / folder, error)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".cpp" || extension == ".h")
                folders.emplace(entry.path().filename().string(), folder);
        }
    }
    return folders;
}

HeapShare shareOfHeap(std::istream& foldedStacks,
                      const std::map<std::string, std::string>& folderOfSource) {
    HeapShare share;
    std::string line;
    while (std::getline(foldedStacks, line)) {
        const size_t space = line.rfind(' ');
        if (space == std::string::npos) continue;
        const long bytes = std::atol(line.c_str() + space + 1);
        share.total += bytes;
        // From the allocation outwards: the first frame that is not the standard library's
        // says who allocated; the first frame of the game's says on whose behalf.
        const std::vector<std::string> frames = framesOf(line.substr(0, space));
        bool inLibrary = false;
        std::string caller, site;
        for (auto frame = frames.rbegin(); frame != frames.rend() && caller.empty(); ++frame) {
            const auto source = folderOfSource.find(fileOfFrame(*frame));
            if (source != folderOfSource.end()) {
                caller = source->second;
                site = *frame;
            } else if (!standardLibraryFrame(*frame)) {
                inLibrary = true;
            }
        }
        if (caller.empty()) {
            share.outsideTheGame += bytes;
        } else if (inLibrary) {
            share.libraries[caller] += bytes;
        } else {
            share.own[caller] += bytes;
            share.ownSites[site] += bytes;
        }
    }
    return share;
}
