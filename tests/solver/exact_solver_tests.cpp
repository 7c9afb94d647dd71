#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "master/master_test_support.h"
#include "rules/board.h"
#include "rules/exact_solver.h"
#include "rules/master_search.h"

namespace {

bool drop(BoardState* board, int32_t player, int32_t peg) {
    return dropSphere(board, player, peg & 3, peg >> 2, nullptr);
}

int32_t emptyCells(const BoardState& board) { return kCellCount - board.moveCount; }

// A plain minimax over every drop with the game's own rules, each position solved once.
class Minimax {
public:
    SolvedPosition solve(const BoardState& board, int32_t player) {
        std::string key(kCellCount + 1, '0');
        for (int32_t cell = 0; cell < kCellCount; ++cell)
            key[cell] =
                static_cast<char>('0' + board.occupancy[cell & 3][(cell >> 2) & 3][cell >> 4]);
        key[kCellCount] = static_cast<char>('0' + player);
        if (const auto known = memo_.find(key); known != memo_.end()) return known->second;
        SolvedPosition best{SolvedValue::unknown, 0};
        for (int32_t peg = 0; peg < kPegCount; ++peg) {
            BoardState next = board;
            if (!drop(&next, player, peg)) continue;
            const SolvedPosition move = valueOfMove(next, player);
            if (best.value == SolvedValue::unknown || isBetter(move, best)) best = move;
        }
        memo_[key] = best;
        return best;
    }

    // The value for player of the board after player's drop, counted from before it.
    SolvedPosition valueOfMove(const BoardState& next, int32_t player) {
        if (findWins(&next) != 0) return {SolvedValue::win, 1};
        if (isBoardFull(&next)) return {SolvedValue::draw, 1};
        const SolvedPosition reply = solve(next, 3 - player);
        const SolvedValue mine = reply.value == SolvedValue::win    ? SolvedValue::loss
                                 : reply.value == SolvedValue::loss ? SolvedValue::win
                                                                    : SolvedValue::draw;
        return {mine, reply.plies + 1};
    }

private:
    // A faster win, else a draw, else a later loss.
    static int32_t rank(const SolvedPosition& p) {
        if (p.value == SolvedValue::win) return 1000 - p.plies;
        if (p.value == SolvedValue::draw) return 0;
        return -1000 + p.plies;
    }
    static bool isBetter(const SolvedPosition& a, const SolvedPosition& b) {
        return rank(a) > rank(b);
    }
    std::map<std::string, SolvedPosition> memo_;
};

struct PositionSet {
    int32_t empty;
    int32_t games;
};
// Mostly 8 to 10 empty cells, where the minimax is quick, and some at 12.
constexpr PositionSet kPositionSets[] = {{8, 80}, {9, 80}, {10, 80}, {12, 30}};

std::vector<TestPosition> seededPositions() {
    std::vector<TestPosition> positions;
    uint32_t seed = 1;
    for (const PositionSet& set : kPositionSets)
        for (int32_t found = 0; found < set.games; ++seed) {
            TestPosition position{};
            if (!playSeededGame(seed, set.empty, &position)) continue;
            positions.push_back(position);
            ++found;
        }
    return positions;
}

const std::vector<TestPosition>& positions() {
    static const std::vector<TestPosition> all = seededPositions();
    return all;
}

std::string describe(const TestPosition& p) {
    std::string text = "player " + std::to_string(p.player) + " after pegs ";
    for (int32_t i = 0; i < p.board.moveCount; ++i)
        text += "0123456789abcdef"[p.board.history[i].x + 4 * p.board.history[i].y];
    return text;
}

SolvedPosition solved(const BoardState& board, int32_t player, const SolverLimits& limits = {}) {
    SolvedPosition result{};
    EXPECT_TRUE(solvePosition(&board, player, limits, nullptr, &result, nullptr));
    return result;
}

void expectSame(const SolvedPosition& got, const SolvedPosition& want, const std::string& where) {
    EXPECT_EQ(got.value, want.value) << where;
    EXPECT_EQ(got.plies, want.plies) << where;
}

TEST(ExactSolver, EveryMoveAndPositionMatchesAPlainMinimax) {
    Minimax minimax;
    int32_t decided = 0;
    for (const TestPosition& p : positions()) {
        const std::string where = describe(p);
        const SolvedPosition want = minimax.solve(p.board, p.player);
        expectSame(solved(p.board, p.player), want, where);
        decided += want.value != SolvedValue::draw;
        SolvedMove moves[16];
        const int32_t count = solveEveryMove(&p.board, p.player, {}, nullptr, moves, nullptr);
        int32_t expected = 0;
        for (int32_t peg = 0; peg < kPegCount; ++peg) {
            BoardState next = p.board;
            if (!drop(&next, p.player, peg)) continue;
            ASSERT_LT(expected, count) << where;
            EXPECT_EQ(moves[expected].peg, peg) << where;
            expectSame(moves[expected].result, minimax.valueOfMove(next, p.player),
                       where + " peg " + std::to_string(peg));
            ++expected;
        }
        EXPECT_EQ(count, expected) << where;
    }
    // The table holds wins and losses as well as draws.
    EXPECT_GT(decided, static_cast<int32_t>(positions().size()) / 4);
}

int32_t oddPegCount(const BoardState& board) {
    int32_t odd = 0;
    for (int32_t peg = 0; peg < kPegCount; ++peg) odd += topHeight(&board, peg & 3, peg >> 2) % 2;
    return odd;
}

// Solves the position of each seeded game at the given number of empty cells, and every peg of
// it, from a cold table, and compares them with the plain minimax; the position must have the
// given number of pegs with an odd number of empty cells. Returns how many are not drawn.
int32_t expectSeededPositionsMatchAMinimax(const std::vector<uint32_t>& seeds, int32_t empty,
                                           int32_t oddPegs) {
    Minimax minimax;
    int32_t decided = 0;
    for (const uint32_t seed : seeds) {
        TestPosition p{};
        EXPECT_TRUE(playSeededGame(seed, empty, &p)) << seed;
        const std::string where = describe(p);
        EXPECT_EQ(oddPegCount(p.board), oddPegs) << where;
        const SolvedPosition want = minimax.solve(p.board, p.player);
        solverClearMemory();
        expectSame(solved(p.board, p.player), want, where);
        decided += want.value != SolvedValue::draw;
        solverClearMemory();
        SolvedMove moves[16];
        const int32_t count = solveEveryMove(&p.board, p.player, {}, nullptr, moves, nullptr);
        for (int32_t i = 0; i < count; ++i) {
            BoardState next = p.board;
            EXPECT_TRUE(drop(&next, p.player, moves[i].peg)) << where;
            expectSame(moves[i].result, minimax.valueOfMove(next, p.player),
                       where + " peg " + std::to_string(moves[i].peg));
        }
    }
    return decided;
}

// Every peg holds an even number of empty cells: the side not to move can answer each sphere
// right above it, which bounds the value of the side to move without a search.
TEST(ExactSolver, PositionsWithEveryPegEvenMatchAPlainMinimax) {
    EXPECT_GT(
        expectSeededPositionsMatchAMinimax({5026, 5115, 5158, 5169, 5171, 5256, 5263, 5279}, 10, 0),
        0);
}

// Every peg even, and the side to move has a line within its share of the empty cells, the
// first and third of each peg. In the first two sets the other side, answering right above,
// fills one of its own on the way to each, so the side to move still cannot win; in the last
// the other side's lines only come later and the side to move wins or draws.
TEST(ExactSolver, LinesSpoiledOnTheWayMatchAPlainMinimax) {
    expectSeededPositionsMatchAMinimax({5536, 5778, 5782, 6424, 6551, 6679, 6780, 6857, 6941, 7221,
                                        7392, 7404, 7636, 7708, 7899, 8004},
                                       10, 0);
    expectSeededPositionsMatchAMinimax({5093, 6600, 8744}, 12, 0);
    EXPECT_EQ(
        expectSeededPositionsMatchAMinimax({5317, 5390, 5522, 6179, 6471, 6513, 6542, 6747}, 10, 0),
        7);
}

// One peg holds an odd number of empty cells: the side to move can drop on it and then answer
// each sphere right above it. At 11 empty cells the side to move wins with the board's last
// sphere (6088, 6158, 6303, 6362, 6376, 6384), sooner, or loses; at 9 each is drawn.
TEST(ExactSolver, PositionsWithOnePegOddMatchAPlainMinimax) {
    EXPECT_EQ(expectSeededPositionsMatchAMinimax(
                  {6009, 6088, 6101, 6132, 6158, 6160, 6234, 6303, 6362, 6376, 6384, 6415}, 11, 1),
              12);
    EXPECT_EQ(
        expectSeededPositionsMatchAMinimax({6034, 6471, 6535, 6584, 6599, 6919, 6946, 6994}, 9, 1),
        0);
}

TEST(ExactSolver, SymmetricImagesAndExchangedColoursHaveTheSameValue) {
    for (size_t i = 0; i < positions().size(); i += 7) {
        const TestPosition& p = positions()[i];
        const SolvedPosition want = solved(p.board, p.player);
        for (int32_t s = 1; s < kBoardSymmetryCount; ++s) {
            BoardState image{};
            ASSERT_TRUE(symmetricBoard(&p.board, s, &image));
            solverClearMemory();
            expectSame(solved(image, p.player), want,
                       describe(p) + " symmetry " + std::to_string(s));
        }
        solverClearMemory();
        expectSame(solved(exchangeColours(p.board), 3 - p.player), want,
                   describe(p) + " colours exchanged");
    }
}

// Within a horizon the answer is the true one or unknown, never another value; an end within
// the horizon is always found.
TEST(ExactSolver, AHorizonGivesTheTrueValueOrUnknown) {
    bool sawLongWin = false;
    for (size_t i = 0; i < positions().size(); i += 3) {
        const TestPosition& p = positions()[i];
        const SolvedPosition truth = solved(p.board, p.player);
        for (int32_t horizon = 1; horizon <= emptyCells(p.board); ++horizon) {
            solverClearMemory();
            SolverLimits limits;
            limits.horizonPlies = horizon;
            const SolvedPosition got = solved(p.board, p.player, limits);
            const std::string where = describe(p) + " horizon " + std::to_string(horizon);
            if (truth.plies <= horizon)
                expectSame(got, truth, where);
            else
                EXPECT_EQ(got.value, SolvedValue::unknown) << where;
        }
        sawLongWin = sawLongWin || (truth.value == SolvedValue::win && truth.plies >= 5);
    }
    EXPECT_TRUE(sawLongWin);
}

// A game barely begun: no search ends on it soon.
BoardState openingBoard() {
    BoardState board{};
    clearBoard(&board);
    for (const int32_t peg : {5, 10, 6, 9}) drop(&board, 1 + board.moveCount % 2, peg);
    return board;
}

TEST(ExactSolver, ALimitOfOnePositionGivesUnknown) {
    solverClearMemory();
    SolverLimits limits;
    limits.maxPositions = 1;
    SolverStats stats{};
    SolvedPosition result{SolvedValue::win, 7};
    const BoardState board = openingBoard();
    ASSERT_TRUE(solvePosition(&board, 1, limits, nullptr, &result, &stats));
    EXPECT_EQ(result.value, SolvedValue::unknown);
    EXPECT_EQ(result.plies, 0);
    EXPECT_LE(stats.positions, 1);
}

TEST(ExactSolver, TheStopFlagEndsASearchFromAnotherThread) {
    const BoardState board = openingBoard();
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    SolvedPosition result{SolvedValue::win, 7};
    bool answered = false;
    std::thread worker([&] {
        started = true;
        answered = solvePosition(&board, 1, {}, &stop, &result, nullptr);
    });
    while (!started) std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(result.value, SolvedValue::unknown);

    SolvedMove moves[16];
    std::thread everyMove(
        [&] { EXPECT_EQ(solveEveryMove(&board, 1, {}, &stop, moves, nullptr), -1); });
    everyMove.join();
}

// A full board on which nobody completed a line (player 1 where the text says 1).
BoardState fullDrawnBoard() {
    constexpr const char* kColours =
        "2121122111121221122212112111111221112212122222211122211222212121";
    BoardState board{};
    clearBoard(&board);
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        board.occupancy[cell & 3][(cell >> 2) & 3][cell >> 4] = kColours[cell] - '0';
    board.moveCount = kCellCount;
    return board;
}

BoardState boardWithALine() {
    BoardState board{};
    clearBoard(&board);
    for (const int32_t peg : {0, 4, 1, 5, 2, 6, 3}) drop(&board, 1 + board.moveCount % 2, peg);
    return board;
}

TEST(ExactSolver, RefusesBadArguments) {
    const BoardState opening = openingBoard(), full = fullDrawnBoard(), won = boardWithALine();
    struct Case {
        const char* name;
        const BoardState* board;
        int32_t player;
    };
    const Case cases[] = {
        {"no board", nullptr, 1},    {"player 0", &opening, 0},     {"player 3", &opening, 3},
        {"player -1", &opening, -1}, {"a completed line", &won, 2}, {"a full board", &full, 1},
    };
    for (const Case& c : cases) {
        SolvedPosition result{SolvedValue::win, 7};
        EXPECT_FALSE(solvePosition(c.board, c.player, {}, nullptr, &result, nullptr)) << c.name;
        EXPECT_EQ(result.value, SolvedValue::win) << c.name << " left the result alone";
        SolvedMove moves[16];
        EXPECT_EQ(solveEveryMove(c.board, c.player, {}, nullptr, moves, nullptr), 0) << c.name;
    }
    EXPECT_FALSE(solvePosition(&opening, 1, {}, nullptr, nullptr, nullptr));
    EXPECT_EQ(solveEveryMove(&opening, 1, {}, nullptr, nullptr, nullptr), 0);
}

}  // namespace
