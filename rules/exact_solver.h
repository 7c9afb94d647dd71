#pragma once
// The exact solver: the true value of a position under best play by both sides, not an
// estimate. A side to move wins, draws or loses, and the distance says how many spheres are
// still dropped before the end: the winner takes the shortest way, the loser the longest, and
// a drawn board fills up. A search that runs out of its budget, is stopped, or meets its
// horizon before the end says "unknown" rather than guess.
// The table of solved positions lives in this module and is kept from call to call, so a
// position proven once stays proven for the rest of the game; one search at a time may use
// it (the opponent's worker, or the main thread while no worker searches).
#include <atomic>
#include <cstdint>

struct BoardState;

enum class SolvedValue : int8_t { unknown = 0, loss, draw, win };

struct SolvedPosition {
    SolvedValue value;
    // Spheres dropped from this position to the end under best play, the deciding sphere or
    // the one that fills the board included; 0 while unknown.
    int32_t plies;
};

struct SolverLimits {
    // Positions to visit at most, 0 for no limit.
    int64_t maxPositions = 0;
    // Wall time in milliseconds, 0 for no limit.
    int32_t budgetMs = 0;
    // Only ends within this many spheres are looked for; a position that is neither won nor
    // lost within it is unknown (a draw needs the horizon to reach the full board). A small
    // horizon answers "win within n" questions quickly.
    int32_t horizonPlies = 64;
};

struct SolverStats {
    int64_t positions;  // positions visited
    double seconds;     // wall time of the call
};

// The value of the position for player (1 or 2, the side to move). stop may be null; when it
// becomes true the call ends with an unknown value. False for a bad argument or a board where
// a line is already complete or no peg is free. stats may be null.
bool solvePosition(const BoardState* board, int32_t player, const SolverLimits& limits,
                   const std::atomic<bool>* stop, SolvedPosition* result, SolverStats* stats);

struct SolvedMove {
    int32_t peg;
    // The value for player after dropping on peg, the plies counted from before the drop: a
    // drop that completes a line is a win in 1.
    SolvedPosition result;
};
// Every legal peg of the position, in peg order, with its value for player; the limits apply
// to the whole call. Returns the number of moves written (0 on a bad argument), or -1 when a
// search was stopped. stats may be null.
int32_t solveEveryMove(const BoardState* board, int32_t player, const SolverLimits& limits,
                       const std::atomic<bool>* stop, SolvedMove moves[16], SolverStats* stats);

// The peg (not the index into moves) of the best of solved moves for the side that plays them:
// the fastest win, else a draw, else the loss that lasts longest; an unknown move ranks above
// a known loss and below a draw. -1 when count is 0. Ties go to the lowest peg.
int32_t bestSolvedMove(const SolvedMove* moves, int32_t count);

// Forgets every solved position (tests that want to measure or compare from a cold start).
void solverClearMemory();

// Takes the table of solved positions from the system now, once for the program, so that the
// first proof in play spends its budget searching rather than waiting for memory: the master
// calls it as a game begins. False when the system has no memory for it (the solver then
// answers unknown).
bool solverPrepareMemory();
