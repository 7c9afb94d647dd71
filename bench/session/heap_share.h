// Whose memory the game's heap holds at its peak: a heap profiler's record of the session
// (heaptrack's "peak" flame-graph stacks, outermost frame first, the bytes last) split into
// what the game's own code allocated and what libraries (the OpenGL driver, SDL, FreeType,
// the audio decoders) allocated, each by the folder of the game's source that asked for it.
#pragma once
#include <istream>
#include <map>
#include <string>

struct HeapShare {
    long total = 0;                         // every byte live at the peak
    std::map<std::string, long> own;        // allocated by the game's code, by folder
    std::map<std::string, long> libraries;  // allocated inside a library, by the calling folder
    std::map<std::string, long> ownSites;   // the game's own bytes by the function allocating
    long outsideTheGame = 0;                // on stacks with no frame of the game's (threads)
};

// Each source file's name (as a profiler shows it, without its folders) mapped to the top
// folder of the game's tree that holds it; the tests, tools and benchmarks left out.
std::map<std::string, std::string> gameSourceFolders(const std::string& sourceRoot);

// Reads folded stacks, one "frame;frame;...;frame bytes" line each, every frame written as
// "function (file)" or as a bare address.
HeapShare shareOfHeap(std::istream& foldedStacks,
                      const std::map<std::string, std::string>& folderOfSource);
