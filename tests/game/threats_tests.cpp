// The threat view's reading of the board against a count by brute force: every straight run
// of four cells in all 26 directions, over many random positions.
#include <gtest/gtest.h>

#include <random>

#include "rules/board.h"
#include "rules/threats.h"

namespace {

bool inVolume(int32_t x, int32_t y, int32_t h) {
    return x >= 0 && x < 4 && y >= 0 && y < 4 && h >= 0 && h < 4;
}

bool same(const BoardCell& a, const BoardCell& b) { return a.x == b.x && a.y == b.y && a.h == b.h; }

// Every run of four cells through (x, y, h) in any of the 26 directions, with the cell at any
// of its four places, calls visit with the run's cells; runs are seen more than once.
template <typename Visit>
void forEachRunThrough(int32_t x, int32_t y, int32_t h, Visit visit) {
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dh = -1; dh <= 1; ++dh) {
                if (dx == 0 && dy == 0 && dh == 0) continue;
                for (int32_t back = 0; back < 4; ++back) {
                    BoardCell run[4];
                    bool inside = true;
                    for (int32_t k = 0; k < 4; ++k) {
                        run[k] = {x + (k - back) * dx, y + (k - back) * dy, h + (k - back) * dh};
                        inside = inside && inVolume(run[k].x, run[k].y, run[k].h);
                    }
                    if (inside) visit(run);
                }
            }
}

// Whether a sphere of player at the empty cell (x, y, h) would stand in four of a kind.
bool completesRun(const BoardState& board, int32_t x, int32_t y, int32_t h, int32_t player) {
    bool completes = false;
    forEachRunThrough(x, y, h, [&](const BoardCell* run) {
        bool all = true;
        for (int32_t k = 0; k < 4; ++k) {
            const BoardCell& c = run[k];
            const bool self = same(c, BoardCell{x, y, h});
            all = all && (self || board.occupancy[c.x][c.y][c.h] == player);
        }
        completes = completes || all;
    });
    return completes;
}

// A position of moveCount random drops, the players taking turns; finished lines are allowed.
BoardState randomPosition(std::mt19937* random, int32_t moveCount) {
    BoardState board;
    clearBoard(&board);
    std::uniform_int_distribution<int32_t> peg(0, kPegCount - 1);
    while (board.moveCount < moveCount) {
        const int32_t p = peg(*random);
        dropSphere(&board, 1 + board.moveCount % 2, p % 4, p / 4, nullptr);
    }
    return board;
}

TEST(Threats, EveryCellThatCompletesALineAndNoOtherOverRandomPositions) {
    std::mt19937 random(20261215);
    int32_t threatsSeen = 0, higherThreatsSeen = 0;
    for (int32_t round = 0; round < 2000; ++round) {
        const BoardState board = randomPosition(&random, round % (kCellCount + 1));
        ThreatMap map;
        findThreats(&board, &map);
        for (int32_t x = 0; x < 4; ++x)
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t h = 0; h < 4; ++h) {
                    const int32_t cell = 16 * h + 4 * y + x;
                    const bool empty = board.occupancy[x][y][h] == 0;
                    uint8_t expected = 0;
                    for (int32_t player = 1; player <= 2; ++player)
                        if (empty && completesRun(board, x, y, h, player))
                            expected |= uint8_t(1 << (player - 1));
                    ASSERT_EQ(map.players[cell], expected) << "round " << round << " cell " << cell;
                    ASSERT_EQ(map.nextFree[cell], empty && h == topHeight(&board, x, y))
                        << "round " << round << " cell " << cell;
                    threatsSeen += expected != 0;
                    higherThreatsSeen += expected != 0 && !map.nextFree[cell];
                }
    }
    // The positions reach both kinds of threat, so the comparison means something.
    EXPECT_GT(threatsSeen, 100);
    EXPECT_GT(higherThreatsSeen, 50);
}

TEST(Threats, OpenLinesThroughACellAreTheRunsOfOnePlayerOnly) {
    std::mt19937 random(41);
    for (int32_t round = 0; round < 500; ++round) {
        const BoardState board = randomPosition(&random, round % 40);
        for (int32_t cell = 0; cell < kCellCount; ++cell) {
            const BoardCell at{cell % 4, (cell / 4) % 4, cell / 16};
            OpenLine lines[kMaxLinesPerCell];
            const int32_t found = openLinesThrough(&board, at, lines);
            // Each run is seen once per end it is walked from: count runs by their ends.
            int32_t expected = 0;
            forEachRunThrough(at.x, at.y, at.h, [&](const BoardCell* run) {
                int32_t counts[3] = {0, 0, 0};
                for (int32_t k = 0; k < 4; ++k) {
                    const BoardCell& c = run[k];
                    const bool self = same(c, at);
                    ++counts[self ? 0 : board.occupancy[c.x][c.y][c.h]];
                }
                const bool onePlayer = (counts[1] > 0) != (counts[2] > 0);
                if (!onePlayer) return;
                const int32_t owner = counts[1] > 0 ? 1 : 2;
                bool listed = false;
                for (int32_t i = 0; i < found; ++i) {
                    const OpenLine& line = lines[i];
                    const bool sameEnds =
                        (same(line.ends[0], run[0]) && same(line.ends[1], run[3])) ||
                        (same(line.ends[1], run[0]) && same(line.ends[0], run[3]));
                    listed =
                        listed || (sameEnds && line.owner == owner && line.count == counts[owner]);
                }
                EXPECT_TRUE(listed) << "round " << round << " cell " << cell;
                ++expected;
            });
            // Every run was met twice (once walked each way).
            EXPECT_EQ(found * 2, expected) << "round " << round << " cell " << cell;
        }
    }
}

TEST(Threats, CellsOffTheBoardHaveNoLines) {
    BoardState board;
    clearBoard(&board);
    OpenLine lines[kMaxLinesPerCell];
    for (const BoardCell& cell : {BoardCell{-1, 0, 0}, BoardCell{0, 4, 0}, BoardCell{0, 0, 4}})
        EXPECT_EQ(openLinesThrough(&board, cell, lines), 0);
}

}  // namespace
