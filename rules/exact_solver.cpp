#include "rules/exact_solver.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <vector>

#include "rules/board.h"

namespace {

using Clock = std::chrono::steady_clock;

// A win by the side to move with its sphere p plies from the searched position scores
// kWin - p; a loss the negative. 0 is a draw, or no end within the horizon.
constexpr int32_t kWin = 1000;
constexpr int32_t kInfinity = kWin + 1;
constexpr int64_t kPollMask = 1023;  // look at the clock and the stop flag every 1024 positions

constexpr int32_t kTableBits = 20;
constexpr uint64_t kTableSize = uint64_t{1} << kTableBits;

enum : uint8_t { kExact = 0, kLowerBound = 1, kUpperBound = 2 };

struct TableEntry {
    uint64_t stones[2];
    int16_t score;  // from the entry's position: its own distances
    int8_t reach;   // plies the search looked ahead from the entry, or more
    uint8_t bound;
    int8_t side;
    int8_t peg;
};

struct Lines {
    uint64_t mask[kLineCount];
    uint64_t through[kCellCount][kMaxLinesPerCell];
    int32_t count[kCellCount];
};

Lines buildLines() {
    buildLineTable();
    Lines l{};
    const SearchBoard* board = searchBoard();
    for (int32_t line = 0; line < kLineCount; ++line) {
        const WinLine& w = board->lines[line];
        for (int32_t k = 0; k < 4; ++k) l.mask[line] |= uint64_t{1} << (w.first + k * w.step);
    }
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        for (int32_t i = 0; i < board->cellLineCount[cell]; ++i)
            l.through[cell][l.count[cell]++] = l.mask[board->cellLines[cell][i]];
    return l;
}

const Lines& lines() {
    static const Lines table = buildLines();
    return table;
}

std::vector<TableEntry> gTable;

uint64_t bit(int32_t cell) { return uint64_t{1} << cell; }

bool completesLine(uint64_t stones, int32_t cell) {
    const Lines& l = lines();
    const uint64_t with = stones | bit(cell);
    for (int32_t i = 0; i < l.count[cell]; ++i)
        if ((with & l.through[cell][i]) == l.through[cell][i]) return true;
    return false;
}

// The empty cells where a sphere of stones would complete a line.
uint64_t winningCells(uint64_t stones, uint64_t empty) {
    uint64_t cells = 0;
    const Lines& l = lines();
    for (const uint64_t mask : l.mask) {
        const uint64_t open = mask & ~stones;
        if ((open & (open - 1)) == 0 && (open & empty)) cells |= open;
    }
    return cells;
}

uint64_t tableIndex(uint64_t a, uint64_t b, int32_t side) {
    uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= uint64_t(side) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    return h & (kTableSize - 1);
}

struct Search {
    uint64_t stones[2];
    int32_t horizon;
    int64_t maxPositions;
    Clock::time_point deadline;
    bool timed;
    const std::atomic<bool>* stop;
    int64_t positions = 0;
    bool aborted = false;
};

bool shouldAbort(Search& s) {
    if (s.aborted) return true;
    if (s.maxPositions > 0 && s.positions >= s.maxPositions) s.aborted = true;
    if ((s.positions & kPollMask) == 0) {
        if (s.stop && s.stop->load(std::memory_order_relaxed)) s.aborted = true;
        if (s.timed && Clock::now() >= s.deadline) s.aborted = true;
    }
    return s.aborted;
}

uint64_t playableCells(uint64_t filled) {
    // The lowest empty cell of each peg: an empty cell whose cell below is filled, or height 0.
    const uint64_t supported = (filled << kPegCount) | 0xFFFFull;
    return supported & ~filled;
}

int32_t storeScore(int32_t score, int32_t ply) {
    if (score > 0) return score + ply;
    if (score < 0) return score - ply;
    return 0;
}

int32_t loadScore(int32_t score, int32_t ply) {
    if (score > 0) return score - ply;
    if (score < 0) return score + ply;
    return 0;
}

// Whether an entry that looked reach plies ahead answers a search that may look ahead
// remaining plies: always when it looked as far; otherwise only for a proven win (a lower bound
// or exact) or a proven loss (an upper bound or exact), which no deeper look changes.
bool entryServes(const TableEntry& e, int32_t remaining, int32_t score) {
    if (e.reach >= remaining) return true;
    if (score > 0 && e.bound != kUpperBound) return true;
    if (score < 0 && e.bound != kLowerBound) return true;
    return false;
}

int32_t negamax(Search& s, int32_t side, int32_t ply, int32_t alpha, int32_t beta) {
    ++s.positions;
    if (shouldAbort(s)) return 0;
    const uint64_t mine = s.stones[side], theirs = s.stones[1 - side];
    const uint64_t filled = mine | theirs;
    const uint64_t playable = playableCells(filled);
    if (playable == 0) return 0;  // a full board: a draw
    if (ply >= s.horizon) return 0;
    if (winningCells(mine, playable)) return kWin - (ply + 1);
    const uint64_t threats = winningCells(theirs, playable);
    if (threats & (threats - 1)) return -(kWin - (ply + 2));

    // No win next move; at best one two moves on.
    const int32_t originalAlpha = alpha;
    alpha = std::max(alpha, -(kWin - (ply + 2)));
    beta = std::min(beta, kWin - (ply + 3));
    if (alpha >= beta) return alpha;

    const int32_t remaining = std::min(s.horizon - ply, std::popcount(~filled));
    TableEntry& entry = gTable[tableIndex(mine, theirs, side)];
    const bool known =
        entry.stones[0] == s.stones[0] && entry.stones[1] == s.stones[1] && entry.side == side;
    int32_t tableMove = -1;
    if (known) {
        const int32_t score = loadScore(entry.score, ply);
        if (entryServes(entry, remaining, score)) {
            if (entry.bound == kExact) return score;
            if (entry.bound == kLowerBound && score >= beta) return score;
            if (entry.bound == kUpperBound && score <= alpha) return score;
        }
        tableMove = entry.peg;
    }

    const uint64_t moves = threats ? threats : playable;
    const uint64_t theirWins = winningCells(theirs, ~filled);
    int32_t order[kPegCount];
    int32_t keys[kPegCount];
    int32_t count = 0;
    for (uint64_t m = moves; m; m &= m - 1) {
        const int32_t cell = std::countr_zero(m);
        int32_t key = 0;
        if ((cell & 15) == tableMove) key += 1000;
        if (cell + kPegCount < kCellCount && (theirWins & bit(cell + kPegCount))) key -= 500;
        key += std::popcount(winningCells(mine | bit(cell), ~(filled | bit(cell))));
        order[count] = cell;
        keys[count++] = key;
    }
    for (int32_t i = 1; i < count; ++i)
        for (int32_t j = i; j > 0 && keys[j] > keys[j - 1]; --j) {
            std::swap(keys[j], keys[j - 1]);
            std::swap(order[j], order[j - 1]);
        }

    int32_t best = -kInfinity;
    int32_t bestPeg = -1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t cell = order[i];
        s.stones[side] |= bit(cell);
        const int32_t score = -negamax(s, 1 - side, ply + 1, -beta, -alpha);
        s.stones[side] &= ~bit(cell);
        if (s.aborted) return 0;
        if (score > best) {
            best = score;
            bestPeg = cell & 15;
        }
        alpha = std::max(alpha, score);
        if (alpha >= beta) break;
    }

    entry.stones[0] = s.stones[0];
    entry.stones[1] = s.stones[1];
    entry.side = int8_t(side);
    entry.score = int16_t(storeScore(best, ply));
    entry.reach = int8_t(remaining);
    entry.peg = int8_t(bestPeg);
    entry.bound = best <= originalAlpha ? kUpperBound : best >= beta ? kLowerBound : kExact;
    return best;
}

// The board's spheres as two cell sets (player 1's, player 2's); false when a line is
// already complete.
bool readBoard(const BoardState& board, uint64_t stones[2]) {
    stones[0] = stones[1] = 0;
    for (int32_t h = 0; h < kBoardSize; ++h)
        for (int32_t y = 0; y < kBoardSize; ++y)
            for (int32_t x = 0; x < kBoardSize; ++x) {
                const int32_t owner = board.occupancy[x][y][h];
                if (owner == 1 || owner == 2) stones[owner - 1] |= bit(16 * h + 4 * y + x);
            }
    const Lines& l = lines();
    for (const uint64_t mask : l.mask)
        if ((stones[0] & mask) == mask || (stones[1] & mask) == mask) return false;
    return true;
}

Search startSearch(const uint64_t stones[2], const SolverLimits& limits,
                   const std::atomic<bool>* stop) {
    if (gTable.empty()) gTable.assign(kTableSize, TableEntry{{~0ull, ~0ull}, 0, 0, 0, 0, 0});
    Search s{};
    s.stones[0] = stones[0];
    s.stones[1] = stones[1];
    s.horizon = std::clamp(limits.horizonPlies, 0, kCellCount);
    s.maxPositions = limits.maxPositions;
    s.timed = limits.budgetMs > 0;
    s.deadline = Clock::now() + std::chrono::milliseconds(limits.budgetMs);
    s.stop = stop;
    return s;
}

// The value of a score found with the search's horizon from a position with empty cells.
SolvedPosition solvedFromScore(int32_t score, bool aborted, int32_t horizon, int32_t empty) {
    if (aborted) return {SolvedValue::unknown, 0};
    if (score > 0) return {SolvedValue::win, kWin - score};
    if (score < 0) return {SolvedValue::loss, kWin + score};
    if (horizon >= empty) return {SolvedValue::draw, empty};
    return {SolvedValue::unknown, 0};
}

bool validArguments(const BoardState* board, int32_t player, uint64_t stones[2]) {
    if (!board || (player != 1 && player != 2)) return false;
    if (!readBoard(*board, stones)) return false;
    return playableCells(stones[0] | stones[1]) != 0;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

bool solvePosition(const BoardState* board, int32_t player, const SolverLimits& limits,
                   const std::atomic<bool>* stop, SolvedPosition* result, SolverStats* stats) {
    const Clock::time_point start = Clock::now();
    uint64_t stones[2];
    if (!result || !validArguments(board, player, stones)) return false;
    Search s = startSearch(stones, limits, stop);
    const int32_t score = negamax(s, player - 1, 0, -kInfinity, kInfinity);
    const int32_t empty = std::popcount(~(stones[0] | stones[1]));
    *result = solvedFromScore(score, s.aborted, s.horizon, empty);
    if (stats) *stats = SolverStats{s.positions, secondsSince(start)};
    return true;
}

int32_t solveEveryMove(const BoardState* board, int32_t player, const SolverLimits& limits,
                       const std::atomic<bool>* stop, SolvedMove moves[16], SolverStats* stats) {
    const Clock::time_point start = Clock::now();
    uint64_t stones[2];
    if (!moves || !validArguments(board, player, stones)) return 0;
    Search s = startSearch(stones, limits, stop);
    const int32_t side = player - 1;
    const uint64_t filled = stones[0] | stones[1];
    int32_t count = 0;
    for (uint64_t m = playableCells(filled); m; m &= m - 1) {
        const int32_t cell = std::countr_zero(m);
        SolvedMove& move = moves[count++];
        move.peg = cell & 15;
        if (completesLine(stones[side], cell)) {
            move.result = {SolvedValue::win, 1};
            continue;
        }
        s.stones[side] |= bit(cell);
        const int32_t score = -negamax(s, 1 - side, 1, -kInfinity, kInfinity);
        s.stones[side] &= ~bit(cell);
        if (s.aborted) {
            if (stop && stop->load()) return -1;
            move.result = {SolvedValue::unknown, 0};
            continue;
        }
        move.result = solvedFromScore(score, false, s.horizon, std::popcount(~filled));
    }
    std::sort(moves, moves + count,
              [](const SolvedMove& a, const SolvedMove& b) { return a.peg < b.peg; });
    if (stats) *stats = SolverStats{s.positions, secondsSince(start)};
    return count;
}

namespace {

// Higher is better for the side that plays the move.
int32_t moveRank(const SolvedPosition& p) {
    switch (p.value) {
        case SolvedValue::win: return 3 * kWin - p.plies;
        case SolvedValue::draw: return 2 * kWin;
        case SolvedValue::unknown: return kWin;
        case SolvedValue::loss: return p.plies;
    }
    return 0;
}

}  // namespace

int32_t bestSolvedMove(const SolvedMove* moves, int32_t count) {
    int32_t best = -1;
    for (int32_t i = 0; i < count; ++i)
        if (best < 0 || moveRank(moves[i].result) > moveRank(moves[best].result) ||
            (moveRank(moves[i].result) == moveRank(moves[best].result) &&
             moves[i].peg < moves[best].peg))
            best = i;
    return best < 0 ? -1 : moves[best].peg;
}

void solverClearMemory() { gTable.clear(); }
