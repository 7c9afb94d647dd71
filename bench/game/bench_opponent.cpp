// Time of one computer move at each level, from the start of the search to the dropped sphere,
// over fixed positions from the opening, the middle game and the end game. Prints the median
// and worst move time per level and the positions the search visits per second. Every level
// runs the same 30 rounds over the positions, so the worst is the worst of the same moves.
// The master level (5) thinks within its time budget instead: its figures are the move times
// against the budget, the positions per second beside level 4's, the depth it reaches and how
// often its transposition table knows the position.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "rules/board.h"
#include "rules/master_search.h"
#include "rules/opponent.h"
#include "tools/engine/engine_protocol.h"

namespace {

// Games in progress, as the pegs played in order (hex digits, player 1 first).
constexpr const char* kPositions[] = {
    // opening
    "2929",
    "858597",
    "8180a9",
    "c9c981",
    "6d6d2e3d",
    // middle game
    "292931fd5995220a1b8a",
    "cdc99d815080cc883fd935",
    "2521a66749d5a55a22c9e0",
    "c50431d469fed556944db7c",
    "61652a2f09db8966a995eea5",
    // end game
    "cdc99d815080cc883fd935dbbfff00554a",
    "2521a66749d5a55a22c9e00001d113333fd",
    "6d6d2e3dd1759cfb76595efeebb177981b9144688a44",
    "6d6d2e3dd1759cfb76595efeebb177981b9144688a44000022233",
};
constexpr int kPositionCount = sizeof kPositions / sizeof kPositions[0];

bool loadPositions(BoardState* boards) {
    int32_t winner = 0;
    for (int i = 0; i < kPositionCount; ++i)
        if (!replayGameText(kPositions[i], &boards[i], &winner) || winner != 0) return false;
    return true;
}

void reportTimes(benchmark::State& state, std::vector<double>& seconds, int64_t positions) {
    std::sort(seconds.begin(), seconds.end());
    double total = 0;
    for (double s : seconds) total += s;
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters["worst_ms"] = seconds.back() * 1e3;
    state.counters["positions_per_s"] = total > 0 ? static_cast<double>(positions) / total : 0;
}

// The whole move as the game makes it: search board, worker thread, search, dropped sphere.
void oneComputerMove(benchmark::State& state) {
    const int32_t level = static_cast<int32_t>(state.range(0));
    BoardState boards[kPositionCount];
    if (!loadPositions(boards)) return state.SkipWithError("bad position");
    setGameRandomState(12345);
    std::vector<double> seconds;
    int64_t positions = 0;
    int i = 0;
    for (auto _ : state) {
        int32_t peg = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool moved = chooseComputerPeg(&boards[i], level, &peg);
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!moved) state.SkipWithError("no move");
        positions += searchedPositions();
        benchmark::DoNotOptimize(peg);
        i = (i + 1) % kPositionCount;
    }
    reportTimes(state, seconds, positions);
}

// The search alone on the calling thread, without starting a worker: what a move costs
// when the machine is busy with other work is the difference.
void searchOnly(benchmark::State& state) {
    const int32_t level = static_cast<int32_t>(state.range(0));
    BoardState boards[kPositionCount];
    if (!loadPositions(boards) || !setLevel(level)) return state.SkipWithError("bad set-up");
    setGameRandomState(12345);
    std::vector<double> seconds;
    int64_t positions = 0;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int64_t before = searchedPositions();
        prepareSearchBoard(&boards[i], boards[i].moveCount % 2 + 1);
        benchmark::DoNotOptimize(negamaxSearch(boards[i].moveCount % 2 + 1, 0));
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        positions += searchedPositions() - before;
        i = (i + 1) % kPositionCount;
    }
    reportTimes(state, seconds, positions);
}

// The master's move with its default budget: search from the table's state after the moves
// before, as in a game, over the same positions as the other levels.
void masterMove(benchmark::State& state) {
    BoardState boards[kPositionCount];
    if (!loadPositions(boards)) return state.SkipWithError("bad position");
    masterClearMemory();
    std::vector<double> seconds, searchedSeconds;
    int64_t positions = 0, probes = 0, hits = 0, depths = 0;
    int i = 0;
    for (auto _ : state) {
        int32_t peg = 0;
        MasterStats stats{};
        const bool moved = masterChoosePeg(&boards[i], boards[i].moveCount % 2 + 1, MasterLimits{},
                                           nullptr, &peg, &stats);
        if (!moved) state.SkipWithError("no move");
        seconds.push_back(stats.seconds);
        positions += stats.positions;
        probes += stats.tableProbes;
        hits += stats.tableHits;
        if (!stats.answeredAtOnce && !stats.fromBook) {
            depths += stats.depth;
            searchedSeconds.push_back(stats.seconds);
        }
        benchmark::DoNotOptimize(peg);
        i = (i + 1) % kPositionCount;
    }
    reportTimes(state, seconds, positions);
    state.counters["budget_ms"] = kMasterDefaultBudgetMs;
    state.counters["table_hit_rate"] = probes > 0 ? static_cast<double>(hits) / probes : 0;
    if (searchedSeconds.empty()) return;
    // Wins and forced blocks are answered at once, and the opening book answers without
    // searching; the moves that were thought about show how the budget is used.
    std::sort(searchedSeconds.begin(), searchedSeconds.end());
    state.counters["searched_median_ms"] = searchedSeconds[searchedSeconds.size() / 2] * 1e3;
    state.counters["mean_depth"] = static_cast<double>(depths) / searchedSeconds.size();
}

}  // namespace

BENCHMARK(masterMove)->Unit(benchmark::kMicrosecond)->Iterations(kPositionCount * 10);
BENCHMARK(oneComputerMove)
    ->DenseRange(0, kLevelCount - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPositionCount * 30);
BENCHMARK(searchOnly)
    ->DenseRange(0, kLevelCount - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPositionCount * 30);
BENCHMARK_MAIN();
