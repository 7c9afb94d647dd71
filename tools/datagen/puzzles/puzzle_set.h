#pragma once
// The game's puzzle set: positions met in seeded games between the computer's classic levels,
// judged by puzzle_check, chosen tier by tier and written as Data/puzzles.txt. A line
// of that file reads "<moves> <side> <n>": the pegs played from the empty board (a = peg 0 ..
// p = peg 15), the side to play, which forces a win, and its own moves to that win.
// Everything follows from the game's number, so the same sources give the same file.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/board.h"

inline constexpr const char* kPuzzleFileName = "puzzles.txt";

// The tiers, in the file's order: "2 moves", "3 moves", "4-5 moves".
inline constexpr int32_t kPuzzleTierCount = 3;
// The tier of a puzzle of ownMoves own moves; -1 outside kPuzzleFewestMoves..kPuzzleMostMoves.
int32_t puzzleTier(int32_t ownMoves);
// How many puzzles each tier ships.
inline constexpr int32_t kPuzzlesPerTier[kPuzzleTierCount] = {60, 50, 45};

struct Puzzle {
    int32_t pegs[kCellCount];  // in the order played from the empty board
    int32_t pegCount;
    int32_t side;               // 1 or 2, the side to play
    int32_t ownMoves;           // the side's own moves to its forced win
    int32_t winningFirstMoves;  // first moves that win that fast
    int32_t game;               // the number of the game it was met in
};

// One seeded game of the plan: the classic levels (0..4) of players 1 and 2, and the spheres
// dropped at random before they take over.
struct PuzzleGame {
    int32_t number;
    int32_t levels[2];
    int32_t randomOpening;
};
PuzzleGame plannedPuzzleGame(int32_t number);

// Plays the game to its end and appends every position where the side to move has a puzzle of
// at most mostOwnMoves moves. False when the computer could not choose a move.
bool findPuzzlesInGame(const PuzzleGame& game, int32_t mostOwnMoves, std::vector<Puzzle>* found);

// The shipped set from the candidates, in the file's order: in each tier up to its quota,
// those with a single winning first move before the others, earlier games first, no position
// twice up to symmetry and colours, and one puzzle per game and number of moves; within a tier
// ordered by the number of moves.
std::vector<Puzzle> choosePuzzles(const std::vector<Puzzle>& candidates);
// The most own moves of a tier the candidates do not yet fill with single-winner puzzles from
// distinct positions and games; 0 when every tier is filled and more games would change
// nothing that ships. Puzzles deeper than that need not be looked for any more.
int32_t mostMovesStillWanted(const std::vector<Puzzle>& candidates);

// The position of the puzzle (the first sphere the side's when pegCount is even); false when
// the moves do not replay.
bool puzzleBoard(const Puzzle& puzzle, BoardState* board);
// One line of the file, without its line end.
std::string puzzleLine(const Puzzle& puzzle);
// The whole file: a header of ';' comments, then one line a puzzle.
std::string puzzleFileText(const std::vector<Puzzle>& puzzles);
