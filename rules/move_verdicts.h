#pragma once
// The master's verdict on a move of a game: the value of the position before and after the
// move for the side that moved, the peg the master would have played, and a word for the move,
// from "best" to "blunder". Built on the master's search (rules/master_search.h), whose exact
// solver proves small positions; one analysis at a time, as it uses their tables.
//
// The verdicts, for the side that moved:
//   blunder     misses a line it could complete at once, or lets the other side complete one
//               at once where some peg would not have (certain, without any search);
//   mistake     turns a won position into one that is no longer won (a draw, a loss, or one
//               the master can no longer win within its budget), or a position that is not
//               lost into a lost one;
//   best        the master's own peg, or one whose value is no worse than that of the
//               master's peg (the same proven win or loss, or a score at least as high);
//   good        still wins, more slowly; or, with no proof either way, a score at most
//               kVerdictInaccurateDrop below the master's peg's;
//   inaccurate  loses faster in a lost position, or a score more than that below.
// In a position the master proves lost whatever is played there is no mistake or blunder: a
// move that lets the end come sooner is inaccurate at most. Unproven values are the master's
// scores of the two positions after its peg and after the one played, searched alike, so they
// compare fairly.
#include <atomic>
#include <cstdint>

#include "rules/board.h"
#include "rules/game_records.h"

enum class MoveVerdict : int8_t { best, good, inaccurate, mistake, blunder };
// "best", "good", "inaccurate", "mistake", "blunder"; null for a value out of range.
const char* moveVerdictName(MoveVerdict verdict);

// A position's value for one side: won or lost in so many spheres, drawn, or open (no proof
// either way, only the master's score).
enum class VerdictValueKind : int8_t { open, win, draw, loss };
struct VerdictValue {
    VerdictValueKind kind;
    // Spheres still dropped from this position to the end of a win or a loss; 0 otherwise.
    int32_t plies;
    // On the master's scale: kMasterWinScore - plies for a win, its negative for a loss, 0 for
    // a draw, the master's estimate when open. Higher is better.
    int32_t score;
    // Proven by the exact solver or by the rules (a completed line, a full board, forced
    // replies leading to one); a win the master's own search found is not counted.
    bool exact;
};

// A score this far below the master's peg's turns "good" into "inaccurate": about one threat
// on the height where it will be played out.
inline constexpr int32_t kVerdictInaccurateDrop = 60;
// Time per move when nobody says otherwise; the engine and the tests give positions instead.
inline constexpr int32_t kVerdictDefaultBudgetMs = 300;

struct VerdictLimits {
    // The whole analysis of one move: time in milliseconds and master positions; 0 is no limit
    // (at least one of them must be set).
    int32_t budgetMs = kVerdictDefaultBudgetMs;
    int64_t maxPositions = 0;
};

struct MoveAnalysis {
    int32_t player;       // the side that moved (1 or 2)
    int32_t peg;          // the peg played
    int32_t bestPeg;      // the master's peg
    VerdictValue before;  // the position before the move
    VerdictValue after;   // the position after it, for the same side
    MoveVerdict verdict;
    bool exact;         // both values exact, so the verdict is certain
    int64_t positions;  // master and solver positions visited
};

// Each side's mistakes and blunders in a game's verdicts, player 1's first.
struct VerdictTally {
    int32_t mistakes[2];
    int32_t blunders[2];
};
VerdictTally tallyVerdicts(const MoveAnalysis* analyses, int32_t count);

// The verdict on player's drop on peg in board. False for a bad argument, a move the rules do
// not allow, a finished game, or a stop (stop may be null; once it is true the analysis ends
// within the master's next look at it). Uses and fills the master's and the solver's tables.
bool analyseMove(const BoardState* board, int32_t player, int32_t peg, const VerdictLimits& limits,
                 const std::atomic<bool>* stop, MoveAnalysis* analysis);
// The verdict on move index (0 for the first) of a recorded game.
bool analyseRecordedMove(const GameRecord& record, int32_t index, const VerdictLimits& limits,
                         const std::atomic<bool>* stop, MoveAnalysis* analysis);
// Every move of a recorded game in order, from cold tables so the answers do not depend on what
// ran before. Returns the number written (the record's moves), -1 when stopped or bad.
int32_t analyseRecordedGame(const GameRecord& record, const VerdictLimits& limits,
                            const std::atomic<bool>* stop, MoveAnalysis analyses[kCellCount]);
