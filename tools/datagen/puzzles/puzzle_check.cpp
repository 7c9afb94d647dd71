/*
 * Answers the puzzle questions with the exact solver and the board rules. solveWithin runs one
 * horizon-bounded solve, and fastestForcedWin, forcesWinInExactly and winningFirstMoves turn its
 * plies into own moves. mustBlock tries each opponent drop on a copy of the board. judgePuzzle
 * chains these cheapest first: a decided or full board and a needed block are refused before the
 * solver table is cleared and searched. puzzleCanonicalForm stands apart, writing the board under
 * each symmetry as text and keeping the smallest.
 */
#include "tools/datagen/puzzles/puzzle_check.h"

#include <algorithm>
#include <cstring>

#include "rules/exact_solver.h"
#include "rules/master_search.h"

namespace {

bool validPlayer(int32_t player) { return player == 1 || player == 2; }

SolvedPosition solveWithin(const BoardState* board, int32_t player, int32_t plies) {
    SolverLimits limits;
    limits.horizonPlies = plies;
    SolvedPosition result{SolvedValue::unknown, 0};
    if (!solvePosition(board, player, limits, nullptr, &result, nullptr))
        return {SolvedValue::unknown, 0};
    return result;
}

bool winsWithin(const BoardState* board, int32_t player, int32_t plies) {
    if (plies <= 0) return false;
    const SolvedPosition result = solveWithin(board, player, plies);
    // The plies test counts only wins the solver places within the horizon, not merely any
    // reported win.
    return result.value == SolvedValue::win && result.plies <= plies;
}

char cellLetter(int32_t owner, int32_t player) {
    if (owner == 0) return '.';
    return owner == player ? 'x' : 'o';
}

}  // namespace

// The side drops on plies 1, 3, 5 and so on, so its n-th sphere is ply 2n-1: 3 own moves span 5
// plies.
int32_t pliesOfOwnMoves(int32_t ownMoves) { return 2 * ownMoves - 1; }

int32_t fastestForcedWin(const BoardState* board, int32_t player, int32_t mostOwnMoves) {
    if (!board || !validPlayer(player) || mostOwnMoves < 1) return 0;
    const int32_t plies = pliesOfOwnMoves(mostOwnMoves);
    const SolvedPosition result = solveWithin(board, player, plies);
    if (result.value != SolvedValue::win || result.plies > plies) return 0;
    // Rounds plies up to own moves: a win at ply 1 is 1 move, at ply 5 it is 3.
    return (result.plies + 1) / 2;
}

bool forcesWinInExactly(const BoardState* board, int32_t player, int32_t ownMoves) {
    if (!board || !validPlayer(player) || ownMoves < 1) return false;
    // For ownMoves 1 the second test asks for -1 plies, which winsWithin rejects, so a win in 1
    // counts as exact.
    return winsWithin(board, player, pliesOfOwnMoves(ownMoves)) &&
           !winsWithin(board, player, pliesOfOwnMoves(ownMoves - 1));
}

int32_t winningFirstMoves(const BoardState* board, int32_t player, int32_t ownMoves) {
    if (!board || !validPlayer(player) || ownMoves < 1) return 0;
    SolverLimits limits;
    limits.horizonPlies = pliesOfOwnMoves(ownMoves);
    SolvedMove moves[kPegCount];
    const int32_t count = solveEveryMove(board, player, limits, nullptr, moves, nullptr);
    int32_t winning = 0;
    for (int32_t i = 0; i < count; ++i)
        if (moves[i].result.value == SolvedValue::win &&
            moves[i].result.plies <= limits.horizonPlies)
            ++winning;
    return winning;
}

bool mustBlock(const BoardState* board, int32_t player) {
    if (!board || !validPlayer(player)) return false;
    // Each drop is taken back before the next peg, so trial matches the input for every test; pegs
    // where the drop fails are skipped.
    BoardState trial = *board;
    for (int32_t peg = 0; peg < kPegCount; ++peg) {
        if (!dropSphere(&trial, 3 - player, peg % kBoardSize, peg / kBoardSize, nullptr)) continue;
        const bool wins = findWins(&trial) != 0;
        takeBackMove(&trial, nullptr);
        if (wins) return true;
    }
    return false;
}

PuzzleVerdict judgePuzzle(const BoardState* board, int32_t player, int32_t mostOwnMoves) {
    const PuzzleVerdict none{0, 0, false};
    if (!board || !validPlayer(player) || findWins(board) != 0 || isBoardFull(board)) return none;
    // The cheap refusal first: a threat to block spares the search.
    if (mustBlock(board, player)) return none;
    solverClearMemory();
    const int32_t ownMoves =
        fastestForcedWin(board, player, std::min(mostOwnMoves, kPuzzleMostMoves));
    // A 1-move win is no puzzle but still reports forcedWin, so callers learn a win exists.
    if (ownMoves < kPuzzleFewestMoves) return {0, 0, ownMoves > 0};
    return {ownMoves, winningFirstMoves(board, player, ownMoves), true};
}

void puzzleCanonicalForm(const BoardState* board, int32_t player, char form[kPuzzleFormCapacity]) {
    std::memset(form, '~', kCellCount);  // above every letter of a real form
    form[kCellCount] = '\0';
    if (!board) return;
    for (int32_t s = 0; s < kBoardSymmetryCount; ++s) {
        BoardState image;
        if (!symmetricBoard(board, s, &image)) continue;
        char text[kPuzzleFormCapacity];
        for (int32_t h = 0; h < kBoardSize; ++h)
            for (int32_t y = 0; y < kBoardSize; ++y)
                for (int32_t x = 0; x < kBoardSize; ++x)
                    text[16 * h + 4 * y + x] = cellLetter(image.occupancy[x][y][h], player);
        text[kCellCount] = '\0';
        // In byte order '.' < 'o' < 'x' < '~', so the smallest text wins; copying the full
        // capacity also carries the NUL.
        if (std::strcmp(text, form) < 0) std::memcpy(form, text, kPuzzleFormCapacity);
    }
}
