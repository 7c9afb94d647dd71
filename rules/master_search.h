#pragma once
// The master level: the strongest computer opponent, a search of its own beside the five
// classic levels. Iterative deepening alpha-beta (negamax with a null window after the first
// move) on bit boards, a transposition table keyed by a Zobrist hash that is the same for a
// position and its images under the eight turns and mirrors of the square (while few spheres
// are down), move ordering by the table's move, killer pegs, threat-making pegs and the history
// of cut-offs, and forced replies: a side that can win does, a side facing one threat blocks it
// without spending depth, a side facing two threats at once has lost. The leaves are valued by
// the lines each side can still complete, its threats, in the end game the threats it can
// still make, and how the filling of the board would end: the free cells below the gates (the
// cells right under threats) are counted to see which side must open a gate first. A timed
// search stops at nine tenths of its budget.
// In its first moves the master plays the opening book's peg where the book has one.
// Near the end the exact solver (rules/exact_solver.h) gets the first share of the move's budget:
// when it proves the position, the master plays a peg that keeps the proven value (the fastest
// win, the longest defence, or its own choice among the pegs that keep a draw); pegs it proves
// lost are left out of the search that follows.
// It notices every line and draws no random numbers. The transposition table and the history
// live in this module, the solved positions in the solver's; a board with fewer than two
// spheres starts a new game and clears both, so a game's moves depend on that game alone. One
// search at a time may use them.
#include <atomic>
#include <cstdint>

struct BoardState;

// The level number the engine and the level menu give the master, after the classic 0..4.
inline constexpr int32_t kMasterLevel = 5;
// Thinking time per move when nobody says otherwise.
inline constexpr int32_t kMasterDefaultBudgetMs = 100;
// A timed move visits at most this many positions a millisecond of its budget. A machine fast
// enough reaches the cap before the clock, and its master then plays the same game however busy
// it is: the games its opening book was mended against (500 000 positions at the default
// budget). Left to the clock alone, the end of a move's last iteration falls anywhere, and the
// master lost half as many games again to level 4.
inline constexpr int64_t kMasterPositionsPerMs = 5000;
// The eight symmetries of the square of pegs; heights are fixed by gravity.
inline constexpr int32_t kBoardSymmetryCount = 8;

struct MasterLimits {
    // Thinking time per move in milliseconds; 0 searches to maxDepth whatever it takes.
    int32_t budgetMs = kMasterDefaultBudgetMs;
    // Deepest iteration, in plies (1..64).
    int32_t maxDepth = 64;
    // Positions to visit at most: the same answer on a busy machine and a quiet one, for
    // tournaments that must come out the same every time. 0 with a budget caps the search at
    // kMasterPositionsPerMs a millisecond of it; 0 without one sets no limit.
    int64_t maxPositions = 0;
    // Lets the exact solver prove the end game first. It needs a limit (a budget or maxPositions)
    // to share; false plays by the master's own search alone, as it did before it could.
    bool proveEndgames = true;
    // Plays the opening book's peg (rules/master_book.h) where it has one, without searching.
    bool useBook = true;
};

struct MasterStats {
    int32_t depth;        // plies of the deepest finished iteration; 0 for an answer at once
    int32_t score;        // value for the side to move; above kMasterWinScore - 64 it wins
    int64_t positions;    // positions visited
    int64_t tableProbes;  // transposition table look-ups
    int64_t tableHits;    // look-ups that found the position
    double seconds;       // wall time of the whole choice
    bool answeredAtOnce;  // an immediate win, a forced block or the only legal peg
    // The solver proved the position's value: score is then kMasterWinScore less the plies to
    // a win, the negative for a loss, 0 for a draw, and depth the plies to the end.
    bool proven;
    int64_t solverPositions;  // positions the solver visited
    bool fromBook;            // the opening book gave the peg; depth and score are 0
};

// Scores at or above kMasterWinScore - 64 are wins found by the search, the higher the sooner.
inline constexpr int32_t kMasterWinScore = 1000000;

// Chooses the peg (0..15) for player (1 or 2, the side to move) within the limits. stop may be
// null; when it becomes true the search is abandoned and the call returns false without a peg.
// Also false for a bad argument, a full board or a board where a line is already complete.
// stats may be null.
bool masterChoosePeg(const BoardState* board, int32_t player, const MasterLimits& limits,
                     const std::atomic<bool>* stop, int32_t* peg, MasterStats* stats);

// Forgets everything the table, the history and the solver learned. masterChoosePeg does it by
// itself at a new game; a test that wants the same answer whatever ran before calls it.
void masterClearMemory();

// The canonical Zobrist key of the spheres on a board: the smallest of the keys of its eight
// images, so the same for a position and its seven images. The table files positions with up
// to 16 spheres under this key (the side that began the game folded in); later positions
// rarely meet their images and are filed under their plain key. Defined for any board.
uint64_t masterPositionKey(const BoardState* board);

// Peg p seen through symmetry s (0 is the identity; 0..3 turn the square by quarter turns,
// 4..7 mirror it first). -1 for arguments out of range.
int32_t symmetricPeg(int32_t peg, int32_t symmetry);
// The image of a board under symmetry s: every sphere moved to its image peg, the history in
// the same order. False for a bad symmetry or null pointers.
bool symmetricBoard(const BoardState* board, int32_t symmetry, BoardState* image);
