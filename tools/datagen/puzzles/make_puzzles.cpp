// Writes <data directory>/puzzles.txt, the game's puzzles: it plays the plan's seeded games in
// order, judges every position the computer's levels meet with the exact solver, and stops
// once every tier can be filled with puzzles that have a single winning first move (or at the
// plan's last game); once a tier is full, its wins are no longer looked for. Deterministic: nothing depends on the time, the machine or how fast the
// solver searches.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/datagen/puzzles/puzzle_set.h"

namespace {

// Enough games to fill every tier many times over; the plan normally stops far sooner.
constexpr int32_t kMostGames = 2000;

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_puzzles <data directory>\n", stderr);
        return 2;
    }
    std::vector<Puzzle> candidates;
    int32_t games = 0;
    for (; games < kMostGames; ++games) {
        // Once the deeper tiers are full, ruling out their far costlier wins is wasted work.
        const int32_t mostOwnMoves = mostMovesStillWanted(candidates);
        if (mostOwnMoves == 0) break;
        if (!findPuzzlesInGame(plannedPuzzleGame(games), mostOwnMoves, &candidates)) {
            std::fprintf(stderr, "make_puzzles: game %d could not be played\n", games);
            return 1;
        }
    }
    const std::vector<Puzzle> puzzles = choosePuzzles(candidates);
    const std::filesystem::path path = std::filesystem::path(argv[1]) / kPuzzleFileName;
    if (!writeFile(path, puzzleFileText(puzzles))) {
        std::fprintf(stderr, "make_puzzles: cannot write %s\n", path.c_str());
        return 1;
    }
    int32_t tiers[kPuzzleTierCount] = {};
    int32_t singles = 0;
    for (const Puzzle& puzzle : puzzles) {
        ++tiers[puzzleTier(puzzle.ownMoves)];
        if (puzzle.winningFirstMoves == 1) ++singles;
    }
    std::printf(
        "make_puzzles: %zu puzzles (tiers %d/%d/%d, %d with a single winning first move) from "
        "%d games, %zu candidates\n",
        puzzles.size(), tiers[0], tiers[1], tiers[2], singles, games, candidates.size());
    return 0;
}
