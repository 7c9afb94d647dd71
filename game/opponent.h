#pragma once
// The computer opponent. The classic levels play a random first move, then a negamax search of
// the SearchBoard; the master level searches with its own engine from the first sphere on. The
// search runs on a worker thread while the frame loop goes on. One search at most runs at a
// time; the module owns that worker and joins it in cancelThinking, which must run before the
// board is reused.
#include <cstdint>

struct BoardState;

// Where the computer plays: the board it reads, and the operation that drops its sphere on
// peg (x, y) (the board scene's animated drop in the game; a plain dropSphere in tools).
// drop returns false when it refused the sphere; the board must stay unchanged while the
// computer thinks.
struct MoveTarget {
    const BoardState* board;
    bool (*drop)(void* context, int32_t player, int32_t x, int32_t y);
    void* context;
};

enum class ComputerMoveStatus {
    thinking,  // no sphere yet; ask again next frame
    dropped,   // the computer's sphere was dropped in this call
    failed,    // the worker thread could not be started, or its search found no peg to play
};

// Chooses the level: a classic level 0..4 and its search depth, or the master (kMasterLevel),
// which plays from the first sphere on by its own search. False (nothing changes) for any other
// level. Only while no search runs.
bool setLevel(int32_t level);
int32_t computerLevel();
int32_t searchDepth();
// The master's thinking time per move in milliseconds; false for less than 1 or while a search
// runs.
bool setMasterBudget(int32_t ms);
int32_t masterBudget();

// Called once per frame on the computer's turn while the game goes on; player is the
// computer's side (1 or 2). A refused drop keeps the chosen peg for the next call.
ComputerMoveStatus computerMove(int32_t player, const MoveTarget& target);
// Stops and joins a running search; no result of it will ever be dropped.
void cancelThinking();
// Blocks until a running search has ended (tools and tests that have no frames to show).
void waitForThinking();
// The search itself, on the prepared SearchBoard; value for the player to move.
int32_t negamaxSearch(int32_t player, int32_t depth);
// Positions the last finished search visited; read it after the search has ended.
int64_t searchedPositions();
