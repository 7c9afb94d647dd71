#include "rules/move_verdicts.h"

#include <algorithm>

#include "rules/master_search.h"
#include "rules/threats.h"

namespace {

// The searches of one move share its limits: the position before, the position after the
// master's peg and the one after the peg played.
constexpr int32_t kSearchesPerMove = 3;
// Master scores this close to a win are wins its search found.
constexpr int32_t kFoundWinMargin = 64;

constexpr const char* kVerdictNames[] = {"best", "good", "inaccurate", "mistake", "blunder"};
static_assert(std::size(kVerdictNames) == static_cast<size_t>(MoveVerdict::blunder) + 1);

struct Search {
    MasterLimits limits;
    const std::atomic<bool>* stop;
    int64_t positions;
};

VerdictValue winIn(int32_t plies, bool exact) {
    return VerdictValue{VerdictValueKind::win, plies, kMasterWinScore - plies, exact};
}
VerdictValue lossIn(int32_t plies, bool exact) {
    return VerdictValue{VerdictValueKind::loss, plies, -(kMasterWinScore - plies), exact};
}
VerdictValue drawn(bool exact) { return VerdictValue{VerdictValueKind::draw, 0, 0, exact}; }

// The same position seen by the other side.
VerdictValue otherSide(const VerdictValue& value) {
    switch (value.kind) {
        case VerdictValueKind::win: return lossIn(value.plies, value.exact);
        case VerdictValueKind::loss: return winIn(value.plies, value.exact);
        case VerdictValueKind::draw: return value;
        case VerdictValueKind::open: break;
    }
    return VerdictValue{VerdictValueKind::open, 0, -value.score, false};
}

// A value one sphere further from the end: that of the position before a drop into it.
VerdictValue oneSphereEarlier(VerdictValue value) {
    if (value.kind == VerdictValueKind::win) return winIn(value.plies + 1, value.exact);
    if (value.kind == VerdictValueKind::loss) return lossIn(value.plies + 1, value.exact);
    return value;
}

VerdictValue fromMasterStats(const MasterStats& stats) {
    const int32_t score = stats.score;
    if (score >= kMasterWinScore - kFoundWinMargin)
        return winIn(kMasterWinScore - score, stats.proven);
    if (score <= -(kMasterWinScore - kFoundWinMargin))
        return lossIn(kMasterWinScore + score, stats.proven);
    if (stats.proven) return drawn(true);
    return VerdictValue{VerdictValueKind::open, 0, score, false};
}

bool drop(BoardState* board, int32_t player, int32_t peg) {
    return peg >= 0 && peg < kPegCount && dropSphere(board, player, peg & 3, peg >> 2, nullptr);
}

// Pegs where player completes a line at once, one bit a peg.
uint32_t winningPegs(const BoardState& board, int32_t player) {
    ThreatMap threats;
    findThreats(&board, &threats);
    uint32_t pegs = 0;
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        if (threats.nextFree[cell] && (threats.players[cell] >> (player - 1) & 1))
            pegs |= 1u << (cell & 15);
    return pegs;
}

// True when the other side can complete a line at once after player's drop on peg.
bool letsTheOtherSideWin(const BoardState& board, int32_t player, int32_t peg) {
    BoardState after = board;
    return drop(&after, player, peg) && findWins(&after) == 0 &&
           winningPegs(after, 3 - player) != 0;
}

bool someDropHoldsOff(const BoardState& board, int32_t player) {
    for (int32_t peg = 0; peg < kPegCount; ++peg)
        if (!isPegFull(&board, peg & 3, peg >> 2) && !letsTheOtherSideWin(board, player, peg))
            return true;
    return false;
}

bool valueToMove(const BoardState& board, int32_t player, Search* search, VerdictValue* value,
                 int32_t* bestPeg);

// The value for player of the position after its drop on peg (a legal drop).
bool valueAfterDrop(const BoardState& board, int32_t player, int32_t peg, Search* search,
                    VerdictValue* value) {
    BoardState after = board;
    drop(&after, player, peg);
    if (findWins(&after) != 0) {
        *value = winIn(0, true);
        return true;
    }
    if (isBoardFull(&after)) {
        *value = drawn(true);
        return true;
    }
    VerdictValue theirs{};
    int32_t theirPeg = 0;
    if (!valueToMove(after, 3 - player, search, &theirs, &theirPeg)) return false;
    *value = otherSide(theirs);
    return true;
}

// The value of the position for player, the side to move, and the master's peg. A peg the
// master plays without searching (a win, a forced block, the last free peg) is followed to the
// next position that needs a search, since the master gives no score for it.
bool valueToMove(const BoardState& board, int32_t player, Search* search, VerdictValue* value,
                 int32_t* bestPeg) {
    MasterStats stats{};
    if (!masterChoosePeg(&board, player, search->limits, search->stop, bestPeg, &stats))
        return false;
    search->positions += stats.positions + stats.solverPositions;
    if (!stats.answeredAtOnce) {
        *value = fromMasterStats(stats);
        return true;
    }
    VerdictValue after{};
    if (!valueAfterDrop(board, player, *bestPeg, search, &after)) return false;
    *value = oneSphereEarlier(after);
    return true;
}

int32_t classOf(const VerdictValue& value) {
    if (value.kind == VerdictValueKind::win) return 2;
    return value.kind == VerdictValueKind::loss ? 0 : 1;
}

// The verdict once the cheap blunders are ruled out. expected is the value after the master's
// peg, seen like after.
MoveVerdict judge(const VerdictValue& before, const VerdictValue& expected,
                  const VerdictValue& after) {
    const bool noWorse = after.score >= expected.score;
    if (before.kind == VerdictValueKind::loss) {
        if (noWorse) return MoveVerdict::best;
        return after.kind == VerdictValueKind::loss ? MoveVerdict::inaccurate : MoveVerdict::good;
    }
    if (classOf(after) < classOf(before)) return MoveVerdict::mistake;
    if (noWorse) return MoveVerdict::best;
    if (after.kind == VerdictValueKind::win) return MoveVerdict::good;
    return expected.score - after.score <= kVerdictInaccurateDrop ? MoveVerdict::good
                                                                  : MoveVerdict::inaccurate;
}

bool isLegalMove(const BoardState* board, int32_t player, int32_t peg) {
    if (!board || (player != 1 && player != 2) || peg < 0 || peg >= kPegCount) return false;
    if (isBoardFull(board) || (board->moveCount > 0 && findWins(board) != 0)) return false;
    return !isPegFull(board, peg & 3, peg >> 2);
}

MasterLimits searchLimits(const VerdictLimits& limits) {
    MasterLimits share;
    // A verdict weighs the master's own values; the book gives a peg and no value.
    share.useBook = false;
    share.budgetMs = limits.budgetMs / kSearchesPerMove;
    if (limits.budgetMs > 0) share.budgetMs = std::max(1, share.budgetMs);
    share.maxPositions =
        limits.maxPositions > 0 ? std::max<int64_t>(1, limits.maxPositions / kSearchesPerMove) : 0;
    return share;
}

// The value after the master's peg, seen like the value after the move played: one sphere
// later than a decided value before the move; otherwise the master's peg is searched after its
// drop like the one played, so that the two scores compare fairly.
bool expectedAfter(const BoardState& board, int32_t player, int32_t bestPeg,
                   const VerdictValue& before, Search* search, VerdictValue* expected) {
    if (before.kind == VerdictValueKind::win)
        *expected = winIn(before.plies - 1, before.exact);
    else if (before.kind == VerdictValueKind::loss)
        *expected = lossIn(before.plies - 1, before.exact);
    else if (before.kind == VerdictValueKind::draw)
        *expected = before;
    else
        return valueAfterDrop(board, player, bestPeg, search, expected);
    return true;
}

// The values and the verdict of a legal move in a game still going on.
bool analyse(const BoardState& board, int32_t player, int32_t peg, Search* search,
             MoveAnalysis* out) {
    VerdictValue before{};
    int32_t bestPeg = 0;
    if (!valueToMove(board, player, search, &before, &bestPeg)) return false;
    VerdictValue after{};
    if (!valueAfterDrop(board, player, peg, search, &after)) return false;
    VerdictValue expected = after;
    if (peg != bestPeg && !expectedAfter(board, player, bestPeg, before, search, &expected))
        return false;
    if (before.kind == VerdictValueKind::open) {
        // Without a proof the position is worth its better peg, and no more is certain.
        before = oneSphereEarlier(expected.score >= after.score ? expected : after);
        before.exact = false;
    }
    out->bestPeg = bestPeg;
    out->before = before;
    out->after = after;
    out->exact = before.exact && after.exact;
    const uint32_t wins = winningPegs(board, player);
    if (wins != 0)
        out->verdict = (wins >> peg & 1) ? MoveVerdict::best : MoveVerdict::blunder;
    else if (peg == bestPeg)
        out->verdict = MoveVerdict::best;
    else if (before.kind != VerdictValueKind::loss && letsTheOtherSideWin(board, player, peg) &&
             someDropHoldsOff(board, player))
        out->verdict = MoveVerdict::blunder;
    else
        out->verdict = judge(before, expected, after);
    return true;
}

}  // namespace

const char* moveVerdictName(MoveVerdict verdict) {
    const auto index = static_cast<size_t>(verdict);
    return index < std::size(kVerdictNames) ? kVerdictNames[index] : nullptr;
}

VerdictTally tallyVerdicts(const MoveAnalysis* analyses, int32_t count) {
    VerdictTally tally{};
    for (int32_t i = 0; analyses && i < count; ++i) {
        const int32_t side = analyses[i].player == 2 ? 1 : 0;
        if (analyses[i].verdict == MoveVerdict::mistake) ++tally.mistakes[side];
        if (analyses[i].verdict == MoveVerdict::blunder) ++tally.blunders[side];
    }
    return tally;
}

bool analyseMove(const BoardState* board, int32_t player, int32_t peg, const VerdictLimits& limits,
                 const std::atomic<bool>* stop, MoveAnalysis* analysis) {
    if (!analysis || !isLegalMove(board, player, peg)) return false;
    if (limits.budgetMs < 0 || limits.maxPositions < 0 ||
        (limits.budgetMs == 0 && limits.maxPositions == 0))
        return false;
    Search search{searchLimits(limits), stop, 0};
    MoveAnalysis out{};
    out.player = player;
    out.peg = peg;
    if (!analyse(*board, player, peg, &search, &out)) return false;
    out.positions = search.positions;
    *analysis = out;
    return true;
}

bool analyseRecordedMove(const GameRecord& record, int32_t index, const VerdictLimits& limits,
                         const std::atomic<bool>* stop, MoveAnalysis* analysis) {
    if (index < 0 || index >= record.pegCount || record.pegCount > kCellCount) return false;
    BoardState board;
    if (!replayGameRecordTo(record, index, &board)) return false;
    const int32_t player = index % 2 == 0 ? record.firstPlayer : 3 - record.firstPlayer;
    return analyseMove(&board, player, record.pegs[index], limits, stop, analysis);
}

int32_t analyseRecordedGame(const GameRecord& record, const VerdictLimits& limits,
                            const std::atomic<bool>* stop, MoveAnalysis analyses[kCellCount]) {
    if (!analyses || record.pegCount < 0 || record.pegCount > kCellCount) return -1;
    masterClearMemory();
    for (int32_t index = 0; index < record.pegCount; ++index)
        if (!analyseRecordedMove(record, index, limits, stop, &analyses[index])) return -1;
    return record.pegCount;
}
