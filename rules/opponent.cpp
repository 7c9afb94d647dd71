#include "rules/opponent.h"

#include <atomic>
#include <exception>
#include <thread>

#include "rules/board.h"
#include "rules/game_records.h"
#include "rules/master_search.h"
#include "rules/move_verdicts.h"

namespace {

constexpr int32_t kNoPeg = -1;
// Published by a search that ended without a peg to play (a full board, a decided position).
constexpr int32_t kNoPegFound = -2;
constexpr int32_t kDecidedScore = 10000;
constexpr int32_t kBelowAnyValue = -10001;
// Plies searched per level. Level 2 differs from level 1 in what it notices (see the level rows
// of the board module); levels 3 and 4 see the same and differ in how far they look ahead.
constexpr int32_t kLevelDepth[kLevelCount] = {1, 2, 2, 3, 4};

// What the worker searches: the computer's move, a hint for the person, or a verdict on a
// recorded move.
enum class Job { computerMove, hint, verdict };

// The worker owns the SearchBoard, gameRandom, bestPeg, positions and the verdict's analysis
// from its start until it is joined; the main thread sees only resultPeg until then.
struct Opponent {
    int32_t level = 0;
    int32_t depth = kLevelDepth[0];
    std::thread worker;
    std::atomic<int32_t> resultPeg{kNoPeg};
    std::atomic<bool> stop{false};
    int32_t bestPeg = kNoPeg;
    int64_t positions = 0;
    // The master searches its own copy of the board, not the classic SearchBoard.
    BoardState masterBoard{};
    int32_t masterBudgetMs = kMasterDefaultBudgetMs;
    int64_t masterPositionLimit = 0;
    // The running or finished search; anything but the computer's move gives way to it.
    Job job = Job::computerMove;
    // A verdict's question and answer: resultPeg holds the move's peg once analysis is written.
    GameRecord record{};
    int32_t moveIndex = 0;
    VerdictLimits verdictLimits{};
    bool coldTables = false;
    MoveAnalysis analysis{};
    // Plies of the master's last finished iteration; written by the worker, read by anyone.
    std::atomic<int32_t> masterDepth{0};

    ~Opponent() {
        // A program that ends mid-search must not leave a joinable thread behind.
        if (!worker.joinable()) return;
        stop.store(true);
        worker.join();
    }
};
Opponent gOpponent;

bool isPlayer(int32_t player) { return player == 1 || player == 2; }

bool stopRequested() { return gOpponent.stop.load(std::memory_order_relaxed); }

// The cell where a sphere dropped on peg would land, or -1 when the peg is full.
int32_t landingCell(const SearchBoard& search, int32_t peg) {
    for (int32_t cell = peg; cell < kCellCount; cell += kPegCount)
        if (search.cells[cell] == 0) return cell;
    return -1;
}

void thinkingWorker(int32_t player) {
    gOpponent.bestPeg = kNoPeg;
    gOpponent.positions = 0;
    negamaxSearch(player, 0);
    if (stopRequested()) return;
    const int32_t peg = gOpponent.bestPeg == kNoPeg ? kNoPegFound : gOpponent.bestPeg;
    gOpponent.resultPeg.store(peg, std::memory_order_release);
}

void masterWorker(int32_t player) {
    MasterLimits limits;
    limits.budgetMs = gOpponent.masterBudgetMs;
    limits.maxPositions = gOpponent.masterPositionLimit;
    int32_t peg = kNoPeg;
    MasterStats stats{};
    const bool found =
        masterChoosePeg(&gOpponent.masterBoard, player, limits, &gOpponent.stop, &peg, &stats);
    if (stopRequested()) return;
    gOpponent.positions = stats.positions;
    // A hint's search says nothing about how deep the computer looked.
    if (found && gOpponent.job == Job::computerMove)
        gOpponent.masterDepth.store(stats.depth, std::memory_order_relaxed);
    gOpponent.resultPeg.store(found ? peg : kNoPegFound, std::memory_order_release);
}

void verdictWorker(int32_t) {
    if (gOpponent.coldTables) masterClearMemory();
    const bool found =
        analyseRecordedMove(gOpponent.record, gOpponent.moveIndex, gOpponent.verdictLimits,
                            &gOpponent.stop, &gOpponent.analysis);
    if (stopRequested()) return;
    gOpponent.resultPeg.store(found ? gOpponent.analysis.peg : kNoPegFound,
                              std::memory_order_release);
}

bool startWorker(void (*work)(int32_t), int32_t player) {
    gOpponent.stop.store(false);
    try {
        gOpponent.worker = std::thread(work, player);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool dropOnPeg(const MoveTarget& target, int32_t player, int32_t peg) {
    return target.drop(target.context, player, peg & 3, peg >> 2);
}

// The first sphere of each side goes on a random peg; x is drawn before y.
ComputerMoveStatus dropOpeningSphere(int32_t player, const MoveTarget& target) {
    const int32_t x = gameRandom() >> 13;
    const int32_t y = gameRandom() >> 13;
    return dropOnPeg(target, player, x + 4 * y) ? ComputerMoveStatus::dropped
                                                : ComputerMoveStatus::thinking;
}

}  // namespace

bool setLevel(int32_t level) {
    if (gOpponent.worker.joinable()) return false;
    if (level == kMasterLevel) {
        // The classic scoring keeps its last level; the master does not read it.
        gOpponent.level = level;
        return true;
    }
    if (level < 0 || level >= kLevelCount) return false;
    gOpponent.level = level;
    gOpponent.depth = kLevelDepth[level];
    return setScoringLevel(level, gOpponent.depth);
}

int32_t computerLevel() { return gOpponent.level; }

bool setMasterBudget(int32_t ms) {
    if (ms < 1 || gOpponent.worker.joinable()) return false;
    gOpponent.masterBudgetMs = ms;
    return true;
}

int32_t masterBudget() { return gOpponent.masterBudgetMs; }

bool setMasterPositionLimit(int64_t positions) {
    if (positions < 0 || gOpponent.worker.joinable()) return false;
    gOpponent.masterPositionLimit = positions;
    return true;
}

// At the master level the depth is that of the deepest iteration its last finished search
// completed: 0 until it has searched once, and after a move it played without searching.
int32_t searchDepth() {
    if (gOpponent.level == kMasterLevel)
        return gOpponent.masterDepth.load(std::memory_order_relaxed);
    return gOpponent.depth;
}

ComputerMoveStatus computerMove(int32_t player, const MoveTarget& target) {
    if (!isPlayer(player) || !target.board || !target.drop) return ComputerMoveStatus::failed;
    if (gOpponent.job != Job::computerMove) cancelThinking();
    const int32_t peg = gOpponent.resultPeg.load(std::memory_order_acquire);
    if (peg == kNoPeg && gOpponent.worker.joinable()) return ComputerMoveStatus::thinking;
    if (peg == kNoPegFound) {
        cancelThinking();
        return ComputerMoveStatus::failed;
    }
    if (peg != kNoPeg) {
        if (!dropOnPeg(target, player, peg)) return ComputerMoveStatus::thinking;
        cancelThinking();
        return ComputerMoveStatus::dropped;
    }
    bool started = false;
    if (gOpponent.level == kMasterLevel) {
        gOpponent.masterBoard = *target.board;
        started = startWorker(masterWorker, player);
    } else {
        if (target.board->moveCount < 2) return dropOpeningSphere(player, target);
        prepareSearchBoard(target.board, player);
        started = startWorker(thinkingWorker, player);
    }
    return started ? ComputerMoveStatus::thinking : ComputerMoveStatus::failed;
}

void cancelThinking() {
    if (gOpponent.worker.joinable()) {
        gOpponent.stop.store(true);
        gOpponent.worker.join();
        gOpponent.stop.store(false);
    }
    gOpponent.resultPeg.store(kNoPeg, std::memory_order_release);
    gOpponent.job = Job::computerMove;
}

namespace {

// Starts a hint's or a verdict's search, its question already in place.
bool startJob(Job job, void (*work)(int32_t), int32_t player) {
    gOpponent.resultPeg.store(kNoPeg, std::memory_order_release);
    gOpponent.job = job;  // before the worker starts: it reads the job
    if (!startWorker(work, player)) gOpponent.job = Job::computerMove;
    return gOpponent.job == job;
}

// kNoPeg while the search goes on; otherwise what it published, its worker joined and the
// module ready for the next search.
int32_t collectResult() {
    const int32_t found = gOpponent.resultPeg.load(std::memory_order_acquire);
    if (found != kNoPeg) cancelThinking();
    return found;
}

}  // namespace

bool startHint(const BoardState* board, int32_t player) {
    if (!board || !isPlayer(player) || gOpponent.worker.joinable()) return false;
    gOpponent.masterBoard = *board;
    return startJob(Job::hint, masterWorker, player);
}

HintStatus pollHint(int32_t* peg) {
    if (gOpponent.job != Job::hint) return HintStatus::none;
    const int32_t found = collectResult();
    if (found == kNoPeg) return HintStatus::thinking;
    if (found == kNoPegFound) return HintStatus::noPeg;
    if (peg) *peg = found;
    return HintStatus::found;
}

bool startMoveAnalysis(const GameRecord& record, int32_t index, const VerdictLimits& limits,
                       bool coldTables) {
    if (index < 0 || index >= record.pegCount || gOpponent.worker.joinable()) return false;
    gOpponent.record = record;
    gOpponent.moveIndex = index;
    gOpponent.verdictLimits = limits;
    gOpponent.coldTables = coldTables;
    return startJob(Job::verdict, verdictWorker, 0);
}

AnalysisStatus pollMoveAnalysis(MoveAnalysis* analysis) {
    if (gOpponent.job != Job::verdict) return AnalysisStatus::none;
    const int32_t found = collectResult();
    if (found == kNoPeg) return AnalysisStatus::thinking;
    if (found == kNoPegFound) return AnalysisStatus::failed;
    if (analysis) *analysis = gOpponent.analysis;
    return AnalysisStatus::found;
}

void waitForThinking() {
    if (gOpponent.worker.joinable()) gOpponent.worker.join();
}

int32_t negamaxSearch(int32_t player, int32_t depth) {
    if (stopRequested()) return 0;
    ++gOpponent.positions;
    const int32_t value = evaluatePosition(player);
    if (value == kDecidedScore || value == -kDecidedScore || depth >= gOpponent.depth) return value;
    const SearchBoard& search = *searchBoard();
    int32_t best = kBelowAnyValue;
    for (int32_t peg = 0; peg < kPegCount; ++peg) {
        const int32_t cell = landingCell(search, peg);
        if (cell < 0) continue;
        playCell(cell, player);
        const int32_t reply = -negamaxSearch(3 - player, depth + 1);
        undoCell(cell);
        if (stopRequested()) return 0;
        if (reply > best) {
            best = reply;
            if (depth == 0) gOpponent.bestPeg = peg;
        }
    }
    return best == kBelowAnyValue ? 0 : best;
}

int64_t searchedPositions() { return gOpponent.positions; }
