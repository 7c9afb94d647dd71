#pragma once
// The computer opponent. The classic levels play a random first move, then a negamax search of
// the SearchBoard; the master level searches with its own engine from the first sphere on. The
// search runs on a worker thread while the frame loop goes on. One search at most runs at a
// time, the computer's move, a hint or a verdict on a recorded move; the module owns that
// worker and joins it in cancelThinking, which must run before the board is reused.
#include <cstdint>

struct BoardState;
struct GameRecord;
struct MoveAnalysis;
struct VerdictLimits;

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
// The most positions a master search visits; 0 (the default) leaves the cap its budget sets
// (kMasterPositionsPerMs a millisecond). With a limit of its own the master answers the same on
// a busy machine and a quiet one. False while a search runs.
bool setMasterPositionLimit(int64_t positions);

// Called once per frame on the computer's turn while the game goes on; player is the
// computer's side (1 or 2). A refused drop keeps the chosen peg for the next call. A hint still
// searched is abandoned: the computer's move comes first.
ComputerMoveStatus computerMove(int32_t player, const MoveTarget& target);
// Stops and joins a running search (the computer's, a hint's or a verdict's); no result of it
// will ever be dropped or shown.
void cancelThinking();

// The hint: the peg the master would play for player (1 or 2, the side to move) on board,
// searched on the same worker as the computer's moves and with the master's budget and limit,
// so that it never runs beside the computer's own search. False (nothing starts) while any
// search runs, for a bad argument, or when the thread cannot start. The board is copied.
bool startHint(const BoardState* board, int32_t player);
enum class HintStatus {
    none,      // no hint was asked, or it was abandoned
    thinking,  // ask again next frame
    found,     // *peg holds the peg, given once: the search has ended
    noPeg,     // the search ended without a peg (a full or decided board)
};
// Polled once per frame while a hint is searched; peg may be null.
HintStatus pollHint(int32_t* peg);

// The master's verdict on move index of record (rules/move_verdicts.h), searched on the same
// worker with limits, so the master's tables never serve two searches at once. coldTables
// clears them first, so that a game's verdicts asked in order from the first come out as
// analyseRecordedGame's. False (nothing starts) while any search runs, for a move the record
// does not have, or when the thread cannot start. The record is copied.
bool startMoveAnalysis(const GameRecord& record, int32_t index, const VerdictLimits& limits,
                       bool coldTables);
enum class AnalysisStatus {
    none,      // no verdict was asked, or it was abandoned
    thinking,  // ask again next frame
    found,     // *analysis holds the verdict, given once: the search has ended
    failed,    // the search ended without a verdict
};
// Polled once per frame while a verdict is searched; analysis may be null.
AnalysisStatus pollMoveAnalysis(MoveAnalysis* analysis);
// Blocks until a running search has ended (tools and tests that have no frames to show).
void waitForThinking();
// The search itself, on the prepared SearchBoard; value for the player to move.
int32_t negamaxSearch(int32_t player, int32_t depth);
// Positions the last finished search visited; read it after the search has ended.
int64_t searchedPositions();
