#pragma once
// What makes a position a puzzle: the side to move forces a win in exactly n of its own
// moves (2..5) against any defence and no sooner, its first move is its own choice (no
// threat of the opponent to block), and how many first moves win that fast. The exact
// solver answers every question; the canonical form tells two puzzles apart up to the
// board's eight symmetries and an exchange of colours. Plain data, no files.
#include <cstdint>

#include "rules/board.h"

// A puzzle asks for a win in kPuzzleFewestMoves..kPuzzleMostMoves of the side's own moves.
inline constexpr int32_t kPuzzleFewestMoves = 2;
inline constexpr int32_t kPuzzleMostMoves = 5;

// Spheres dropped from the puzzle to the win when the side wins with its n-th own move.
int32_t pliesOfOwnMoves(int32_t ownMoves);

// The side's own moves to its fastest forced win, looked for up to mostOwnMoves: 1 for a
// sphere that wins at once, 0 when there is no forced win that close, or for a decided or full
// board or a player who is not 1 or 2. The searches stop only at their horizon, never at a
// count of positions, so the answer is the position's own, however fast the solver is.
int32_t fastestForcedWin(const BoardState* board, int32_t player, int32_t mostOwnMoves);
// True when player, to move, wins in exactly ownMoves of its own moves against any defence:
// a win within pliesOfOwnMoves(ownMoves) and none within pliesOfOwnMoves(ownMoves - 1).
bool forcesWinInExactly(const BoardState* board, int32_t player, int32_t ownMoves);
// The pegs whose sphere starts a win within ownMoves own moves; 0 when there is none.
int32_t winningFirstMoves(const BoardState* board, int32_t player, int32_t ownMoves);
// True when the opponent of player would complete a line with its next sphere: player's first
// move is then forced, a block rather than a choice.
bool mustBlock(const BoardState* board, int32_t player);

struct PuzzleVerdict {
    int32_t ownMoves;           // kPuzzleFewestMoves..kPuzzleMostMoves; 0: not a puzzle
    int32_t winningFirstMoves;  // first moves that win that fast, 1 for the best puzzles
    bool forcedWin;  // a forced win within the moves asked, puzzle or not (unsearched when blocked)
};
// Whether the position, player to move, is a puzzle of at most mostOwnMoves moves, and how
// good. It starts from a cold solver table, so the verdict never leans on what earlier
// searches left there. A deep win costs far more to rule out than a shallow one.
PuzzleVerdict judgePuzzle(const BoardState* board, int32_t player, int32_t mostOwnMoves);

// Room for a canonical form: one letter a cell and the closing NUL.
inline constexpr int32_t kPuzzleFormCapacity = kCellCount + 1;
// The position as the side to move sees it (x its spheres, o the other side's, . empty), the
// smallest such text over the eight symmetries: a position, its turns and mirrors, and the
// same position with the colours and the side to move exchanged share one form.
void puzzleCanonicalForm(const BoardState* board, int32_t player, char form[kPuzzleFormCapacity]);
