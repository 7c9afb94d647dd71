// The exact solver on positions from a fixed set of games: for 24, 28 and 32 empty cells, each
// position solved (value and distance) from a cold table, and the figures printed: how many
// positions, how many are won, drawn and lost for the side to move, the median and the worst
// time, and the positions visited. Then every legal peg of the positions at 24 and 28 empty
// cells solved in one call (the analysis' question), counted by the best peg's value. The
// games are played by the classic levels only, whose moves never change, after a few random
// spheres drawn as the puzzles draw theirs, apart from the game's generator: the set of
// positions stays the same whatever the solver or the master become, so figures from any two
// versions compare. Half of the games are begun by player 2, so both players are the side to
// move. Each position gets at most CAP_MS of processor time, after which it counts as unknown
// (its time as the cap), so every row finishes. The last column gives the positions visited
// per second of processor time over the whole row.
// Usage: bench_solver [GAMES [CAP_MS]]   (100 games and 2000 ms unless given)
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "rules/board.h"
#include "rules/exact_solver.h"
#include "tools/engine/engine_protocol.h"

namespace {

constexpr int32_t kDefaultGames = 100;
constexpr int32_t kDefaultCapMs = 2000;
constexpr int32_t kEmptyCounts[] = {24, 28, 32};
// Players of the games, cycled through: classic levels 2..4, whose games last long enough.
constexpr int32_t kLevelPairs[][2] = {{4, 4}, {4, 3}, {3, 4}, {3, 3},
                                      {4, 2}, {2, 4}, {3, 2}, {2, 3}};
constexpr int32_t kFewestRandomSpheres = 1;
constexpr int32_t kMostRandomSpheres = 4;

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
    setGameRandomState(mixedNumber(uint32_t(index) + 1u));
    BoardState board{};
    clearBoard(&board);
    const int32_t opening =
        kFewestRandomSpheres + int32_t(mixedNumber(uint32_t(index) ^ 0x5EEDu) %
                                       uint32_t(kMostRandomSpheres - kFewestRandomSpheres + 1));
    for (int32_t i = 0; i < opening; ++i) {
        // Player 2 begins the odd games.
        const int32_t player = i == 0 ? 1 + index % 2 : playerToMove(board);
        const int32_t peg = seededRandomPeg(board, index);
        dropSphere(&board, player, peg % kBoardSize, peg / kBoardSize, nullptr);
    }
    bool over = findWins(&board) != 0;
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

double secondsOf(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs solve on a thread of its own and raises its stop flag once the thread has used capMs of
// processor time (the figure that a machine busy with other work leaves alone); returns that
// time.
template <typename Solve>
double runCapped(int32_t capMs, Solve solve) {
    std::atomic<bool> stop{false}, done{false};
    std::thread worker([&] {
        solve(&stop);
        done = true;
    });
    clockid_t clock{};
    pthread_getcpuclockid(worker.native_handle(), &clock);
    double used = 0.0;
    while (!done) {
        used = std::max(used, secondsOf(clock));
        if (used * 1e3 >= capMs) stop = true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    worker.join();
    return used;
}

void count(Row& row, SolvedValue value) {
    switch (value) {
        case SolvedValue::win: ++row.wins; break;
        case SolvedValue::draw: ++row.draws; break;
        case SolvedValue::loss: ++row.losses; break;
        case SolvedValue::unknown: ++row.unknown; break;
    }
}

void solveInto(Row& row, const BoardState& board, int32_t capMs) {
    solverClearMemory();
    SolvedPosition result{};
    SolverStats stats{};
    bool answered = false;
    const double cpu = runCapped(capMs, [&](const std::atomic<bool>* stop) {
        answered =
            solvePosition(&board, playerToMove(board), SolverLimits{}, stop, &result, &stats);
    });
    if (!answered) return;
    row.cpuSeconds.push_back(cpu);
    row.seconds.push_back(stats.seconds);
    row.positions.push_back(stats.positions);
    count(row, result.value);
}

void solveEveryMoveInto(Row& row, const BoardState& board, int32_t capMs) {
    solverClearMemory();
    SolvedMove moves[16];
    SolverStats stats{};
    int32_t answered = 0;
    const double cpu = runCapped(capMs, [&](const std::atomic<bool>* stop) {
        answered = solveEveryMove(&board, playerToMove(board), SolverLimits{}, stop, moves, &stats);
    });
    if (answered == 0) return;
    row.cpuSeconds.push_back(cpu);
    row.seconds.push_back(stats.seconds);
    row.positions.push_back(stats.positions);
    if (answered < 0) {
        ++row.unknown;
        return;
    }
    const int32_t best = bestSolvedMove(moves, answered);
    for (int32_t i = 0; i < answered; ++i)
        if (moves[i].peg == best) count(row, moves[i].result.value);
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

// Positions visited per second of processor time over the whole row.
double positionsPerSecond(const Row& row) {
    double positions = 0.0, seconds = 0.0;
    for (const int64_t p : row.positions) positions += static_cast<double>(p);
    for (const double s : row.cpuSeconds) seconds += s;
    return seconds > 0.0 ? positions / seconds : 0.0;
}

void printRow(const char* kind, int32_t empty, const Row& row) {
    std::printf("%-10s %5d %9zu %5d %5d %6d %7d %10.2f %10.2f %10.2f %10.2f %11lld %11lld %9.2fM\n",
                kind, empty, row.seconds.size(), row.wins, row.draws, row.losses, row.unknown,
                medianOf(row.seconds) * 1e3, maxOf(row.seconds) * 1e3,
                medianOf(row.cpuSeconds) * 1e3, maxOf(row.cpuSeconds) * 1e3,
                static_cast<long long>(medianOf(row.positions)),
                static_cast<long long>(maxOf(row.positions)), positionsPerSecond(row) * 1e-6);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t games = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultGames;
    const int32_t capMs = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultCapMs;
    std::vector<Sample> samples;
    for (int32_t game = 0; game < games; ++game) samples.push_back(playGame(game));
    std::printf("%-10s %5s %9s %5s %5s %6s %7s %10s %10s %10s %10s %11s %11s %10s\n", "solve",
                "empty", "positions", "wins", "draws", "losses", "unknown", "median_ms", "max_ms",
                "cpu_med_ms", "cpu_max_ms", "median_pos", "max_pos", "pos_per_s");
    for (int32_t r = 0; r < 3; ++r) {
        Row row;
        for (const Sample& sample : samples)
            if (sample.found[r]) solveInto(row, sample.boards[r], capMs);
        printRow("position", kEmptyCounts[r], row);
    }
    for (int32_t r = 0; r < 2; ++r) {
        Row row;
        for (const Sample& sample : samples)
            if (sample.found[r]) solveEveryMoveInto(row, sample.boards[r], capMs);
        printRow("every_move", kEmptyCounts[r], row);
    }
    return 0;
}
