// The exact solver on positions from a fixed set of games: for 24, 28 and 32 empty cells, each
// position solved (value and distance) from a cold table, and the figures printed: how many
// positions, how many are won, drawn and lost for the side to move, the median and the worst
// time, and the positions visited. The games are played by the computer levels, the master
// with a limit of positions rather than time, so they come out the same on any machine; half
// of them are begun by player 2, so both players are the side to move.
// Usage: bench_solver [GAMES]   (60 games unless given)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rules/board.h"
#include "rules/exact_solver.h"
#include "rules/master_search.h"
#include "tools/engine/engine_protocol.h"

namespace {

constexpr int32_t kDefaultGames = 60;
constexpr int64_t kMasterPositionsPerMove = 3000;
constexpr int32_t kEmptyCounts[] = {24, 28, 32};
// Players of the games, cycled through: classic levels 2..4 and the master.
constexpr int32_t kLevelPairs[][2] = {{5, 5}, {5, 4}, {4, 5}, {5, 3}, {3, 5}, {4, 4}, {5, 2}};

bool hasImmediateWin(const BoardState& board, int32_t player) {
    for (int32_t peg = 0; peg < kPegCount; ++peg) {
        BoardState next = board;
        if (dropSphere(&next, player, peg & 3, peg >> 2, nullptr) && findWins(&next) != 0)
            return true;
    }
    return false;
}

// Open, and the side to move neither wins at once nor has to block.
bool choiceMatters(const BoardState& board) {
    const int32_t player = playerToMove(board);
    return !hasImmediateWin(board, player) && !hasImmediateWin(board, 3 - player);
}

struct Sample {
    BoardState boards[3];
    bool found[3];
};

// Plays game number index and keeps the first position with each number of empty cells where
// the choice matters.
Sample playGame(int32_t index) {
    Sample sample{};
    const int32_t* levels = kLevelPairs[index % (sizeof kLevelPairs / sizeof kLevelPairs[0])];
    setGameRandomState(static_cast<uint32_t>(1 + index));
    BoardState board{};
    clearBoard(&board);
    if (index % 2 == 1) dropSphere(&board, 2, (index / 2) & 3, (index / 8) & 3, nullptr);
    bool over = false;
    while (!over) {
        const int32_t empty = kCellCount - board.moveCount;
        for (int32_t row = 0; row < 3; ++row)
            if (!sample.found[row] && empty == kEmptyCounts[row] && choiceMatters(board)) {
                sample.boards[row] = board;
                sample.found[row] = true;
            }
        if (empty <= kEmptyCounts[0]) break;
        const int32_t player = playerToMove(board);
        int32_t peg = 0;
        if (!chooseComputerPeg(&board, levels[player - 1], &peg)) break;
        dropSphere(&board, player, peg & 3, peg >> 2, nullptr);
        over = findWins(&board) != 0 || isBoardFull(&board);
    }
    return sample;
}

struct Row {
    int32_t wins = 0, draws = 0, losses = 0, unknown = 0;
    std::vector<double> seconds;     // wall time, as the solver measures it
    std::vector<double> cpuSeconds;  // the thread's processor time
    std::vector<int64_t> positions;
};

// The thread's processor time: the figure that a machine busy with other work leaves alone.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void solveInto(Row& row, const BoardState& board) {
    solverClearMemory();
    const double cpuStart = threadSeconds();
    SolvedPosition result{};
    SolverStats stats{};
    if (!solvePosition(&board, playerToMove(board), SolverLimits{}, nullptr, &result, &stats))
        return;
    row.cpuSeconds.push_back(threadSeconds() - cpuStart);
    row.seconds.push_back(stats.seconds);
    row.positions.push_back(stats.positions);
    switch (result.value) {
        case SolvedValue::win: ++row.wins; break;
        case SolvedValue::draw: ++row.draws; break;
        case SolvedValue::loss: ++row.losses; break;
        case SolvedValue::unknown: ++row.unknown; break;
    }
}

template <typename T>
T medianOf(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

template <typename T>
T maxOf(const std::vector<T>& values) {
    return values.empty() ? T{} : *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t games = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultGames;
    setEngineMasterPositions(kMasterPositionsPerMove);
    std::vector<Sample> samples;
    for (int32_t game = 0; game < games; ++game) samples.push_back(playGame(game));
    std::printf("%5s %9s %5s %5s %6s %7s %10s %10s %10s %10s %11s %11s\n", "empty", "positions",
                "wins", "draws", "losses", "unknown", "median_ms", "max_ms", "cpu_med_ms",
                "cpu_max_ms", "median_pos", "max_pos");
    for (int32_t r = 0; r < 3; ++r) {
        Row row;
        for (const Sample& sample : samples)
            if (sample.found[r]) solveInto(row, sample.boards[r]);
        std::printf("%5d %9zu %5d %5d %6d %7d %10.2f %10.2f %10.2f %10.2f %11lld %11lld\n",
                    kEmptyCounts[r], row.seconds.size(), row.wins, row.draws, row.losses,
                    row.unknown, medianOf(row.seconds) * 1e3, maxOf(row.seconds) * 1e3,
                    medianOf(row.cpuSeconds) * 1e3, maxOf(row.cpuSeconds) * 1e3,
                    static_cast<long long>(medianOf(row.positions)),
                    static_cast<long long>(maxOf(row.positions)));
        std::fflush(stdout);
    }
    return 0;
}
