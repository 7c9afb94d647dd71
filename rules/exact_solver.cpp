#include "rules/exact_solver.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "rules/board.h"
#include "rules/line_masks.h"

namespace {

using Clock = std::chrono::steady_clock;

// A win by the side to move with its sphere p plies from the searched position scores
// kWin - p; a loss the negative. 0 is a draw, or no end within the horizon.
constexpr int32_t kWin = 1000;
constexpr int32_t kInfinity = kWin + 1;
constexpr int64_t kPollMask = 1023;  // look at the clock and the stop flag every 1024 positions

// 2^23 entries of 16 bytes, four to a cache line: 128 MB, taken from the system on first use
// and only as the search touches it, so a cold start costs no clearing. A probe reads one line.
constexpr int32_t kTableBits = 23;
constexpr uint64_t kTableSize = uint64_t{1} << kTableBits;
constexpr int32_t kBucketSize = 4;
constexpr uint64_t kBucketCount = kTableSize / kBucketSize;
constexpr size_t kCacheLine = 64;
// The table asks for large pages: each probe lands on a random page, and with small ones the
// address translation misses as often as the cache does.
constexpr size_t kLargePage = size_t{2} << 20;
constexpr size_t kTableBytes = kTableSize * 16;
constexpr size_t kTableMapping = kTableBytes + kLargePage;
constexpr uint64_t kFirstLayer = 0xFFFFull;

// Positions with at least this many plies to search look one drop ahead in the table first.
constexpr int32_t kCutByTableReach = 10;

// The horizon of the first, shallow search for a win or a loss.
constexpr int32_t kShortHorizon = 8;

// Cut-off history stays below the weight of one threat made.
constexpr int32_t kMostHistory = 1 << 19;

enum : uint8_t { kExact = 0, kLowerBound = 1, kUpperBound = 2 };

// Four entries share a bucket; a new position replaces the one that cost the least to search.
// The position is filed under its 80-bit code (see Position::code), split in two.
struct TableEntry {
    uint64_t codeLow;
    uint16_t codeHigh;
    int16_t score;  // from the entry's position: its own distances
    int8_t reach;   // plies the search looked ahead from the entry, or more
    uint8_t bound : 2;
    uint8_t side : 1;
    uint8_t peg : 4;
    uint8_t work;  // bits in the number of positions its search visited
    uint8_t generation;
};
static_assert(sizeof(TableEntry) * kTableSize == kTableBytes &&
              kBucketSize * sizeof(TableEntry) == kCacheLine);

// The lines through each cell as masks, and the lines each cell lies on as a 76-bit set.
struct Lines {
    uint64_t through[kCellCount][kMaxLinesPerCell];
    int32_t index[kCellCount][kMaxLinesPerCell];
    int32_t count[kCellCount];
    uint64_t cellLineSet[kCellCount][2];
    // Where a sphere in the cell counts in the position's code: the word, and the value of one
    // step of its peg's field.
    int32_t codeWord[kCellCount];
    uint64_t codeUnit[kCellCount];
};

constexpr int32_t kPegsInFirstCodeWord = 12;
constexpr int32_t kCodeFieldBits = 5;

Lines buildLines() {
    const LineMasks& masks = lineMasks();
    Lines l{};
    for (int32_t cell = 0; cell < kCellCount; ++cell) {
        l.count[cell] = masks.cellLineCount[cell];
        for (int32_t i = 0; i < l.count[cell]; ++i) {
            const int32_t line = masks.cellLines[cell][i];
            l.through[cell][i] = masks.line[line];
            l.index[cell][i] = line;
            l.cellLineSet[cell][line >> 6] |= uint64_t{1} << (line & 63);
        }
        const int32_t peg = cell % kPegCount, height = cell / kPegCount;
        l.codeWord[cell] = peg / kPegsInFirstCodeWord;
        l.codeUnit[cell] = uint64_t{1} << (kCodeFieldBits * (peg % kPegsInFirstCodeWord) + height);
    }
    return l;
}

// Built before the first search (a function-local table would be checked at every use).
const Lines kLines = buildLines();

const Lines& lines() { return kLines; }

// Solved positions. Forgetting them all moves on to a new generation instead of clearing
// hundreds of megabytes; entries of another generation count as empty.
struct Table {
    void* memory = nullptr;         // as mapped from the system, kTableMapping bytes
    TableEntry* entries = nullptr;  // from the first large page boundary in it
    uint8_t generation = 1;
    ~Table() {
        if (memory) munmap(memory, kTableMapping);
    }
};
Table gTable;

// The history of pegs that cut the search off, by side and cell; kept with the table.
int32_t gHistory[2][kCellCount];

uint64_t bit(int32_t cell) { return uint64_t{1} << cell; }

bool hasTwoOrMore(uint64_t cells) { return (cells & (cells - 1)) != 0; }

// The empty cells where a sphere of stones would complete a line.
uint64_t winningCells(uint64_t stones, uint64_t empty) {
    uint64_t cells = 0;
    for (const uint64_t mask : lineMasks().line) {
        const uint64_t open = mask & ~stones;
        if (!hasTwoOrMore(open) && (open & empty)) cells |= open;
    }
    return cells;
}

// The cells a sphere of mine in cell newly threatens: the open fourth cell of each line through
// it that now holds three of mine and none of theirs.
uint64_t threatsThrough(uint64_t mine, uint64_t theirs, int32_t cell) {
    const Lines& l = lines();
    uint64_t cells = 0;
    for (int32_t i = 0; i < l.count[cell]; ++i) {
        const uint64_t mask = l.through[cell][i];
        if (mask & theirs) continue;
        const uint64_t open = mask & ~mine;
        if (open && !hasTwoOrMore(open)) cells |= open;
    }
    return cells;
}

bool completesLine(uint64_t stones, int32_t cell) {
    const Lines& l = lines();
    const uint64_t with = stones | bit(cell);
    for (int32_t i = 0; i < l.count[cell]; ++i)
        if ((with & l.through[cell][i]) == l.through[cell][i]) return true;
    return false;
}

// The position during the search, changed move by move: each side's spheres, the empty cells
// where a sphere would complete a line for it (playable or not), the lines still free of the
// other side's spheres, which it could yet complete, and the lines holding two or more of its
// spheres (76 bits in two words each). A sphere whose colour decides no line (every line
// through it holds both colours without it) is indifferent: spheres only ever join that set.
// The code names the position as the table files it, indifferent spheres as player 1's: a
// 5-bit field per peg, (2^height - 1) plus a bit for each of player 2's spheres on it, pegs
// 0..11 in the first word and 12..15 in the second; kept with each drop.
struct Position {
    uint64_t stones[2];
    uint64_t threats[2];
    uint64_t live[2][2];
    uint64_t crowded[2][2];
    uint64_t indifferent;
    uint64_t code[2];
};

// Whether a sphere in cell decides no line for its side, given the lines still live for that
// side and those holding two or more of its spheres: each line through it is closed to the side
// (holds the other colour) and holds another sphere of the side.
bool decidesNoLine(const uint64_t live[2], const uint64_t crowded[2], int32_t cell) {
    const Lines& l = lines();
    return ((l.cellLineSet[cell][0] & (live[0] | ~crowded[0])) |
            (l.cellLineSet[cell][1] & (live[1] | ~crowded[1]))) == 0;
}

// Files side's sphere in cell as indifferent.
void markOneIndifferent(Position& p, int32_t side, int32_t cell) {
    p.indifferent |= bit(cell);
    if (side == 1) p.code[lines().codeWord[cell]] -= lines().codeUnit[cell];
}

// Adds the spheres among candidates that now decide no line.
void markIndifferent(Position& p, uint64_t candidates) {
    for (uint64_t c = candidates & ~p.indifferent; c; c &= c - 1) {
        const int32_t cell = std::countr_zero(c);
        const int32_t side = (p.stones[0] & bit(cell)) ? 0 : 1;
        if (decidesNoLine(p.live[side], p.crowded[side], cell)) markOneIndifferent(p, side, cell);
    }
}

Position positionFromStones(const uint64_t stones[2]) {
    Position p{};
    p.stones[0] = stones[0];
    p.stones[1] = stones[1];
    const uint64_t empty = ~(stones[0] | stones[1]);
    const LineMasks& masks = lineMasks();
    for (int32_t side = 0; side < 2; ++side) {
        for (uint64_t s = stones[side]; s; s &= s - 1) {
            const int32_t cell = std::countr_zero(s);
            p.code[lines().codeWord[cell]] += uint64_t(1 + side) * lines().codeUnit[cell];
        }
        p.threats[side] = winningCells(stones[side], empty);
        for (int32_t line = 0; line < kLineCount; ++line) {
            const uint64_t lineBit = uint64_t{1} << (line & 63);
            if ((masks.line[line] & stones[1 - side]) == 0) p.live[side][line >> 6] |= lineBit;
            if (hasTwoOrMore(masks.line[line] & stones[side]))
                p.crowded[side][line >> 6] |= lineBit;
        }
    }
    markIndifferent(p, stones[0] | stones[1]);
    return p;
}

// What side's sphere in cell does to the lines through it: those that now hold two of side's
// spheres, those closed to the other side by it, and among them the lines on which spheres
// already there may stop deciding anything (side's second sphere on a line closed to side,
// or side's first against two of the other's).
struct LineChange {
    uint64_t newlyCrowded[2];
    uint64_t newlyClosed[2];
    uint64_t lostMine[2];
    uint64_t lostTheirs[2];
};

LineChange lineChangeOf(const Position& p, int32_t side, int32_t cell) {
    const int32_t other = 1 - side;
    LineChange c{};
    for (int32_t word = 0; word < 2; ++word) {
        const uint64_t through = lines().cellLineSet[cell][word];
        c.newlyCrowded[word] = through & ~p.live[other][word] & ~p.crowded[side][word];
        c.newlyClosed[word] = through & p.live[other][word];
        c.lostMine[word] = c.newlyCrowded[word] & ~p.live[side][word];
        c.lostTheirs[word] = c.newlyClosed[word] & p.crowded[other][word];
    }
    return c;
}

bool onlyNewSphereMayTurnIndifferent(const LineChange& c) {
    return (c.lostMine[0] | c.lostMine[1] | c.lostTheirs[0] | c.lostTheirs[1]) == 0;
}

// After side's sphere in cell: the spheres on lines through it that may have stopped deciding
// any line, with the new sphere itself.
void updateIndifferent(Position& p, int32_t side, int32_t cell, const LineChange& c) {
    const Lines& l = lines();
    const int32_t other = 1 - side;
    if (onlyNewSphereMayTurnIndifferent(c)) {
        if (decidesNoLine(p.live[side], p.crowded[side], cell)) markOneIndifferent(p, side, cell);
        return;
    }
    uint64_t candidates = bit(cell);
    for (int32_t i = 0; i < l.count[cell]; ++i) {
        const int32_t line = l.index[cell][i];
        const uint64_t lineBit = uint64_t{1} << (line & 63);
        if (c.lostMine[line >> 6] & lineBit) candidates |= l.through[cell][i] & p.stones[side];
        if (c.lostTheirs[line >> 6] & lineBit) candidates |= l.through[cell][i] & p.stones[other];
    }
    markIndifferent(p, candidates);
}

// Drops side's sphere into cell, which completes no line.
void playCell(Position& p, int32_t side, int32_t cell) {
    const Lines& l = lines();
    const int32_t other = 1 - side;
    const LineChange change = lineChangeOf(p, side, cell);
    p.stones[side] |= bit(cell);
    p.code[l.codeWord[cell]] += uint64_t(1 + side) * l.codeUnit[cell];
    p.threats[other] &= ~bit(cell);
    p.threats[side] = (p.threats[side] | threatsThrough(p.stones[side], p.stones[other], cell)) &
                      ~(p.stones[0] | p.stones[1]);
    for (int32_t word = 0; word < 2; ++word) {
        p.crowded[side][word] |= change.newlyCrowded[word];
        p.live[other][word] &= ~l.cellLineSet[cell][word];
    }
    updateIndifferent(p, side, cell, change);
}

bool canStillWin(const Position& p, int32_t side) { return (p.live[side][0] | p.live[side][1]); }

// Whether every empty cell of the peg, from cell up, lies only on lines that hold spheres of
// both sides: a sphere there changes nothing but whose turn it is.
bool isDeadPeg(const Position& p, int32_t cell) {
    const Lines& l = lines();
    const uint64_t low = p.live[0][0] | p.live[1][0], high = p.live[0][1] | p.live[1][1];
    for (; cell < kCellCount; cell += kPegCount)
        if ((l.cellLineSet[cell][0] & low) | (l.cellLineSet[cell][1] & high)) return false;
    return true;
}

// The moves without all but one of those on dead pegs: dropping on one dead peg or another
// leaves the same lines and the same number of spare turns, so the futures are the same.
uint64_t withoutRepeatedPasses(const Position& p, uint64_t moves) {
    bool passSeen = false;
    for (uint64_t m = moves; m; m &= m - 1) {
        const int32_t cell = std::countr_zero(m);
        if (!isDeadPeg(p, cell)) continue;
        if (passSeen) moves &= ~bit(cell);
        passSeen = true;
    }
    return moves;
}

uint64_t playableCells(uint64_t filled) {
    // The lowest empty cell of each peg: an empty cell whose cell below is filled, or height 0.
    const uint64_t supported = (filled << kPegCount) | kFirstLayer;
    return supported & ~filled;
}

constexpr uint64_t kOddLayers = 0xFFFF0000FFFF0000ull;  // heights 1 and 3

// Whether some line still open to side lies within its spheres and the given cells.
bool hasLineWithin(const Position& p, int32_t side, uint64_t cells) {
    const LineMasks& masks = lineMasks();
    const uint64_t mine = p.stones[side] | cells;
    for (int32_t word = 0; word < 2; ++word)
        for (uint64_t live = p.live[side][word]; live; live &= live - 1) {
            const uint64_t mask = masks.line[64 * word + std::countr_zero(live)];
            if ((mask & ~mine) == 0) return true;
        }
    return false;
}

// The cells strictly below the given ones on their pegs.
uint64_t cellsBelow(uint64_t cells) {
    return (cells >> kPegCount) | (cells >> 2 * kPegCount) | (cells >> 3 * kPegCount);
}

// Whether side, dropping only on its share of the empty cells while the other side answers
// each sphere right above it, completes a line before the other side does: to fill a line,
// side drops on every cell of its pegs up to the line's top cell there, and each answer right
// above one of those (all but the last drop's) lands on the other side's share below that top.
bool winsAgainstFollowUp(const Position& p, int32_t side, uint64_t share, uint64_t otherShare) {
    const LineMasks& masks = lineMasks();
    const uint64_t mine = p.stones[side] | share;
    for (int32_t word = 0; word < 2; ++word)
        for (uint64_t live = p.live[side][word]; live; live &= live - 1) {
            const uint64_t mask = masks.line[64 * word + std::countr_zero(live)];
            if (mask & ~mine) continue;
            const uint64_t answered = cellsBelow(mask & ~p.stones[side]) & otherShare;
            if (!hasLineWithin(p, 1 - side, answered)) return true;
        }
    return false;
}

// When every peg has an even number of empty cells, the side not to move can answer each
// sphere by one right above it on the same peg, and so take the second and fourth empty cell
// of every peg and leave the side to move the first and third. Then the side to move wins
// only by filling a line within its share before the other side fills one within the answers;
// when it cannot it does not win, and when the other side also has a line within its share,
// the side to move loses by the time the board is full. The best score of the side to move,
// or kInfinity when the pegs are not all even.
int32_t scoreUnderFollowUp(const Position& p, int32_t side, uint64_t playable, int32_t ply,
                           int32_t empty) {
    if (playable & kOddLayers) return kInfinity;
    const uint64_t first = playable | (playable << 2 * kPegCount);
    const uint64_t second = (playable << kPegCount) | (playable << 3 * kPegCount);
    if (winsAgainstFollowUp(p, side, first, second)) return kInfinity;
    return hasLineWithin(p, 1 - side, second) ? -(kWin - (ply + empty)) : 0;
}

// When exactly one peg has an odd number of empty cells, the side to move can drop on it and
// then answer every sphere of the other side right above it, as above: the other side's best
// against that follow-up, seen from the side to move, is a score the side to move can always
// reach. -kInfinity when not exactly one peg is odd or the other side's line spoils it.
int32_t scoreByEvening(const Position& p, int32_t side, uint64_t playable, int32_t ply,
                       int32_t empty) {
    const uint64_t odd = playable & kOddLayers;
    if (!odd || hasTwoOrMore(odd)) return -kInfinity;
    Position next = p;
    playCell(next, side, std::countr_zero(odd));
    const uint64_t nextPlayable = playableCells(next.stones[0] | next.stones[1]);
    return -scoreUnderFollowUp(next, 1 - side, nextPlayable, ply + 1, empty - 1);
}

struct Search {
    Position position;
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

// The position as the table files it: its code in 64 + 16 bits (the code's words hold 60 and
// 20), and the side to move. Positions that differ only in the colours of indifferent spheres
// have the same future and the same key.
struct TableKey {
    uint64_t low;
    uint16_t high;
    int32_t side;
};

TableKey keyOfCode(const uint64_t code[2], int32_t side) {
    constexpr int32_t firstBits = kCodeFieldBits * kPegsInFirstCodeWord;
    return TableKey{code[0] | (code[1] << firstBits), uint16_t(code[1] >> (64 - firstBits)), side};
}

TableKey tableKey(const Position& p, int32_t side) { return keyOfCode(p.code, side); }

// The key of the position after side's sphere in cell, which completes no line. Most drops
// turn no sphere but the new one indifferent, and then the code only gains the new sphere
// (as player 1's when its colour decides nothing); the others are played in full.
TableKey keyAfter(const Position& p, int32_t side, int32_t cell) {
    const LineChange change = lineChangeOf(p, side, cell);
    if (!onlyNewSphereMayTurnIndifferent(change)) {
        Position next = p;
        playCell(next, side, cell);
        return tableKey(next, 1 - side);
    }
    const Lines& l = lines();
    const uint64_t crowded[2] = {p.crowded[side][0] | change.newlyCrowded[0],
                                 p.crowded[side][1] | change.newlyCrowded[1]};
    const uint64_t colour = (side == 1 && !decidesNoLine(p.live[side], crowded, cell)) ? 2 : 1;
    uint64_t code[2] = {p.code[0], p.code[1]};
    code[l.codeWord[cell]] += colour * l.codeUnit[cell];
    return keyOfCode(code, 1 - side);
}

TableEntry* bucketOf(const TableKey& key) {
    uint64_t h = key.low * 0x9E3779B97F4A7C15ull ^
                 (key.high + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= uint64_t(key.side) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    return &gTable.entries[(h & (kBucketCount - 1)) * kBucketSize];
}

bool isLive(const TableEntry& e) { return e.generation == gTable.generation; }

TableEntry* findEntry(TableEntry* bucket, const TableKey& key) {
    for (int32_t i = 0; i < kBucketSize; ++i) {
        TableEntry& e = bucket[i];
        if (e.codeLow == key.low && e.codeHigh == key.high && e.side == key.side && isLive(e))
            return &e;
    }
    return nullptr;
}

// The entry a new position takes: one of another generation, else the one whose search cost
// least.
TableEntry* entryToReplace(TableEntry* bucket) {
    TableEntry* cheapest = &bucket[0];
    for (int32_t i = 0; i < kBucketSize; ++i) {
        if (!isLive(bucket[i])) return &bucket[i];
        if (bucket[i].work < cheapest->work) cheapest = &bucket[i];
    }
    return cheapest;
}

void storeEntry(TableEntry* bucket, const TableKey& key, int32_t score, int32_t ply,
                int32_t remaining, uint8_t bound, int32_t peg, int64_t visited) {
    const uint8_t work = uint8_t(std::bit_width(uint64_t(visited)));
    TableEntry* e = findEntry(bucket, key);
    if (!e) e = entryToReplace(bucket);
    e->codeLow = key.low;
    e->codeHigh = key.high;
    e->generation = gTable.generation;
    e->side = uint8_t(key.side);
    e->score = int16_t(storeScore(score, ply));
    e->reach = int8_t(remaining);
    e->peg = uint8_t(peg);
    e->bound = bound;
    e->work = work;
}

// Pegs to try first: the table's, then those that make threats (a threat right above a
// playable cell forces the reply), then the history of cut-offs. A sphere right under one of
// my own threats lets the other side block it, so it goes last.
int32_t orderMoves(const Position& p, int32_t side, uint64_t moves, uint64_t filled,
                   int32_t tablePeg, int32_t* order) {
    int32_t keys[kPegCount];
    int32_t count = 0;
    const int32_t other = 1 - side;
    for (uint64_t m = moves; m; m &= m - 1) {
        const int32_t cell = std::countr_zero(m);
        const uint64_t made = threatsThrough(p.stones[side] | bit(cell), p.stones[other], cell) &
                              ~filled & ~p.threats[side];
        const uint64_t nextPlayable = playableCells(filled | bit(cell));
        int32_t key = gHistory[side][cell];
        key += (1 << 20) * std::popcount(made);
        if (made & nextPlayable) key += 1 << 24;
        if (cell + kPegCount < kCellCount && (p.threats[side] & bit(cell + kPegCount)))
            key -= 1 << 26;
        if ((cell & 15) == tablePeg) key = INT32_MAX;
        int32_t i = count++;
        for (; i > 0 && keys[i - 1] < key; --i) {
            keys[i] = keys[i - 1];
            order[i] = order[i - 1];
        }
        keys[i] = key;
        order[i] = cell;
    }
    return count;
}

int32_t negamax(Search& s, int32_t side, int32_t ply, int32_t alpha, int32_t beta);

// The score of a move whose position the table already proves at least beta, or -kInfinity:
// looking one drop ahead in the table before searching any move often ends a search that
// would otherwise go deep on its first move before meeting a transposition of another.
// The buckets are all asked for before any is read, so that their cache misses overlap.
int32_t cutByTable(const Position& p, int32_t side, uint64_t moves, int32_t ply, int32_t remaining,
                   int32_t beta) {
    TableKey keys[kPegCount];
    TableEntry* buckets[kPegCount];
    int32_t count = 0;
    for (uint64_t m = moves; m; m &= m - 1, ++count) {
        keys[count] = keyAfter(p, side, std::countr_zero(m));
        buckets[count] = bucketOf(keys[count]);
        __builtin_prefetch(buckets[count]);
    }
    for (int32_t i = 0; i < count; ++i) {
        const TableEntry* entry = findEntry(buckets[i], keys[i]);
        if (!entry || entry->bound == kLowerBound) continue;
        const int32_t replyScore = loadScore(entry->score, ply + 1);
        if (-replyScore >= beta && entryServes(*entry, remaining - 1, replyScore))
            return -replyScore;
    }
    return -kInfinity;
}

int32_t tryCell(Search& s, int32_t side, int32_t cell, int32_t ply, int32_t alpha, int32_t beta) {
    const Position saved = s.position;
    playCell(s.position, side, cell);
    const int32_t score = -negamax(s, 1 - side, ply + 1, -beta, -alpha);
    s.position = saved;
    return score;
}

int32_t negamax(Search& s, int32_t side, int32_t ply, int32_t alpha, int32_t beta) {
    ++s.positions;
    if (shouldAbort(s)) return 0;
    const Position& p = s.position;
    const int32_t other = 1 - side;
    const uint64_t filled = p.stones[0] | p.stones[1];
    const uint64_t playable = playableCells(filled);
    if (playable == 0) return 0;  // a full board: a draw
    if (ply >= s.horizon) return 0;
    if (p.threats[side] & playable) return kWin - (ply + 1);
    const uint64_t theirWins = p.threats[other] & playable;
    if (hasTwoOrMore(theirWins)) return -(kWin - (ply + 2));
    const bool canWin = canStillWin(p, side), canLose = canStillWin(p, other);
    if (!canWin && !canLose) return 0;  // no line can be completed: the board fills up

    // No win next move; at best one two moves on. A side whose lines are all blocked cannot
    // win, and one facing only blocked lines cannot lose.
    const int32_t originalAlpha = alpha;
    const int32_t empty = std::popcount(~filled);
    alpha = std::max(alpha, canLose ? -(kWin - (ply + 2)) : 0);
    beta = std::min(beta, canWin ? kWin - (ply + 3) : 0);
    if (alpha >= beta) return alpha;
    const int32_t followedUp = scoreUnderFollowUp(p, side, playable, ply, empty);
    if (followedUp < 0 && ply + empty > s.horizon)
        beta = std::min(beta, 0);
    else
        beta = std::min(beta, followedUp);
    if (alpha >= beta) return beta;
    const int32_t evened = scoreByEvening(p, side, playable, ply, empty);
    if (evened > 0 && ply + empty > s.horizon)
        alpha = std::max(alpha, 0);
    else
        alpha = std::max(alpha, evened);
    if (alpha >= beta) return alpha;

    // Only the block is worth trying when they threaten; a sphere right under one of their
    // winning cells loses at once.
    const uint64_t moves =
        theirWins ? theirWins & ~(p.threats[other] >> kPegCount)
                  : withoutRepeatedPasses(p, playable & ~(p.threats[other] >> kPegCount));
    if (!moves) return -(kWin - (ply + 2));

    const int32_t remaining = std::min(s.horizon - ply, empty);
    const TableKey key = tableKey(p, side);
    TableEntry* bucket = bucketOf(key);
    int32_t tablePeg = -1;
    if (const TableEntry* entry = findEntry(bucket, key)) {
        const int32_t score = loadScore(entry->score, ply);
        if (entryServes(*entry, remaining, score)) {
            if (entry->bound == kExact) return score;
            if (entry->bound == kLowerBound && score >= beta) return score;
            if (entry->bound == kUpperBound && score <= alpha) return score;
        }
        tablePeg = entry->peg;
    }
    if (remaining >= kCutByTableReach) {
        const int32_t cut = cutByTable(p, side, moves, ply, remaining, beta);
        if (cut >= beta) return cut;
    }

    int32_t order[kPegCount];
    const int32_t count = orderMoves(p, side, moves, filled, tablePeg, order);
    const int64_t positionsBefore = s.positions;
    int32_t best = -kInfinity;
    int32_t bestCell = order[0];
    for (int32_t i = 0; i < count; ++i) {
        const int32_t cell = order[i];
        int32_t score = 0;
        if (i == 0) {
            score = tryCell(s, side, cell, ply, alpha, beta);
        } else {
            score = tryCell(s, side, cell, ply, alpha, alpha + 1);
            if (score > alpha && score < beta && !s.aborted)
                score = tryCell(s, side, cell, ply, alpha, beta);
        }
        if (s.aborted) return 0;
        if (score > best) {
            best = score;
            bestCell = cell;
        }
        alpha = std::max(alpha, score);
        if (alpha >= beta) {
            gHistory[side][cell] =
                std::min(gHistory[side][cell] + remaining * remaining, kMostHistory);
            break;
        }
    }
    const uint8_t bound = best <= originalAlpha ? kUpperBound : best >= beta ? kLowerBound : kExact;
    storeEntry(bucket, key, best, ply, remaining, bound, bestCell & 15,
               s.positions - positionsBefore);
    return best;
}

// The exact score between lower and upper (bounds already proven), by null-window tests that
// start from guess and move to each test's answer: a win found by the first test is usually
// the shortest or close to it, so most tests only confirm it.
int32_t narrowScore(Search& s, int32_t side, int32_t ply, int32_t guess, int32_t lower,
                    int32_t upper) {
    while (lower < upper) {
        const int32_t beta = guess == lower ? guess + 1 : guess;
        const int32_t score = negamax(s, side, ply, beta - 1, beta);
        if (s.aborted) return 0;
        if (score < beta)
            upper = std::min(upper, score);
        else
            lower = std::max(lower, score);
        guess = std::clamp(score, lower, upper);
    }
    return lower;
}

// A won score (a lower bound) or a lost one (an upper bound) when the position ends within a
// few spheres, else 0: a short win found by a shallow search spares the full proof.
int32_t winOrLossWithinShortHorizon(Search& s, int32_t side, int32_t ply) {
    const int32_t fullHorizon = s.horizon;
    const int32_t empty = std::popcount(~(s.position.stones[0] | s.position.stones[1]));
    if (kShortHorizon >= std::min(fullHorizon - ply, empty)) return 0;
    s.horizon = ply + kShortHorizon;
    const int32_t score = negamax(s, side, ply, -1, 1);
    s.horizon = fullHorizon;
    return score;
}

// The exact score of the position with side to move at ply, known to lie between lower and
// upper: first whether it is won, drawn or lost where the bounds leave that open (a window
// around 0 is cheap to prove), then the distance within the known sign.
int32_t solveScoreWithin(Search& s, int32_t side, int32_t ply, int32_t lower, int32_t upper) {
    if (lower <= 0 && upper >= 0 && lower < upper) {
        const int32_t below = lower < 0 ? -1 : 0, above = upper > 0 ? 1 : 0;
        int32_t sign = winOrLossWithinShortHorizon(s, side, ply);
        if (s.aborted) return 0;
        if (sign == 0) sign = negamax(s, side, ply, below, above);
        if (s.aborted) return 0;
        if (sign > below && sign < above) return 0;
        if (sign >= above) lower = std::max(lower, sign);
        if (sign <= below) upper = std::min(upper, sign);
        if (lower > upper) return 0;  // a draw proven at both ends
    }
    return narrowScore(s, side, ply, lower > 0 ? lower : upper, lower, upper);
}

// The exact score of the position with side to move at ply.
int32_t solveScore(Search& s, int32_t side, int32_t ply) {
    return solveScoreWithin(s, side, ply, -(kWin - (ply + 2)), kWin - (ply + 1));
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
    for (const uint64_t mask : lineMasks().line)
        if ((stones[0] & mask) == mask || (stones[1] & mask) == mask) return false;
    return true;
}

// Takes the table's pages from the system before a search needs them. Left to the search, the
// first touches of a large page wait while the system gathers one (over 400 ms in all on a
// machine whose memory is scattered), and a proof's clock, looked at every 1024 positions,
// runs far past its budget. Where the system cannot populate a mapping, a write on every page
// does it; the pages still hold zeros.
void populateTable() {
#ifdef MADV_POPULATE_WRITE
    if (madvise(gTable.entries, kTableBytes, MADV_POPULATE_WRITE) == 0) return;
#endif
    constexpr size_t kSmallPage = 4096;
    volatile uint8_t* bytes = reinterpret_cast<volatile uint8_t*>(gTable.entries);
    for (size_t offset = 0; offset < kTableBytes; offset += kSmallPage) bytes[offset] = 0;
}

bool ensureTable() {
    if (gTable.entries) return true;
    // Mapped pages come zeroed on first touch, so a cold start costs no clearing.
    void* memory =
        mmap(nullptr, kTableMapping, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    gTable.memory = memory;
    const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t aligned = (start + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    gTable.entries = reinterpret_cast<TableEntry*>(aligned);
    // Only a hint: without large pages the table works the same, slower.
    madvise(gTable.entries, kTableBytes, MADV_HUGEPAGE);
    populateTable();
    return true;
}

Search startSearch(const uint64_t stones[2], const SolverLimits& limits,
                   const std::atomic<bool>* stop) {
    Search s{};
    s.position = positionFromStones(stones);
    s.horizon = std::clamp(limits.horizonPlies, 0, kCellCount);
    s.maxPositions = limits.maxPositions;
    s.timed = limits.budgetMs > 0;
    s.deadline = Clock::now() + std::chrono::milliseconds(limits.budgetMs);
    s.stop = stop;
    return s;
}

// The value of a score found with the search's horizon from a position with empty cells. The
// rules that see a double threat look two spheres past the last searched one: an end
// they find beyond the horizon is left unknown, as promised.
SolvedPosition solvedFromScore(int32_t score, bool aborted, int32_t horizon, int32_t empty) {
    if (aborted) return {SolvedValue::unknown, 0};
    const int32_t plies = kWin - (score > 0 ? score : -score);
    if (score != 0 && plies > horizon) return {SolvedValue::unknown, 0};
    if (score > 0) return {SolvedValue::win, plies};
    if (score < 0) return {SolvedValue::loss, plies};
    if (horizon >= empty) return {SolvedValue::draw, empty};
    return {SolvedValue::unknown, 0};
}

bool validArguments(const BoardState* board, int32_t player, uint64_t stones[2]) {
    if (!board || (player != 1 && player != 2)) return false;
    if (!readBoard(*board, stones)) return false;
    return playableCells(stones[0] | stones[1]) != 0 && ensureTable();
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
    const int32_t score = solveScore(s, player - 1, 0);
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
    // The position's own value first: no move does better, which bounds every move's search
    // (most only have to show that they keep the value or lose it), and the table it leaves
    // answers much of theirs.
    const int32_t best = solveScore(s, side, 0);
    int32_t count = 0;
    for (uint64_t m = playableCells(filled); m; m &= m - 1) {
        const int32_t cell = std::countr_zero(m);
        SolvedMove& move = moves[count++];
        move.peg = cell & 15;
        if (completesLine(stones[side], cell)) {
            move.result = {SolvedValue::win, 1};
            continue;
        }
        const Position root = s.position;
        playCell(s.position, side, cell);
        const int32_t score = s.aborted ? 0 : -solveScoreWithin(s, 1 - side, 1, -best, kWin - 2);
        s.position = root;
        if (s.aborted) {
            if (stop && stop->load()) {
                if (stats) *stats = SolverStats{s.positions, secondsSince(start)};
                return -1;
            }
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

bool solverPrepareMemory() { return ensureTable(); }

void solverClearMemory() {
    if (++gTable.generation == 0) {
        // Entries of the generation that comes round again would count as live.
        if (gTable.entries) std::memset(gTable.entries, 0, kTableBytes);
        gTable.generation = 1;
    }
    for (auto& side : gHistory)
        for (int32_t& value : side) value = 0;
}
