// How often the master keeps a won end game won. Won positions at 24, 28 and 31-32 empty cells
// are taken from seeded games between the classic levels; the exact solver without a budget
// labels every peg (the reference); then the master chooses, from clean tables, with its normal
// 100 ms budget and with a position limit, once as it plays now and once by its search alone
// (as it played before it asked the solver). Prints, per set and way of playing, how many moves
// kept the win, how many took a fastest win, and the median and worst move time.
//
// usage: bench_master_endgame [PER_SET [POSITIONS [REFERENCE_S [SET...]]]]
//   PER_SET      won positions per set (default 10).
//   POSITIONS    the position limit of the limited runs (default 200000).
//   REFERENCE_S  seconds the reference solve may take a position (default 60, 0 for no
//                limit); a position it cannot label in time is left out and counted, so a
//                slow solver measures the easier positions only.
//   SET          24, 28 or 31-32; all three by default.
// Each reference solve's time goes to the error stream as it is made. The reference labels are
// kept in master_endgame_labels.txt in the working folder and read back the next time (a label
// made within the same or a longer time limit serves; a position left out is tried again only
// under a longer limit). Every move the master misses goes to the error stream with the pegs
// that kept the win, and so does every move that took longer than a move may.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/exact_solver.h"
#include "rules/master_search.h"
#include "tools/engine/engine_protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

struct EndgameSet {
    const char* name;
    int32_t emptyCells[2];  // a position is taken at the first of these its game reaches
};
constexpr EndgameSet kSets[] = {{"24", {24, 24}}, {"28", {28, 28}}, {"31-32", {32, 31}}};

// The classic levels that play the seeded games, a pair per seed in turn.
constexpr int32_t kLevelPairs[][2] = {{3, 4}, {4, 3}, {4, 4}, {2, 4}, {4, 2}, {3, 3}};
constexpr int32_t kLevelPairCount = sizeof kLevelPairs / sizeof kLevelPairs[0];
constexpr uint32_t kMostSeeds = 2000;

struct LabelledPosition {
    uint32_t seed;
    BoardState board;
    int32_t player;
    SolvedMove moves[kPegCount];
    int32_t count;
    int32_t fastestWin;  // plies of the fastest win
    double solveSeconds;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The side to move wins or must block at once: the master answers such moves without thinking.
bool isAnsweredAtOnce(const BoardState& board, int32_t player) {
    for (int32_t peg = 0; peg < kPegCount; ++peg)
        for (const int32_t who : {player, 3 - player}) {
            BoardState copy = board;
            if (dropSphere(&copy, who, peg & 3, peg >> 2, nullptr) && findWins(&copy) != 0)
                return true;
        }
    return false;
}

// Plays the seed's game until it has the given empty cells; false when it ended before.
bool seededPosition(uint32_t seed, int32_t emptyCells, BoardState* board) {
    const int32_t* levels = kLevelPairs[seed % kLevelPairCount];
    setGameRandomState(seed);
    BoardState b{};
    while (kCellCount - b.moveCount > emptyCells) {
        int32_t peg = 0;
        const int32_t player = playerToMove(b);
        if (!chooseComputerPeg(&b, levels[b.moveCount % 2], &peg)) return false;
        if (!dropSphere(&b, player, peg & 3, peg >> 2, nullptr) || findWins(&b) != 0) return false;
    }
    *board = b;
    return true;
}

constexpr const char* kLabelFile = "master_endgame_labels.txt";
constexpr const char* kValueLetters = "?ldw";  // SolvedValue order: unknown, loss, draw, win

// A reference label as kept in the file: the position's moves (to check that the seed still
// gives the same game), the time limit it was made under and the values of its pegs; count is
// 0 when the solver did not finish.
struct KeptLabel {
    std::string set;
    uint32_t seed;
    std::string moves;
    int32_t limitSeconds;
    double solveSeconds;
    int32_t count;
    SolvedMove values[kPegCount];
};

std::string movesOf(const BoardState& board) {
    std::string moves;
    for (int32_t i = 0; i < board.moveCount; ++i)
        moves += static_cast<char>('a' + board.history[i].x + 4 * board.history[i].y);
    return moves;
}

// One line per label: set seed moves limit seconds count peg:value:plies...
std::vector<KeptLabel> readKeptLabels() {
    std::vector<KeptLabel> kept;
    std::ifstream in(kLabelFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        KeptLabel k{};
        if (!(fields >> k.set >> k.seed >> k.moves >> k.limitSeconds >> k.solveSeconds >> k.count))
            continue;
        if (k.count < 0 || k.count > kPegCount) continue;
        bool whole = true;
        for (int32_t i = 0; i < k.count && whole; ++i) {
            std::string move;
            char letter = 0;
            int32_t peg = -1, plies = 0;
            whole =
                fields >> move && std::sscanf(move.c_str(), "%d:%c:%d", &peg, &letter, &plies) == 3;
            const char* value = whole ? std::strchr(kValueLetters, letter) : nullptr;
            whole = whole && value && *value && peg >= 0 && peg < kPegCount;
            if (whole)
                k.values[i] = {peg, {static_cast<SolvedValue>(value - kValueLetters), plies}};
        }
        if (whole) kept.push_back(k);
    }
    return kept;
}

void appendKeptLabel(const KeptLabel& k) {
    std::ofstream out(kLabelFile, std::ios::app);
    out << k.set << ' ' << k.seed << ' ' << k.moves << ' ' << k.limitSeconds << ' '
        << k.solveSeconds << ' ' << k.count;
    for (int32_t i = 0; i < k.count; ++i)
        out << ' ' << k.values[i].peg << ':' << kValueLetters[int(k.values[i].result.value)] << ':'
            << k.values[i].result.plies;
    out << '\n';
}

// A unlimited limit (0) is longer than any other.
bool isLongerOrSame(int32_t limit, int32_t than) {
    return limit == 0 || (than != 0 && limit >= than);
}

// The kept label of this seed's position that serves under the time limit, or null.
const KeptLabel* keptLabel(const std::vector<KeptLabel>& kept, const EndgameSet& set, uint32_t seed,
                           const std::string& moves, int32_t limitSeconds) {
    for (const KeptLabel& k : kept) {
        if (k.set != set.name || k.seed != seed || k.moves != moves) continue;
        const bool solved = k.count > 0;
        if (solved && (limitSeconds == 0 || k.solveSeconds <= limitSeconds)) return &k;
        if (!solved && isLongerOrSame(k.limitSeconds, limitSeconds)) return &k;
    }
    return nullptr;
}

bool isEveryPegKnown(const SolvedMove* moves, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (moves[i].result.value == SolvedValue::unknown) return false;
    return count > 0;
}

// Labels every peg with the unlimited solver within the time limit, or takes the kept label;
// false when the solver did not finish in time.
bool labelPegs(const EndgameSet& set, uint32_t seed, int32_t referenceSeconds,
               std::vector<KeptLabel>* kept, LabelledPosition* l) {
    const std::string moves = movesOf(l->board);
    if (const KeptLabel* k = keptLabel(*kept, set, seed, moves, referenceSeconds)) {
        l->count = k->count;
        std::copy(k->values, k->values + k->count, l->moves);
        l->solveSeconds = k->solveSeconds;
        return k->count > 0;
    }
    const Clock::time_point start = Clock::now();
    SolverLimits reference;
    reference.budgetMs = referenceSeconds * 1000;
    solverClearMemory();
    l->count = solveEveryMove(&l->board, l->player, reference, nullptr, l->moves, nullptr);
    l->solveSeconds = secondsSince(start);
    KeptLabel k{set.name, seed, moves, referenceSeconds, l->solveSeconds, 0, {}};
    const bool solved = isEveryPegKnown(l->moves, l->count);
    if (solved) {
        k.count = l->count;
        std::copy(l->moves, l->moves + l->count, k.values);
    }
    appendKeptLabel(k);
    kept->push_back(k);
    return solved;
}

// A won position of the set from the seed, labelled peg by peg; false when the seed gives none.
bool labelledPosition(uint32_t seed, const EndgameSet& set, int32_t referenceSeconds,
                      std::vector<KeptLabel>* kept, LabelledPosition* out, int32_t* unlabelled) {
    LabelledPosition l{};
    l.seed = seed;
    if (!seededPosition(seed, set.emptyCells[seed % 2], &l.board)) return false;
    l.player = playerToMove(l.board);
    if (isAnsweredAtOnce(l.board, l.player)) return false;
    if (!labelPegs(set, seed, referenceSeconds, kept, &l)) {
        std::fprintf(stderr, "%s empty cells, seed %u: not solved in %d s\n", set.name, seed,
                     referenceSeconds);
        ++*unlabelled;
        return false;
    }
    const int32_t best = bestSolvedMove(l.moves, l.count);
    for (int32_t i = 0; i < l.count; ++i)
        if (l.moves[i].peg == best && l.moves[i].result.value == SolvedValue::win) {
            l.fastestWin = l.moves[i].result.plies;
            *out = l;
            return true;
        }
    return false;
}

struct WayOfPlaying {
    const char* name;
    bool proveEndgames;
    bool positionLimited;
};
constexpr WayOfPlaying kWays[] = {
    {"search alone, 100 ms", false, false},
    {"with solver,  100 ms", true, false},
    {"search alone, positions", false, true},
    {"with solver,  positions", true, true},
};

// The longest a move of the master may take, its budget's overrun included.
constexpr double kWorstMoveMs = 150;

struct Tally {
    int32_t kept = 0;
    int32_t fastest = 0;
    std::vector<double> seconds;
};

// The pegs that keep the win, as letters.
std::string winningPegs(const LabelledPosition& l) {
    std::string pegs;
    for (int32_t i = 0; i < l.count; ++i)
        if (l.moves[i].result.value == SolvedValue::win)
            pegs += static_cast<char>('a' + l.moves[i].peg);
    return pegs;
}

// The master's move from clean tables. The solver's memory is taken before the clock starts,
// as a game takes it at its start.
void playOne(const LabelledPosition& l, const MasterLimits& limits, const char* wayName,
             Tally* tally) {
    masterClearMemory();
    solverPrepareMemory();
    int32_t peg = -1;
    MasterStats stats{};
    const Clock::time_point start = Clock::now();
    if (!masterChoosePeg(&l.board, l.player, limits, nullptr, &peg, &stats)) return;
    const double seconds = secondsSince(start);
    tally->seconds.push_back(seconds);
    if (seconds * 1e3 > kWorstMoveMs)
        std::fprintf(stderr, "%s: seed %u (%s) took %.1f ms, over the %.0f ms a move may take\n",
                     wayName, l.seed, movesOf(l.board).c_str(), seconds * 1e3, kWorstMoveMs);
    bool kept = false;
    for (int32_t i = 0; i < l.count; ++i) {
        if (l.moves[i].peg != peg || l.moves[i].result.value != SolvedValue::win) continue;
        kept = true;
        ++tally->kept;
        if (l.moves[i].result.plies == l.fastestWin) ++tally->fastest;
    }
    if (!kept)
        std::fprintf(stderr, "%s: seed %u (%s) missed: played %c, wins %s; depth %d score %d\n",
                     wayName, l.seed, movesOf(l.board).c_str(), 'a' + peg, winningPegs(l).c_str(),
                     stats.depth, stats.score);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void measureSet(const EndgameSet& set, int32_t perSet, int64_t positionLimit,
                int32_t referenceSeconds) {
    std::vector<LabelledPosition> positions;
    std::vector<KeptLabel> kept = readKeptLabels();
    int32_t unlabelled = 0;
    for (uint32_t seed = 1; seed <= kMostSeeds && int32_t(positions.size()) < perSet; ++seed) {
        LabelledPosition l{};
        if (!labelledPosition(seed, set, referenceSeconds, &kept, &l, &unlabelled)) continue;
        positions.push_back(l);
        std::fprintf(stderr, "%s empty cells, seed %u: win in %d, solved in %.0f ms\n", set.name,
                     seed, l.fastestWin, l.solveSeconds * 1e3);
    }
    std::vector<double> solveSeconds;
    for (const LabelledPosition& l : positions) solveSeconds.push_back(l.solveSeconds);
    std::printf(
        "%s empty cells: %zu won positions (%d left out, not solved in %d s); reference solve "
        "median %.0f ms, worst %.0f ms\n",
        set.name, positions.size(), unlabelled, referenceSeconds, median(solveSeconds) * 1e3,
        worst(solveSeconds) * 1e3);
    for (const WayOfPlaying& way : kWays) {
        MasterLimits limits;
        limits.proveEndgames = way.proveEndgames;
        if (way.positionLimited) {
            limits.budgetMs = 0;
            limits.maxPositions = positionLimit;
        }
        Tally tally;
        for (const LabelledPosition& l : positions) playOne(l, limits, way.name, &tally);
        std::printf("  %s: kept the win %d/%zu, fastest win %d, median %.1f ms, worst %.1f ms\n",
                    way.name, tally.kept, positions.size(), tally.fastest,
                    median(tally.seconds) * 1e3, worst(tally.seconds) * 1e3);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t perSet = argc > 1 ? std::atoi(argv[1]) : 10;
    const int64_t positionLimit = argc > 2 ? std::atoll(argv[2]) : 200000;
    const int32_t referenceSeconds = argc > 3 ? std::atoi(argv[3]) : 60;
    if (perSet < 1 || positionLimit < 1 || referenceSeconds < 0) {
        std::fputs("usage: bench_master_endgame [PER_SET [POSITIONS [REFERENCE_S [SET...]]]]\n",
                   stderr);
        return 2;
    }
    std::printf("position limit %lld, budget %d ms\n", static_cast<long long>(positionLimit),
                kMasterDefaultBudgetMs);
    for (const EndgameSet& set : kSets) {
        bool chosen = argc <= 4;
        for (int i = 4; i < argc; ++i) chosen = chosen || std::strcmp(argv[i], set.name) == 0;
        if (chosen) measureSet(set, perSet, positionLimit, referenceSeconds);
    }
    return 0;
}
