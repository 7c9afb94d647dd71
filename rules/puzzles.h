#pragma once
// Puzzles: positions where the side to play forces a win in a stated number of its own moves.
// Reads the shipped list "puzzles.txt" (one puzzle a line, in three tiers of difficulty),
// picks the puzzle of the day, and judges play: whether a drop keeps the win, the defence
// that lasts longest and the hint, all proven by the exact solver. The person's solved marks
// live in "puzzles_solved.txt" beside the records, one line a puzzle solved, appended whole
// as the records are. Plain data and files, no drawing; the solver is used from the calling
// thread, so no other search may run meanwhile.
//
// A puzzle line reads "<moves> <side> <n>": the pegs in the order played from the empty board
// (a = peg 0 .. p = peg 15), the side to play (1 or 2) and its own moves to the win (2..5).
// The first sphere is side's when an even number of spheres is down, else the other side's.
// Lines starting with ';' are comments. A solved line reads "<moves> <side> <tries> <hints>".
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "rules/board.h"

inline constexpr const char* kPuzzlesFile = "puzzles.txt";
inline constexpr const char* kPuzzlesSolvedFile = "puzzles_solved.txt";
inline constexpr int32_t kPuzzleTierCount = 3;  // "2 moves", "3 moves", "4-5 moves"
inline constexpr int32_t kPuzzleMinMoves = 2;
inline constexpr int32_t kPuzzleMaxMoves = 5;
// The most puzzles read from a file; the rest are left out.
inline constexpr int32_t kPuzzleCapacity = 10000;

struct Puzzle {
    int32_t pegs[kCellCount];
    int32_t pegCount;
    int32_t side;   // 1 or 2: the side the person plays, to move in the puzzle's position
    int32_t moves;  // the side's own moves to the win
};

// Parses one puzzle line (without '\n'; a trailing '\r' is allowed). False for a comment, a
// blank line, or a line that is not a playable puzzle: bad letters or numbers, a full peg,
// a position already won or full.
bool parsePuzzleLine(const char* line, size_t length, Puzzle* puzzle);

enum class PuzzleFileStatus { read, missing, empty };
// Reads every good line of the file into puzzles (cleared first), in file order; damaged
// lines are counted in skippedLines (may be null). missing when the file cannot be opened,
// empty when it holds no good puzzle.
PuzzleFileStatus readPuzzleFile(const char* path, std::vector<Puzzle>* puzzles,
                                int32_t* skippedLines);

// The tier of a puzzle: 0 for 2 moves, 1 for 3, 2 for 4 and 5.
int32_t puzzleTier(const Puzzle& puzzle);
// The indexes into puzzles of one tier's puzzles, in file order.
std::vector<int32_t> puzzlesOfTier(const std::vector<Puzzle>& puzzles, int32_t tier);

// The puzzle of the day for a local date: days since 1 January 2000 modulo count, so the same
// puzzle all day and the next one the next day. -1 when count is 0.
int32_t puzzleOfTheDay(int32_t count, int32_t year, int32_t month, int32_t day);
// The same for the local date at when.
int32_t puzzleOfTheDayAt(int32_t count, std::time_t when);

// The player who dropped the first sphere of the puzzle's moves.
int32_t puzzleFirstPlayer(const Puzzle& puzzle);
// The puzzle's position: its moves replayed from the empty board. False for a bad puzzle.
bool puzzlePosition(const Puzzle& puzzle, BoardState* board);
// The moves as letters, NUL-terminated (kCellCount + 1 bytes): the puzzle's name on disk.
void puzzleMoveLetters(const Puzzle& puzzle, char* letters);

// Judging play. side is the puzzle's side, movesLeft its own moves still allowed before the
// drop being judged (the puzzle's n at its start, one less after each reply).
enum class PuzzleDrop { solved, kept, slipped };
// The side has just dropped on board: solved when the drop completed a line, kept while the
// side still forces a win within movesLeft - 1 more own moves against any defence, else
// slipped (the drop is to be taken back). A search that gives up counts as slipped.
PuzzleDrop judgePuzzleDrop(const BoardState* board, int32_t side, int32_t movesLeft);
// The defender's reply to the side's kept drop: the move that holds out longest against a win
// within movesLeft - 1 own moves, ties to the lowest peg; -1 when no peg is free.
int32_t puzzleDefence(const BoardState* board, int32_t side, int32_t movesLeft);
// A winning move for side within movesLeft own moves, the fastest, ties to the lowest peg;
// -1 when none is proven.
int32_t puzzleHintPeg(const BoardState* board, int32_t side, int32_t movesLeft);

// The person's solved marks: the first solve of each puzzle with its tries (drops that let the
// win slip) and hints.
struct PuzzleSolved {
    char moves[kCellCount + 1];
    int32_t side;
    int32_t tries;  // 0..9999
    int32_t hints;  // 0..9999
};
// One solved line ending in '\n', NUL-terminated; its length, or 0 when it does not fit.
size_t formatPuzzleSolved(const PuzzleSolved& solved, char* line, size_t capacity);
bool parsePuzzleSolved(const char* line, size_t length, PuzzleSolved* solved);
// Appends the solve of puzzle to the file, created when missing; false when not written whole.
bool appendPuzzleSolved(const char* path, const Puzzle& puzzle, int32_t tries, int32_t hints);
// Marks solved[i] for every puzzles[i] the file names (solved resized to match). False when the
// file cannot be read (none solved yet); skippedLines (may be null) counts damaged lines.
bool readPuzzlesSolved(const char* path, const std::vector<Puzzle>& puzzles,
                       std::vector<bool>* solved, int32_t* skippedLines);

// The solver's bounds for one judgement: plenty for the shipped puzzles, a safety net for a
// position that would take far longer.
inline constexpr int64_t kPuzzleSolverPositions = 4000000;
