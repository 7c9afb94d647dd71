/*
 * Keeps one file-scope list of puzzles, their solved marks and, for each tier, the list indices of
 * that tier's puzzles in list order. puzzleListLoad fills all three; before it, every query
 * answers as for an empty list. The queries check their index or tier and answer -1, 0, false or
 * null outside. puzzleListMarkSolved sets the mark in memory and then appends one line to the
 * solved file.
 */
#include "game/puzzle_list.h"

#include <string>
#include <vector>

#include "platform/data_home.h"

namespace {

struct PuzzleList {
    std::vector<Puzzle> puzzles;
    std::vector<bool> solved;
    // For each tier, the indices into puzzles of that tier's puzzles; rebuilt by every load.
    std::vector<int32_t> tiers[kPuzzleTierCount];
    PuzzleFileStatus status = PuzzleFileStatus::missing;
    bool pageWanted = false;
};
PuzzleList list;

bool inList(int32_t index) { return index >= 0 && index < int32_t(list.puzzles.size()); }
bool validTier(int32_t tier) { return tier >= 0 && tier < kPuzzleTierCount; }

}  // namespace

PuzzleFileStatus puzzleListLoad() {
    list.status = readPuzzleFile(kPuzzlesFile, &list.puzzles, nullptr);
    for (int32_t tier = 0; tier < kPuzzleTierCount; ++tier)
        list.tiers[tier] = puzzlesOfTier(list.puzzles, tier);
    // A missing or unreadable file: nothing solved yet.
    readPuzzlesSolved(dataHomeFileForReading(kPuzzlesSolvedFile).c_str(), list.puzzles,
                      &list.solved, nullptr);
    return list.status;
}

PuzzleFileStatus puzzleListStatus() { return list.status; }
int32_t puzzleListCount() { return int32_t(list.puzzles.size()); }
const Puzzle* puzzleListAt(int32_t index) {
    return inList(index) ? &list.puzzles[size_t(index)] : nullptr;
}
bool puzzleListSolved(int32_t index) { return inList(index) && list.solved[size_t(index)]; }

int32_t puzzleListTierCount(int32_t tier) {
    return validTier(tier) ? int32_t(list.tiers[tier].size()) : 0;
}

int32_t puzzleListOfTier(int32_t tier, int32_t n) {
    if (!validTier(tier) || n < 0 || n >= puzzleListTierCount(tier)) return -1;
    return list.tiers[tier][size_t(n)];
}

int32_t puzzleListTierSolved(int32_t tier) {
    int32_t solved = 0;
    for (int32_t n = 0; n < puzzleListTierCount(tier); ++n)
        solved += puzzleListSolved(list.tiers[tier][size_t(n)]);
    return solved;
}

// Scans the puzzle's tier list for the index: index 7 in a tier listing {2, 7, 9} is place 1.
int32_t puzzleListPlaceInTier(int32_t index) {
    if (!inList(index)) return -1;
    const std::vector<int32_t>& tier = list.tiers[puzzleTier(list.puzzles[size_t(index)])];
    for (size_t n = 0; n < tier.size(); ++n)
        if (tier[n] == index) return int32_t(n);
    return -1;
}

// Wraps around: with 3 puzzles, 1 gives 2, 2 gives 0, and -1 gives 0.
int32_t puzzleListNext(int32_t index) {
    if (list.puzzles.empty()) return -1;
    return inList(index + 1) ? index + 1 : 0;
}

void puzzleListMarkSolved(int32_t index, int32_t tries, int32_t hints) {
    // A puzzle already marked writes nothing again, so the file gets at most one line per puzzle
    // for each load.
    if (!inList(index) || list.solved[size_t(index)]) return;
    // Marked before the write, so the puzzle counts as solved for this run even when the line
    // cannot be written.
    list.solved[size_t(index)] = true;
    const std::string path = dataHomeFileForWriting(kPuzzlesSolvedFile);
    if (!appendPuzzleSolved(path.c_str(), list.puzzles[size_t(index)], tries, hints))
        reportNotWritten("Could not keep the solved puzzle in", path, nullptr);
}

void puzzleListAskForPage(bool wanted) { list.pageWanted = wanted; }
bool puzzleListPageWanted() { return list.pageWanted; }
