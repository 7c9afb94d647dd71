#include "rules/master_search.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <iterator>

#include "rules/board.h"
#include "rules/exact_solver.h"
#include "rules/line_masks.h"
#include "rules/master_book.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kWin = kMasterWinScore;
// Scores this close to kWin are wins or losses found by the search (one ply per point).
constexpr int32_t kProvenMargin = 128;
constexpr int32_t kInfinity = kWin + 1;
constexpr int32_t kMaxPly = kCellCount + 1;
constexpr int32_t kNoMove = -1;

// Points for a line only one side holds spheres on, by their number; a line of three gets its
// value through the threat it makes.
constexpr int32_t kLineValue[5] = {0, 1, 6, 16, 0};
// A threat is a line of three whose fourth cell is empty. Pegs fill up in pairs once the
// quiet moves run out, so the side that began gets the first and third heights and the other
// side the second and fourth; the lowest threat on a peg is the one that will be played out.
constexpr int32_t kThreat = 10;
constexpr int32_t kLowestOnGoodHeight = 60;
constexpr int32_t kLowestOnOtherHeight = 20;
// Two threats of one side on the same peg, one right above the other: blocking the lower one
// hands over the upper one.
constexpr int32_t kStackedThreats = 100;
// A threat a side can still make: an empty cell of a line that holds two of its spheres and
// none of the other's (the line's other empty cell makes it). In the end game, long before the
// board fills, the threats to come decide its filling as much as those already made, and like
// those they count for more on the side's own heights. They are counted from this many empty
// cells on: earlier, the valuation without them plays the opening book's lines and the middle
// game better against the classic levels.
constexpr int32_t kChanceOnGoodHeight = 10;
constexpr int32_t kChanceOnOtherHeight = 3;
constexpr int32_t kMostEmptyCellsToCountChances = 34;
// The side that wins the filling of the board (see fillingOutcome) is usually the side that
// wins the game, whatever the other terms say.
constexpr int32_t kFillingWin = 600;
// Cells of the layers the side that began a game favours (heights 0 and 2).
constexpr uint64_t kBeginnerLayers = 0x0000FFFF0000FFFFull;

// The search stops at this part of the budget, leaving the rest for the clock's late look and
// the thread's hand-over. An iteration cut short still counts: it searched the last
// iteration's best peg first and replaces it only by a peg proven better.
constexpr double kSearchShare = 0.9;
// With a position limit, no new iteration starts past this part of it.
constexpr double kDeepenShare = 0.6;
constexpr int64_t kClockPollMask = 1023;  // look at the clock and the stop flag every 1024 nodes

// With this many empty cells or fewer the exact solver tries to prove every peg first, with
// this share of the budget (its time, or its positions); the search gets what is left.
constexpr int32_t kMostEmptyCellsToProve = 34;
constexpr double kSolverShare = 0.5;
// A solver's position costs about this many of the search's, measured on the same machine: a
// position limit is shared in what the positions cost, so that a limited move takes about as
// long with the solver as without it.
constexpr int64_t kSolverPositionCost = 4;
// The solver looks for short ends first: a pass that sees every peg to a horizon finds the
// fastest win within it, and proves short losses, long before the full board is searched.
constexpr int32_t kProofHorizons[] = {8, 16, kCellCount};

// Move ordering: a threat made counts for more than any history of cut-offs.
constexpr int32_t kMostHistory = 1 << 20;
constexpr int32_t kThreatOrderWeight = kMostHistory * 8;

constexpr int32_t kTableBits = 20;
constexpr int32_t kShallowestTableDepth = 2;
// Up to this many spheres the table files a position under the key of its canonical image.
constexpr int32_t kSymmetricSpheres = 16;
constexpr uint64_t kOtherBeginnerKey = 0x9D39247E33776D41ull;
constexpr uint64_t kTableSize = uint64_t{1} << kTableBits;

enum : uint8_t { kExact = 0, kLowerBound = 1, kUpperBound = 2 };

struct TableEntry {
    uint64_t key;
    int32_t score;
    int8_t depth;
    uint8_t bound;
    int8_t peg;  // best peg as seen in the key's canonical image, or -1
    uint8_t generation;
};
static_assert(sizeof(TableEntry) == 16);

// Fixed tables derived from the board's geometry, built on first use.
struct Geometry {
    uint64_t lineMask[kLineCount];
    int32_t cellLineCount[kCellCount];
    int32_t cellLines[kCellCount][kMaxLinesPerCell];
    uint64_t zobrist[2][kCellCount];
    int32_t cellImage[kBoardSymmetryCount][kCellCount];
    int32_t pegImage[kBoardSymmetryCount][kPegCount];
    int32_t pegInverse[kBoardSymmetryCount][kPegCount];
    int32_t centrality[kCellCount];  // lines through the cell: 4 or 7
};

// Symmetry s: mirror x first when s >= 4, then turn the square s % 4 quarter turns.
int32_t imageOfPeg(int32_t peg, int32_t s) {
    int32_t x = peg & 3, y = peg >> 2;
    if (s >= 4) x = 3 - x;
    for (int32_t turn = 0; turn < s % 4; ++turn) {
        const int32_t turnedX = 3 - y;
        y = x;
        x = turnedX;
    }
    return x + 4 * y;
}

uint64_t splitMix(uint64_t* state) {
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Geometry buildGeometry() {
    Geometry g{};
    const LineMasks& lines = lineMasks();
    std::copy(std::begin(lines.line), std::end(lines.line), g.lineMask);
    std::copy(std::begin(lines.cellLineCount), std::end(lines.cellLineCount), g.cellLineCount);
    std::copy(&lines.cellLines[0][0], &lines.cellLines[0][0] + kCellCount * kMaxLinesPerCell,
              &g.cellLines[0][0]);
    uint64_t seed = 0x4F52424Cull;
    for (auto& side : g.zobrist)
        for (uint64_t& key : side) key = splitMix(&seed);
    for (int32_t s = 0; s < kBoardSymmetryCount; ++s) {
        for (int32_t peg = 0; peg < kPegCount; ++peg) {
            g.pegImage[s][peg] = imageOfPeg(peg, s);
            g.pegInverse[s][g.pegImage[s][peg]] = peg;
        }
        for (int32_t cell = 0; cell < kCellCount; ++cell)
            g.cellImage[s][cell] = (cell & ~15) | g.pegImage[s][cell & 15];
    }
    for (int32_t cell = 0; cell < kCellCount; ++cell) g.centrality[cell] = g.cellLineCount[cell];
    return g;
}

// Built before main; nothing reads it during static initialisation.
const Geometry gGeometry = buildGeometry();

const Geometry& geometry() { return gGeometry; }

uint64_t bit(int32_t cell) { return uint64_t{1} << cell; }

bool hasTwoOrMore(uint64_t cells) { return (cells & (cells - 1)) != 0; }

// Threat sets are small: counting them bit by bit beats a library call on machines without a
// population-count instruction.
int32_t countCells(uint64_t cells) {
    int32_t count = 0;
    for (; cells; cells &= cells - 1) ++count;
    return count;
}

// The position during the search, kept up to date move by move: spheres, the cells where a
// sphere lands next, sphere counts per line, every side's threat cells (with the number of
// lines making each) and the line points, and one Zobrist key per symmetry image.
struct Position {
    uint64_t stones[2];
    uint64_t playable;
    uint64_t threats[2];
    uint8_t threatLines[2][kCellCount];
    // Lines through an empty cell on which a side holds two spheres and the other none: the
    // threats that side makes by playing there.
    uint8_t threatMakers[2][kCellCount];
    uint64_t threatChances[2];  // the cells where threatMakers is not 0
    uint8_t lineCount[kLineCount][2];
    int32_t linePoints;  // for player 1
    int32_t stoneCount;
    int32_t beginner;    // the side (0 or 1) that moves when an even number of spheres is down
    bool countsChances;  // the search began in the end game: the threats to come count
    uint64_t keys[kBoardSymmetryCount];
};

uint64_t occupied(const Position& p) { return p.stones[0] | p.stones[1]; }

int32_t sideToMove(const Position& p) { return (p.stoneCount & 1) ^ p.beginner; }

void addThreat(Position& p, int32_t side, uint64_t cells) {
    const int32_t cell = std::countr_zero(cells);
    if (p.threatLines[side][cell]++ == 0) p.threats[side] |= bit(cell);
}

void removeThreat(Position& p, int32_t side, uint64_t cells) {
    const int32_t cell = std::countr_zero(cells);
    if (--p.threatLines[side][cell] == 0) p.threats[side] &= ~bit(cell);
}

void addMakers(Position& p, int32_t side, uint64_t cells, int32_t change) {
    for (; cells; cells &= cells - 1) {
        const int32_t cell = std::countr_zero(cells);
        p.threatMakers[side][cell] += change;
        if (p.threatMakers[side][cell] != 0)
            p.threatChances[side] |= bit(cell);
        else
            p.threatChances[side] &= ~bit(cell);
    }
}

int32_t linePointsOf(const uint8_t counts[2]) {
    if (counts[0] > 0 && counts[1] > 0) return 0;
    return kLineValue[counts[0]] - kLineValue[counts[1]];
}

// The image keys are kept while few spheres are down: later, positions whose images meet in
// one search are too rare to pay for eight keys a move, and the plain key serves alone.
void updateKeys(Position& p, int32_t cell, int32_t side, int32_t spheresBefore) {
    const Geometry& g = geometry();
    if (spheresBefore >= kSymmetricSpheres) {
        p.keys[0] ^= g.zobrist[side][cell];
        return;
    }
    for (int32_t s = 0; s < kBoardSymmetryCount; ++s)
        p.keys[s] ^= g.zobrist[side][g.cellImage[s][cell]];
}

bool hasImageKeys(const Position& p) { return p.stoneCount <= kSymmetricSpheres; }

// Drops a sphere of side (0 or 1) into cell, the landing cell of its peg.
void placeStone(Position& p, int32_t cell, int32_t side) {
    const Geometry& g = geometry();
    const int32_t other = 1 - side;
    p.stones[side] |= bit(cell);
    p.playable &= ~bit(cell);
    if (cell + kPegCount < kCellCount) p.playable |= bit(cell + kPegCount);
    ++p.stoneCount;
    const uint64_t filled = occupied(p);
    for (int32_t i = 0; i < g.cellLineCount[cell]; ++i) {
        const int32_t line = g.cellLines[cell][i];
        uint8_t* counts = p.lineCount[line];
        p.linePoints -= linePointsOf(counts);
        const uint64_t open = g.lineMask[line] & ~filled;
        if (counts[other] == 0) {
            if (counts[side] == 1) addMakers(p, side, open, 1);
            if (counts[side] == 2) {
                addMakers(p, side, open | bit(cell), -1);
                addThreat(p, side, open);
            }
            if (counts[side] == 3) removeThreat(p, side, bit(cell));
        }
        if (counts[side] == 0) {
            if (counts[other] == 2) addMakers(p, other, open | bit(cell), -1);
            if (counts[other] == 3) removeThreat(p, other, bit(cell));
        }
        ++counts[side];
        p.linePoints += linePointsOf(counts);
    }
    updateKeys(p, cell, side, p.stoneCount - 1);
}

// Builds the search position from a board: replays the spheres peg by peg from the bottom, so
// the counts, threats and keys come out exactly as moves would make them.
Position positionFromBoard(const BoardState& board) {
    Position p{};
    for (int32_t peg = 0; peg < kPegCount; ++peg) p.playable |= bit(peg);
    for (int32_t h = 0; h < kBoardSize; ++h)
        for (int32_t y = 0; y < kBoardSize; ++y)
            for (int32_t x = 0; x < kBoardSize; ++x) {
                const int32_t owner = board.occupancy[x][y][h];
                if (owner == 1 || owner == 2) placeStone(p, 16 * h + 4 * y + x, owner - 1);
            }
    return p;
}

// The canonical key (the smallest of the eight image keys) and the symmetry that gives it.
uint64_t canonicalKey(const Position& p, int32_t* symmetry) {
    int32_t best = 0;
    *symmetry = 0;
    if (!hasImageKeys(p)) return p.keys[0];
    for (int32_t s = 1; s < kBoardSymmetryCount; ++s)
        if (p.keys[s] < p.keys[best]) best = s;
    *symmetry = best;
    return p.keys[best];
}

// Threat cells with no threat of either side below them on their peg.
uint64_t lowestThreats(const Position& p) {
    const uint64_t all = p.threats[0] | p.threats[1];
    const uint64_t covered = (all << kPegCount) | (all << 2 * kPegCount) | (all << 3 * kPegCount);
    return all & ~covered;
}

int32_t threatPoints(uint64_t threats, uint64_t chances, uint64_t lowest, uint64_t goodLayers) {
    return kChanceOnGoodHeight * std::popcount(chances & goodLayers) +
           kChanceOnOtherHeight * std::popcount(chances & ~goodLayers) +
           kThreat * countCells(threats) +
           kLowestOnGoodHeight * countCells(threats & lowest & goodLayers) +
           kLowestOnOtherHeight * countCells(threats & lowest & ~goodLayers) +
           kStackedThreats * countCells(threats & (threats >> kPegCount));
}

// How the filling of the board ends once the quiet cells run out. A cell right under a threat
// is a gate: whoever drops a sphere there hands the cell above to the threat's owner. The cells
// below the lowest gate of each peg (and whole pegs without threats) are free; they get played
// in turn, so their number fixes who must open a gate first. That side opens a gate under a
// threat of its own if it has one (the other side blocks, the peg opens above, and the count
// starts again), and loses otherwise; with no threat left the board fills without a winner.
struct FillingPeg {
    int32_t fill;         // height of the next sphere, 4 when full
    uint32_t threats[2];  // heights (bits 0..3) of each side's threats at or above fill
};

struct Filling {
    FillingPeg pegs[kPegCount];
    int32_t count;
    int32_t stepsLeft;  // bounds the look at sacrifices on crowded boards
};

constexpr int32_t kNoThreatHeight = kBoardSize;
constexpr int32_t kFillingSteps = 32;

int32_t lowestThreatHeight(const FillingPeg& peg) {
    const uint32_t all = peg.threats[0] | peg.threats[1];
    return all ? std::countr_zero(all) : kNoThreatHeight;
}

// Cells of the peg that either side may play without opening a gate.
int32_t freeCells(const FillingPeg& peg) {
    const int32_t lowest = lowestThreatHeight(peg);
    if (lowest == kNoThreatHeight) return kBoardSize - peg.fill;
    return std::max(0, lowest - 1 - peg.fill);
}

// Drops spheres on the peg up to the given height: the threats below it are gone.
void fillPegTo(FillingPeg& peg, int32_t fill) {
    const uint32_t below = (1u << fill) - 1;
    peg.fill = fill;
    peg.threats[0] &= ~below;
    peg.threats[1] &= ~below;
}

// 1 when side (to move, free quiet cells left) wins the filling, -1 when it loses, 0 for none.
int32_t fillingResult(Filling& f, int32_t side, int32_t free) {
    if (--f.stepsLeft < 0) return 0;
    // A sacrifice may leave a threat right at the top of its peg: it is won or blocked at once.
    int32_t sign = 1;
    for (;;) {
        int32_t i = 0;
        while (i < f.count && lowestThreatHeight(f.pegs[i]) != f.pegs[i].fill) ++i;
        if (i == f.count) break;
        FillingPeg& peg = f.pegs[i];
        if (peg.threats[side] >> peg.fill & 1) return sign;
        fillPegTo(peg, peg.fill + 1);
        free += freeCells(peg);
        side = 1 - side;
        sign = -sign;
    }
    const int32_t mover = (free & 1) ? 1 - side : side;
    int32_t best = 0;
    bool anyGate = false;
    for (int32_t i = 0; i < f.count && best < 1; ++i) {
        FillingPeg& peg = f.pegs[i];
        const int32_t lowest = lowestThreatHeight(peg);
        if (lowest == kNoThreatHeight) continue;
        if (!anyGate) best = -1;
        anyGate = true;
        if (peg.threats[1 - mover] >> lowest & 1) continue;
        const FillingPeg saved = peg;
        fillPegTo(peg, lowest + 1);  // the mover opens its own gate, the other side blocks
        best = std::max(best, fillingResult(f, mover, freeCells(peg)));
        peg = saved;
    }
    return sign * (mover == side ? best : -best);
}

// Heights (bits 0..3) of the cells of peg in a cell set.
uint32_t pegColumn(uint64_t cells, int32_t peg) {
    const uint64_t c = cells >> peg;
    return static_cast<uint32_t>((c & 1) | (c >> 15 & 2) | (c >> 30 & 4) | (c >> 45 & 8));
}

// The filling's end for side to move: 1 won, -1 lost, 0 full board or not known.
int32_t fillingOutcome(const Position& p, int32_t side) {
    const uint64_t all = p.threats[0] | p.threats[1];
    if (!all) return 0;
    uint32_t threatPegs = static_cast<uint32_t>((all | all >> 16 | all >> 32 | all >> 48) & 0xFFFF);
    Filling f;
    f.count = 0;
    f.stepsLeft = kFillingSteps;
    int32_t free = kCellCount - p.stoneCount;
    for (; threatPegs; threatPegs &= threatPegs - 1) {
        const int32_t peg = std::countr_zero(threatPegs);
        const uint32_t open = pegColumn(p.playable, peg);
        FillingPeg& q = f.pegs[f.count++];
        q.fill = open ? std::countr_zero(open) : kBoardSize;
        q.threats[0] = pegColumn(p.threats[0], peg);
        q.threats[1] = pegColumn(p.threats[1], peg);
        free -= kBoardSize - q.fill - freeCells(q);
    }
    return fillingResult(f, side, free);
}

// Value of a quiet position for side (0 or 1) to move.
int32_t evaluate(const Position& p, int32_t side) {
    const int32_t beginner = p.beginner;
    const uint64_t lowest = lowestThreats(p);
    const int32_t other = 1 - beginner;
    const uint64_t chances[2] = {p.countsChances ? p.threatChances[0] : 0,
                                 p.countsChances ? p.threatChances[1] : 0};
    const int32_t balance =
        threatPoints(p.threats[beginner], chances[beginner], lowest, kBeginnerLayers) -
        threatPoints(p.threats[other], chances[other], lowest, ~kBeginnerLayers);
    const int32_t forSideZero = p.linePoints + (beginner == 0 ? balance : -balance);
    return (side == 0 ? forSideZero : -forSideZero) + kFillingWin * fillingOutcome(p, side);
}

// Wins stored in the table count from the stored position, not from the root.
int32_t scoreToTable(int32_t score, int32_t ply) {
    if (score >= kWin - kProvenMargin) return score + ply;
    if (score <= -kWin + kProvenMargin) return score - ply;
    return score;
}

int32_t scoreFromTable(int32_t score, int32_t ply) {
    if (score >= kWin - kProvenMargin) return score - ply;
    if (score <= -kWin + kProvenMargin) return score + ply;
    return score;
}

struct Search {
    TableEntry table[kTableSize];
    int32_t history[2][kCellCount];
    int32_t killers[kMaxPly + 1][2];
    uint8_t generation = 0;
    // The position at each ply from the root: a move copies the position into the next slot
    // and drops its sphere there, and taking the move back is stepping back a slot, cheaper
    // than undoing every line's counts.
    Position stack[kMaxPly + 1];
    Position* position = stack;
    // Per search:
    const std::atomic<bool>* stop = nullptr;
    Clock::time_point deadline;
    bool timed = false;
    int64_t positionLimit = 0;
    bool abandoned = false;  // the stop flag was seen
    bool outOfTime = false;
    int64_t positions = 0;
    int64_t probes = 0;
    int64_t hits = 0;
};
Search gSearch;

bool mustQuit() {
    if (gSearch.abandoned || gSearch.outOfTime) return true;
    if ((gSearch.positions & kClockPollMask) != 0) return false;
    if (gSearch.stop && gSearch.stop->load(std::memory_order_relaxed)) gSearch.abandoned = true;
    if (gSearch.timed && Clock::now() >= gSearch.deadline) gSearch.outOfTime = true;
    if (gSearch.positionLimit > 0 && gSearch.positions >= gSearch.positionLimit)
        gSearch.outOfTime = true;
    return gSearch.abandoned || gSearch.outOfTime;
}

TableEntry* tableSlot(uint64_t key) { return &gSearch.table[key & (kTableSize - 1)]; }

void storeEntry(uint64_t key, int32_t symmetry, int32_t score, int32_t depth, uint8_t bound,
                int32_t peg, int32_t ply) {
    TableEntry* entry = tableSlot(key);
    if (entry->key != key && entry->generation == gSearch.generation && entry->depth > depth)
        return;
    entry->key = key;
    entry->score = scoreToTable(score, ply);
    entry->depth = static_cast<int8_t>(depth);
    entry->bound = bound;
    entry->peg = static_cast<int8_t>(peg < 0 ? -1 : geometry().pegImage[symmetry][peg]);
    entry->generation = gSearch.generation;
}

// Pegs to try, best first: the table's peg, the two last pegs that cut the search off at this
// ply, then pegs that make threats, then by the history of cut-offs and the number of lines
// through the cell. Returns how many there are.
int32_t orderMoves(const Position& p, uint64_t candidates, int32_t side, int32_t firstPeg,
                   const int32_t* killers, int32_t* pegs) {
    int32_t keys[kPegCount];
    int32_t count = 0;
    for (uint64_t m = candidates; m; m &= m - 1) {
        const int32_t cell = std::countr_zero(m);
        const int32_t peg = cell & 15;
        int32_t key = p.threatMakers[side][cell] * kThreatOrderWeight +
                      gSearch.history[side][cell] * 8 + geometry().centrality[cell];
        if (peg == killers[1]) key = INT32_MAX - 2;
        if (peg == killers[0]) key = INT32_MAX - 1;
        if (peg == firstPeg) key = INT32_MAX;
        int32_t i = count++;
        for (; i > 0 && keys[i - 1] < key; --i) {
            keys[i] = keys[i - 1];
            pegs[i] = pegs[i - 1];
        }
        keys[i] = key;
        pegs[i] = peg;
    }
    return count;
}

void rememberCutOff(int32_t side, int32_t cell, int32_t depth, int32_t ply) {
    int32_t& history = gSearch.history[side][cell];
    history = std::min(history + depth * depth, kMostHistory);
    int32_t* killers = gSearch.killers[ply];
    if (killers[0] == (cell & 15)) return;
    killers[1] = killers[0];
    killers[0] = cell & 15;
}

int32_t landingCell(const Position& p, int32_t peg) {
    const uint64_t onPeg = p.playable & (0x0001000100010001ull << peg);
    return onPeg ? std::countr_zero(onPeg) : -1;
}

int32_t negamax(int32_t alpha, int32_t beta, int32_t depth, int32_t ply);

// Plays peg for side, searches the reply and takes it back; the value for side.
int32_t tryPeg(int32_t peg, int32_t side, int32_t alpha, int32_t beta, int32_t depth, int32_t ply) {
    Position* parent = gSearch.position;
    Position* child = parent + 1;
    *child = *parent;
    placeStone(*child, landingCell(*parent, peg), side);
    gSearch.position = child;
    const int32_t value = -negamax(-beta, -alpha, depth, ply + 1);
    gSearch.position = parent;
    return value;
}

// What the rules force before any search: the side to move wins at once, or the other side
// has two winning cells (lost), or one that must be blocked. Returns true with a value when
// the position is decided; otherwise *forcedCell is the block or -1.
bool forcedOutcome(const Position& p, int32_t side, int32_t ply, int32_t* value,
                   int32_t* forcedCell) {
    *forcedCell = -1;
    if (p.stoneCount == kCellCount) {
        *value = 0;
        return true;
    }
    if (p.threats[side] & p.playable) {
        *value = kWin - ply - 1;
        return true;
    }
    const uint64_t theirWins = p.threats[1 - side] & p.playable;
    if (hasTwoOrMore(theirWins)) {
        *value = -(kWin - ply - 2);
        return true;
    }
    if (theirWins) *forcedCell = std::countr_zero(theirWins);
    return false;
}

// Cells the side may play without putting a sphere right under a winning cell of the other.
uint64_t safeCells(const Position& p, int32_t side) {
    return p.playable & ~(p.threats[1 - side] >> kPegCount);
}

int32_t negamax(int32_t alpha, int32_t beta, int32_t depth, int32_t ply) {
    ++gSearch.positions;
    if (mustQuit()) return 0;
    const Position& p = *gSearch.position;
    const int32_t side = sideToMove(p);
    int32_t value = 0;
    int32_t forcedCell = -1;
    if (forcedOutcome(p, side, ply, &value, &forcedCell)) return value;
    // A block is no choice: search it without spending depth.
    if (forcedCell >= 0) return tryPeg(forcedCell & 15, side, alpha, beta, depth, ply);
    if (depth <= 0) return evaluate(p, side);
    const uint64_t safe = safeCells(p, side);
    if (!safe) return -(kWin - ply - 2);

    // The last ply before the leaves costs less to search than a table look-up that misses
    // the cache, so it neither asks nor files.
    const bool useTable = depth >= kShallowestTableDepth;
    int32_t symmetry = 0;
    const uint64_t key = useTable ? canonicalKey(p, &symmetry) : 0;
    const TableEntry* entry = tableSlot(key);
    gSearch.probes += useTable;
    int32_t tablePeg = kNoMove;
    if (useTable && entry->key == key) {
        ++gSearch.hits;
        if (entry->peg >= 0) tablePeg = geometry().pegInverse[symmetry][entry->peg];
        if (entry->depth >= depth) {
            const int32_t stored = scoreFromTable(entry->score, ply);
            if (entry->bound == kExact) return stored;
            if (entry->bound == kLowerBound && stored >= beta) return stored;
            if (entry->bound == kUpperBound && stored <= alpha) return stored;
        }
    }

    int32_t pegs[kPegCount];
    const int32_t count = orderMoves(p, safe, side, tablePeg, gSearch.killers[ply], pegs);
    const int32_t startAlpha = alpha;
    int32_t best = -kInfinity;
    int32_t bestPeg = pegs[0];
    for (int32_t i = 0; i < count; ++i) {
        int32_t v = 0;
        if (i == 0) {
            v = tryPeg(pegs[i], side, alpha, beta, depth - 1, ply);
        } else {
            v = tryPeg(pegs[i], side, alpha, alpha + 1, depth - 1, ply);
            if (v > alpha && v < beta) v = tryPeg(pegs[i], side, alpha, beta, depth - 1, ply);
        }
        if (gSearch.abandoned || gSearch.outOfTime) return 0;
        if (v > best) {
            best = v;
            bestPeg = pegs[i];
        }
        if (v > alpha) alpha = v;
        if (alpha >= beta) {
            rememberCutOff(side, landingCell(p, pegs[i]), depth, ply);
            break;
        }
    }
    const uint8_t bound = best >= beta ? kLowerBound : best <= startAlpha ? kUpperBound : kExact;
    if (useTable) storeEntry(key, symmetry, best, depth, bound, bestPeg, ply);
    return best;
}

// Symmetries under which the position is its own image: root pegs they map onto each other
// need searching once.
uint32_t selfSymmetries(const Position& p) {
    uint32_t found = 0;
    if (!hasImageKeys(p)) return found;
    for (int32_t s = 1; s < kBoardSymmetryCount; ++s)
        if (p.keys[s] == p.keys[0]) found |= 1u << s;
    return found;
}

// Whether an image of peg with a lower number is among the candidates: the two lead to the
// same position, and only the lower one is searched.
bool isMirrorOfEarlierPeg(int32_t peg, uint32_t symmetries, uint32_t candidatePegs) {
    for (int32_t s = 1; s < kBoardSymmetryCount; ++s) {
        const int32_t image = geometry().pegImage[s][peg];
        if ((symmetries >> s & 1) && image < peg && (candidatePegs >> image & 1)) return true;
    }
    return false;
}

constexpr uint32_t kEveryPeg = 0xFFFFu;

// The landing cells of the given pegs (one bit a peg).
uint64_t landingCells(const Position& p, uint32_t pegs) {
    const uint64_t layer = pegs & kEveryPeg;
    return p.playable &
           (layer | layer << kPegCount | layer << 2 * kPegCount | layer << 3 * kPegCount);
}

uint32_t pegsOf(uint64_t cells) {
    uint32_t pegs = 0;
    for (; cells; cells &= cells - 1) pegs |= 1u << (std::countr_zero(cells) & 15);
    return pegs;
}

struct RootMoves {
    int32_t pegs[kPegCount];
    int32_t count;
};

// The pegs the root searches, among allowedPegs: those that do not hand the other side a win,
// or all of them when every one does.
RootMoves rootMoves(const Position& p, int32_t side, uint32_t allowedPegs) {
    RootMoves moves{};
    const uint64_t allowed = landingCells(p, allowedPegs);
    uint64_t cells = safeCells(p, side) & allowed;
    if (!cells) cells = allowed ? allowed : p.playable;  // every peg loses; still play one
    const uint32_t symmetries = selfSymmetries(p);
    const uint32_t candidatePegs = pegsOf(cells);
    int32_t ordered[kPegCount];
    const int32_t noKillers[2] = {kNoMove, kNoMove};
    const int32_t count = orderMoves(p, cells, side, kNoMove, noKillers, ordered);
    for (int32_t i = 0; i < count; ++i)
        if (!isMirrorOfEarlierPeg(ordered[i], symmetries, candidatePegs))
            moves.pegs[moves.count++] = ordered[i];
    return moves;
}

// One iteration at the root; moves are tried in the given order and the best is moved to the
// front for the next iteration. Returns false when the search had to stop before the first
// move was done.
bool searchRoot(RootMoves& moves, int32_t side, int32_t depth, int32_t* score) {
    int32_t alpha = -kInfinity;
    int32_t bestIndex = -1;
    for (int32_t i = 0; i < moves.count; ++i) {
        int32_t v = 0;
        if (i == 0) {
            v = tryPeg(moves.pegs[i], side, -kInfinity, kInfinity, depth - 1, 0);
        } else {
            v = tryPeg(moves.pegs[i], side, alpha, alpha + 1, depth - 1, 0);
            if (v > alpha && !gSearch.outOfTime && !gSearch.abandoned)
                v = tryPeg(moves.pegs[i], side, alpha, kInfinity, depth - 1, 0);
        }
        if (gSearch.abandoned || gSearch.outOfTime) break;
        if (v > alpha) {
            alpha = v;
            bestIndex = i;
        }
    }
    if (bestIndex < 0) return false;
    const int32_t bestPeg = moves.pegs[bestIndex];
    for (int32_t i = bestIndex; i > 0; --i) moves.pegs[i] = moves.pegs[i - 1];
    moves.pegs[0] = bestPeg;
    *score = alpha;
    return true;
}

// The peg to play without searching: a win, a forced block, or the only peg left.
int32_t answerAtOnce(const Position& p, int32_t side) {
    if (p.threats[side] & p.playable) return std::countr_zero(p.threats[side] & p.playable) & 15;
    const uint64_t theirWins = p.threats[1 - side] & p.playable;
    if (theirWins) return std::countr_zero(theirWins) & 15;
    if (!hasTwoOrMore(p.playable)) return std::countr_zero(p.playable) & 15;
    return kNoMove;
}

void ageHistory() {
    for (auto& side : gSearch.history)
        for (int32_t& value : side) value /= 4;
}

bool isValidBoard(const BoardState* board, int32_t player) {
    if (!board || (player != 1 && player != 2)) return false;
    return !isBoardFull(board) && (board->moveCount == 0 || findWins(board) == 0);
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the solver's answers leave to play. A proven win, or a position where every peg is
// proven lost, decides the peg (the fastest win, the longest defence). Otherwise allowedPegs
// holds what the master's own search may choose from: the pegs that keep a proven draw, or
// every peg not proven lost.
struct ProofOutcome {
    int32_t peg;           // kNoMove when the search chooses
    SolvedPosition value;  // the position's proven value, unknown when not proven
    uint32_t allowedPegs;
    uint32_t drawnPegs;  // pegs proven to keep a draw
};

ProofOutcome readProof(const SolvedMove* moves, int32_t count) {
    ProofOutcome outcome{kNoMove, {SolvedValue::unknown, 0}, kEveryPeg, 0};
    const int32_t bestPeg = bestSolvedMove(moves, count);
    if (bestPeg < 0) return outcome;
    SolvedPosition best{};
    bool allKnown = true;
    uint32_t notLost = 0, drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
        const SolvedPosition& r = moves[i].result;
        if (moves[i].peg == bestPeg) best = r;
        allKnown = allKnown && r.value != SolvedValue::unknown;
        if (r.value != SolvedValue::loss) notLost |= 1u << moves[i].peg;
        if (r.value == SolvedValue::draw) drawn |= 1u << moves[i].peg;
    }
    if (best.value == SolvedValue::win || (allKnown && best.value == SolvedValue::loss)) {
        outcome.peg = bestPeg;
        outcome.value = best;
        return outcome;
    }
    outcome.drawnPegs = drawn;
    if (allKnown) {
        outcome.value = best;  // a draw
        outcome.allowedPegs = drawn;
        return outcome;
    }
    if (notLost) outcome.allowedPegs = notLost;
    return outcome;
}

int32_t scoreOfProof(const SolvedPosition& value) {
    if (value.value == SolvedValue::win) return kWin - value.plies;
    if (value.value == SolvedValue::loss) return -(kWin - value.plies);
    return 0;
}

bool mayProve(const Position& p, const MasterLimits& limits) {
    return limits.proveEndgames && (limits.budgetMs > 0 || limits.maxPositions > 0) &&
           kCellCount - p.stoneCount <= kMostEmptyCellsToProve;
}

// The solver's share of the master's limits.
SolverLimits solverShare(const MasterLimits& limits) {
    SolverLimits share;
    if (limits.budgetMs > 0)
        share.budgetMs = std::max(1, static_cast<int32_t>(kSolverShare * limits.budgetMs));
    if (limits.maxPositions > 0)
        share.maxPositions = std::max<int64_t>(
            1, static_cast<int64_t>(kSolverShare * limits.maxPositions) / kSolverPositionCost);
    return share;
}

// A pass's known values replace unknown ones: a win or a loss is the same seen from any
// horizon, and a draw is only ever proven by the full one.
void keepKnownValues(const SolvedMove* pass, int32_t count, SolvedMove* known) {
    for (int32_t i = 0; i < count; ++i)
        if (pass[i].result.value != SolvedValue::unknown) known[i] = pass[i];
}

bool hasWin(const SolvedMove* moves, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (moves[i].result.value == SolvedValue::win) return true;
    return false;
}

// The solver's passes, horizon by horizon, within its share of the limits; stops at the first
// pass that proves a win. Returns the number of pegs as solveEveryMove does, -1 when stopped.
int32_t proveEveryPeg(const BoardState* board, int32_t player, const MasterLimits& limits,
                      const std::atomic<bool>* stop, SolvedMove* moves, SolverStats* stats) {
    const Clock::time_point start = Clock::now();
    const SolverLimits share = solverShare(limits);
    *stats = SolverStats{};
    int32_t count = 0;
    for (const int32_t horizon : kProofHorizons) {
        SolverLimits pass = share;
        pass.horizonPlies = horizon;
        if (share.budgetMs > 0) {
            pass.budgetMs = share.budgetMs - static_cast<int32_t>(secondsSince(start) * 1000.0);
            if (pass.budgetMs <= 0) break;
        }
        if (share.maxPositions > 0) {
            pass.maxPositions = share.maxPositions - stats->positions;
            if (pass.maxPositions <= 0) break;
        }
        SolvedMove found[kPegCount];
        SolverStats passStats{};
        const int32_t passCount = solveEveryMove(board, player, pass, stop, found, &passStats);
        if (passCount < 0) return -1;
        stats->positions += passStats.positions;
        if (count == 0) {
            count = passCount;
            for (int32_t i = 0; i < count; ++i) moves[i] = found[i];
        } else {
            keepKnownValues(found, passCount, moves);
        }
        if (hasWin(moves, count)) break;
    }
    stats->seconds = secondsSince(start);
    return count;
}

// Sets up the per-search state: the clock from start, the positions left after the solver.
void startSearch(const MasterLimits& limits, Clock::time_point start, int64_t positionLimit,
                 const std::atomic<bool>* stop) {
    gSearch.stop = stop;
    gSearch.timed = limits.budgetMs > 0;
    gSearch.deadline = start + std::chrono::microseconds(
                                   static_cast<int64_t>(kSearchShare * 1000.0 * limits.budgetMs));
    gSearch.positionLimit = positionLimit;
    gSearch.abandoned = gSearch.outOfTime = false;
    gSearch.positions = gSearch.probes = gSearch.hits = 0;
    ++gSearch.generation;
    ageHistory();
    for (auto& killers : gSearch.killers) killers[0] = killers[1] = kNoMove;
}

// Iterative deepening over the root moves until the limits run out or a value is proven.
// Returns the best peg of the last iteration that finished its first move.
int32_t deepen(RootMoves& moves, int32_t side, const MasterLimits& limits, int64_t positionLimit,
               MasterStats* out) {
    const int32_t deepest = limits.maxDepth < 1 ? 1 : limits.maxDepth;
    const int32_t spheresLeft = kCellCount - gSearch.position->stoneCount;
    int32_t chosen = moves.pegs[0];
    for (int32_t depth = 1; depth <= deepest; ++depth) {
        int32_t score = 0;
        if (!searchRoot(moves, side, depth, &score)) break;
        chosen = moves.pegs[0];
        if (gSearch.outOfTime || gSearch.abandoned) break;
        out->depth = depth;
        out->score = score;
        if (score >= kWin - kProvenMargin || score <= -kWin + kProvenMargin) break;
        if (depth >= spheresLeft) break;
        if (positionLimit > 0 && gSearch.positions > kDeepenShare * positionLimit) break;
    }
    return chosen;
}

// A peg proven to keep a draw, when the search's choice is not one and the search expects the
// game to go the other side's way: the first of them in the search's order, else chosen.
int32_t drawRatherThanWorse(const RootMoves& moves, uint32_t drawnPegs, int32_t chosen) {
    if (drawnPegs == 0 || (drawnPegs >> chosen & 1)) return chosen;
    for (int32_t i = 0; i < moves.count; ++i)
        if (drawnPegs >> moves.pegs[i] & 1) return moves.pegs[i];
    return std::countr_zero(drawnPegs);
}

// Reads the board into the search position, the side that began folded into the keys.
void loadPosition(const BoardState& board, int32_t side) {
    Position& p = gSearch.stack[0];
    gSearch.position = &p;
    p = positionFromBoard(board);
    // Either side may have begun the game: the side to move now fixes who did.
    p.beginner = side ^ (p.stoneCount & 1);
    p.countsChances = kCellCount - p.stoneCount <= kMostEmptyCellsToCountChances;
    // The same spheres with the other side to move are another position for the table.
    if (p.beginner == 1)
        for (uint64_t& key : p.keys) key ^= kOtherBeginnerKey;
}

MasterLimits withPositionCap(MasterLimits limits) {
    if (limits.budgetMs > 0 && limits.maxPositions == 0)
        limits.maxPositions = limits.budgetMs * kMasterPositionsPerMs;
    return limits;
}

}  // namespace

bool masterChoosePeg(const BoardState* board, int32_t player, const MasterLimits& requested,
                     const std::atomic<bool>* stop, int32_t* peg, MasterStats* stats) {
    const Clock::time_point start = Clock::now();
    if (!isValidBoard(board, player) || !peg || requested.budgetMs < 0) return false;
    const MasterLimits limits = withPositionCap(requested);
    if (stop && stop->load()) return false;
    MasterStats ignored{};
    MasterStats& out = stats ? *stats : ignored;
    out = MasterStats{};
    // A new game starts from clean tables, so that its moves depend on it alone. Its first
    // moves come from the book, and the solver's memory is taken while they cost nothing.
    if (board->moveCount < 2) {
        masterClearMemory();
        if (limits.proveEndgames) solverPrepareMemory();
    }
    const int32_t side = player - 1;
    loadPosition(*board, side);
    const Position& p = *gSearch.position;

    const int32_t atOnce = answerAtOnce(p, side);
    if (atOnce != kNoMove) {
        *peg = atOnce;
        out.answeredAtOnce = true;
        out.seconds = secondsSince(start);
        return true;
    }

    const int32_t bookPeg = limits.useBook ? masterBookPeg(board, player) : kNoMove;
    if (bookPeg >= 0) {
        *peg = bookPeg;
        out.fromBook = true;
        out.seconds = secondsSince(start);
        return true;
    }

    ProofOutcome proof{kNoMove, {SolvedValue::unknown, 0}, kEveryPeg, 0};
    if (mayProve(p, limits)) {
        SolvedMove solved[kPegCount];
        SolverStats solverStats{};
        const int32_t count = proveEveryPeg(board, player, limits, stop, solved, &solverStats);
        if (count < 0) return false;  // stopped
        out.solverPositions = solverStats.positions;
        proof = readProof(solved, count);
        out.proven = proof.value.value != SolvedValue::unknown;
        out.score = scoreOfProof(proof.value);
        out.depth = proof.value.plies;
    }
    if (proof.peg != kNoMove) {
        *peg = proof.peg;
        out.seconds = secondsSince(start);
        return true;
    }

    const int64_t positionLimit =
        limits.maxPositions > 0
            ? std::max<int64_t>(1, limits.maxPositions - kSolverPositionCost * out.solverPositions)
            : 0;
    startSearch(limits, start, positionLimit, stop);
    RootMoves moves = rootMoves(p, side, proof.allowedPegs);
    MasterStats searched = out;
    int32_t chosen = deepen(moves, side, limits, positionLimit, &searched);
    if (searched.score < 0) chosen = drawRatherThanWorse(moves, proof.drawnPegs, chosen);
    // A proven draw keeps its value and depth; the search only chose among its pegs.
    if (!out.proven) {
        out.depth = searched.depth;
        out.score = searched.score;
    }
    out.positions = gSearch.positions;
    out.tableProbes = gSearch.probes;
    out.tableHits = gSearch.hits;
    out.seconds = secondsSince(start);
    gSearch.stop = nullptr;
    if (gSearch.abandoned || (stop && stop->load())) return false;
    *peg = chosen;
    return true;
}

void masterClearMemory() {
    solverClearMemory();
    for (TableEntry& entry : gSearch.table) entry = TableEntry{};
    for (auto& side : gSearch.history)
        for (int32_t& value : side) value = 0;
    gSearch.generation = 0;
}

uint64_t masterPositionKey(const BoardState* board) {
    if (!board) return 0;
    const Geometry& g = geometry();
    uint64_t smallest = UINT64_MAX;
    for (int32_t s = 0; s < kBoardSymmetryCount; ++s) {
        uint64_t key = 0;
        for (int32_t cell = 0; cell < kCellCount; ++cell) {
            const int32_t owner = board->occupancy[cell & 3][(cell >> 2) & 3][cell >> 4];
            if (owner == 1 || owner == 2) key ^= g.zobrist[owner - 1][g.cellImage[s][cell]];
        }
        if (key < smallest) smallest = key;
    }
    return smallest;
}

int32_t symmetricPeg(int32_t peg, int32_t symmetry) {
    if (peg < 0 || peg >= kPegCount || symmetry < 0 || symmetry >= kBoardSymmetryCount) return -1;
    return geometry().pegImage[symmetry][peg];
}

bool symmetricBoard(const BoardState* board, int32_t symmetry, BoardState* image) {
    if (!board || !image || symmetry < 0 || symmetry >= kBoardSymmetryCount) return false;
    BoardState result{};
    for (int32_t x = 0; x < kBoardSize; ++x)
        for (int32_t y = 0; y < kBoardSize; ++y) {
            const int32_t to = symmetricPeg(x + 4 * y, symmetry);
            for (int32_t h = 0; h < kBoardSize; ++h)
                result.occupancy[to & 3][to >> 2][h] = board->occupancy[x][y][h];
        }
    for (int32_t i = 0; i < board->moveCount; ++i) {
        const int32_t to = symmetricPeg(board->history[i].x + 4 * board->history[i].y, symmetry);
        result.history[i] = PegPosition{to & 3, to >> 2};
    }
    result.moveCount = board->moveCount;
    *image = result;
    return true;
}
