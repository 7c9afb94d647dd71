// The board record, the win test, the line table and the search board's line bookkeeping.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "rules/board.h"
#include "tests/game/game_test_support.h"

namespace {

struct LineRow {
    int32_t line;
    int32_t cells[4];
    float weight;
};

TEST(LineTable, TellingRowsHoldTheirCellsAndWeights) {
    buildLineTable();
    const LineRow rows[] = {
        {0, {0, 1, 2, 3}, 0},      {1, {16, 17, 18, 19}, 0},  {4, {4, 5, 6, 7}, 0},
        {16, {0, 4, 8, 12}, 0},    {20, {1, 5, 9, 13}, 0},    {32, {0, 16, 32, 48}, 0},
        {33, {4, 20, 36, 52}, 0},  {36, {1, 17, 33, 49}, 0},  {48, {0, 17, 34, 51}, 1},
        {52, {3, 18, 33, 48}, 1},  {56, {0, 5, 10, 15}, 1},   {60, {3, 6, 9, 12}, 1},
        {64, {0, 20, 40, 60}, 1},  {68, {12, 24, 36, 48}, 1}, {72, {0, 21, 42, 63}, 2},
        {73, {12, 25, 38, 51}, 2}, {74, {15, 26, 37, 48}, 2}, {75, {3, 22, 41, 60}, 2},
    };
    for (const LineRow& row : rows) {
        const WinLine& line = searchBoard()->lines[row.line];
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(line.first + k * line.step, row.cells[k]) << "line " << row.line;
        EXPECT_EQ(line.weight, row.weight) << "line " << row.line;
    }
}

TEST(LineTable, EveryLineIsDistinctAndCellsAreIndexedInLineOrder) {
    buildLineTable();
    const SearchBoard& search = *searchBoard();
    for (int32_t i = 0; i < kLineCount; ++i)
        for (int32_t j = 0; j < i; ++j)
            EXPECT_FALSE(search.lines[i].first == search.lines[j].first &&
                         search.lines[i].step == search.lines[j].step)
                << "lines " << j << " and " << i;
    int32_t memberships = 0, busyCells = 0;
    for (int32_t c = 0; c < kCellCount; ++c) {
        memberships += search.cellLineCount[c];
        busyCells += search.cellLineCount[c] == 7;
        for (int32_t k = 0; k < search.cellLineCount[c]; ++k) {
            const WinLine& line = search.lines[search.cellLines[c][k]];
            EXPECT_EQ((c - line.first) % line.step, 0) << "cell " << c;
            if (k > 0) {
                EXPECT_LT(search.cellLines[c][k - 1], search.cellLines[c][k]) << "cell " << c;
            }
        }
    }
    EXPECT_EQ(memberships, 304);
    EXPECT_EQ(busyCells, 16);
    const int32_t counts[][2] = {{0, 7}, {21, 7}, {63, 7}, {42, 7}, {1, 4}, {16, 4}, {5, 4}};
    for (const auto& row : counts)
        EXPECT_EQ(search.cellLineCount[row[0]], row[1]) << "cell " << row[0];
}

TEST(GameRandom, FollowsTheGamesGenerator) {
    setGameRandomState(1);
    EXPECT_EQ(gameRandom(), 16838);
    EXPECT_EQ(gameRandom(), 5758);
    EXPECT_EQ(gameRandom(), 10113);
    setGameRandomState(0);
    EXPECT_EQ(gameRandom(), 0);
    EXPECT_EQ(gameRandomState(), 12345u);
}

TEST(BoardState, DropsStackUpAndAFullPegRefusesWithoutChange) {
    BoardState board;
    clearBoard(&board);
    BoardCell cell{};
    for (int32_t h = 0; h < 4; ++h) {
        ASSERT_TRUE(dropSphere(&board, 1 + h % 2, 2, 1, &cell));
        EXPECT_EQ(cell.h, h);
        EXPECT_EQ(topHeight(&board, 2, 1), h + 1);
    }
    EXPECT_TRUE(isPegFull(&board, 2, 1));
    const BoardState before = board;
    EXPECT_FALSE(dropSphere(&board, 1, 2, 1, &cell));
    const struct {
        int32_t player, x, y;
    } refused[] = {{0, 0, 0}, {3, 0, 0}, {1, -1, 0}, {1, 4, 0}, {1, 0, 4}};
    for (const auto& r : refused) EXPECT_FALSE(dropSphere(&board, r.player, r.x, r.y, nullptr));
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
}

TEST(BoardState, TakeBackEmptiesTheNewestSphereOnly) {
    BoardState board;
    clearBoard(&board);
    EXPECT_FALSE(takeBackMove(&board, nullptr));
    dropSphere(&board, 1, 0, 0, nullptr);
    dropSphere(&board, 2, 3, 3, nullptr);
    dropSphere(&board, 1, 0, 0, nullptr);
    BoardCell cell{};
    int32_t owner = 0;
    ASSERT_TRUE(lastMove(&board, &cell, &owner));
    EXPECT_EQ(cell.x, 0);
    EXPECT_EQ(cell.h, 1);
    EXPECT_EQ(owner, 1);
    ASSERT_TRUE(takeBackMove(&board, &cell));
    EXPECT_EQ(cell.x, 0);
    EXPECT_EQ(cell.y, 0);
    EXPECT_EQ(cell.h, 1);
    EXPECT_EQ(board.moveCount, 2);
    EXPECT_EQ(topHeight(&board, 0, 0), 1);
    ASSERT_TRUE(lastMove(&board, &cell, &owner));
    EXPECT_EQ(owner, 2);
    EXPECT_EQ(cell.x, 3);
}

TEST(BoardState, ConsistentOnlyWithPegsFilledFromTheBottomAndSpheresCounted) {
    BoardState board;
    clearBoard(&board);
    EXPECT_TRUE(isBoardConsistent(&board));
    dropSphere(&board, 1, 0, 0, nullptr);
    dropSphere(&board, 2, 0, 0, nullptr);
    dropSphere(&board, 1, 2, 3, nullptr);
    EXPECT_TRUE(isBoardConsistent(&board));
    BoardState floating = board;
    floating.occupancy[1][1][1] = 2;  // above an empty cell
    floating.moveCount++;
    EXPECT_FALSE(isBoardConsistent(&floating));
    BoardState miscounted = board;
    miscounted.moveCount--;
    EXPECT_FALSE(isBoardConsistent(&miscounted));
    EXPECT_FALSE(isBoardConsistent(nullptr));
}

// Builds player 1's line along direction d, its sphere number `last` (0..3 along the line)
// dropped last; player 2's spheres hold up cells above the bottom layer. With blocked, player 2
// owns another cell of the line.
BoardState boardWithLine(const BoardDirection& d, int32_t last, bool blocked) {
    BoardCell cells[4];
    const BoardCell start{d.dx < 0 ? 3 : 0, d.dy < 0 ? 3 : 0, d.dh < 0 ? 3 : 0};
    for (int32_t k = 0; k < 4; ++k)
        cells[k] = BoardCell{start.x + k * d.dx, start.y + k * d.dy, start.h + k * d.dh};
    const int32_t blockedCell = blocked ? (last + 2) % 4 : -1;
    BoardState board;
    clearBoard(&board);
    auto place = [&](const BoardCell& c, int32_t owner) {
        while (topHeight(&board, c.x, c.y) < c.h) dropSphere(&board, 2, c.x, c.y, nullptr);
        dropSphere(&board, owner, c.x, c.y, nullptr);
    };
    for (int32_t k = 0; k < 4; ++k)
        if (k != last) place(cells[k], k == blockedCell ? 2 : 1);
    place(cells[last], 1);
    return board;
}

TEST(FindWins, ReportsALineInEachOfTheThirteenDirections) {
    for (int32_t d = 0; d < kDirectionCount; ++d)
        for (int32_t last = 0; last < 4; ++last) {
            if (kBoardDirections[d].dx == 0 && kBoardDirections[d].dy == 0 && last != 3)
                continue;  // a peg fills upwards
            const BoardState board = boardWithLine(kBoardDirections[d], last, false);
            EXPECT_EQ(findWins(&board), 1u << d) << "direction " << d << ", last sphere " << last;
            const BoardState blocked = boardWithLine(kBoardDirections[d], last, true);
            EXPECT_EQ(findWins(&blocked), 0u)
                << "blocked direction " << d << ", last sphere " << last;
        }
}

TEST(FindWins, OneSphereCompletingARowAndAColumnReportsBoth) {
    BoardState board;
    clearBoard(&board);
    const PegPosition pegs[] = {{0, 0}, {0, 3}, {1, 0}, {1, 3}, {2, 0}, {2, 3},
                                {3, 1}, {1, 1}, {3, 2}, {2, 2}, {3, 3}};
    int32_t player = 1;
    for (const PegPosition& p : pegs) {
        dropSphere(&board, player, p.x, p.y, nullptr);
        player = 3 - player;
    }
    ASSERT_EQ(findWins(&board), 0u) << "no line yet";
    dropSphere(&board, 2, 0, 1, nullptr);
    dropSphere(&board, 1, 3, 0, nullptr);
    EXPECT_EQ(findWins(&board), (1u << 0) | (1u << 1));
}

TEST(FindWins, AFullBoardWithoutALineIsADraw) {
    BoardState board;
    clearBoard(&board);
    for (const char* p = kDrawnGame; *p; ++p) {
        ASSERT_FALSE(isBoardFull(&board));
        const int32_t peg = hexPeg(*p);
        ASSERT_TRUE(dropSphere(&board, board.moveCount % 2 + 1, peg & 3, peg >> 2, nullptr));
        EXPECT_EQ(findWins(&board), 0u) << "move " << board.moveCount;
    }
    EXPECT_TRUE(isBoardFull(&board));
}

// The number of gameRandom draws that lead from state `from` to state `to` (-1 past 1000).
int32_t drawsBetween(uint32_t from, uint32_t to) {
    for (int32_t n = 0; n <= 1000; ++n) {
        if (from == to) return n;
        from = from * 1103515245u + 12345u;
    }
    return -1;
}

BoardState boardFromCells(const int32_t* cells, int32_t count, int32_t owner) {
    BoardState board;
    clearBoard(&board);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = cells[i];
        board.occupancy[c & 3][(c >> 2) & 3][c >> 4] = owner == 0 ? 1 + i % 2 : owner;
    }
    return board;
}

TEST(ScoreLine, DrawsOneNumberExactlyWhenOnePlayerOwnsTheLine) {
    setScoringLevel(2, 2);
    const struct {
        int32_t cells[4];
        int32_t count;
        int32_t owner;  // 0: the players alternate
        int32_t draws;
    } cases[] = {
        {{}, 0, 0, 0},            // empty
        {{0}, 1, 1, 1},           // one sphere
        {{0, 1, 2, 3}, 4, 2, 1},  // complete
        {{0, 1}, 2, 0, 0},        // one sphere of each player
        {{0, 1, 2, 3}, 4, 0, 0},  // full and shared
    };
    for (const auto& c : cases) {
        const BoardState board = boardFromCells(c.cells, c.count, c.owner);
        prepareSearchBoard(&board, 2);
        const uint32_t before = gameRandomState();
        scoreLine(0);
        EXPECT_EQ(drawsBetween(before, gameRandomState()), c.draws)
            << c.count << " spheres, owner " << c.owner;
        if (c.draws == 0) {
            EXPECT_EQ(searchBoard()->lines[0].score, 0);
        }
    }
}

// The gameRandom state whose next draw returns `draw` (0..32767): the generator's step is
// undone with the inverse of its odd multiplier modulo 2^32.
uint32_t stateBeforeRandom(int32_t draw) {
    uint32_t inverse = 1103515245u;
    for (int32_t i = 0; i < 5; ++i) inverse *= 2u - 1103515245u * inverse;
    return ((static_cast<uint32_t>(draw) << 16) - 12345u) * inverse;
}

// A state whose next draw scores d = 0 (noticed) or d = 99 (overlooked whenever the chance is
// below 0.99).
uint32_t stateBeforeDraw(bool low) { return stateBeforeRandom(low ? 0 : 32440); }

struct ScoreCase {
    int32_t level, depth;
    int32_t owner;  // of line 0; the computer is player 2
    int32_t spheres;
    bool lowDraw;
    int32_t lineScore;
    int32_t valueComputerToMove;  // 0: not decided
};

TEST(ScoreLine, NoticedLinesScoreByLevelAndDepth) {
    const ScoreCase cases[] = {
        {0, 1, 2, 1, true, 0, 0},    {0, 1, 2, 2, true, 8, 0},   {0, 1, 2, 3, true, 35, 0},
        {0, 1, 2, 4, true, 8999, 0}, {0, 1, 1, 2, true, -10, 0}, {0, 1, 1, 4, true, -10000, -10000},
        {0, 1, 1, 4, false, 0, 0},  // an overlooked complete line decides nothing
        {0, 1, 2, 2, false, 0, 0},   {1, 2, 2, 3, true, 30, 0},  {1, 2, 2, 4, true, 10000, 10000},
        {1, 2, 1, 3, true, -30, 0},
    };
    for (const ScoreCase& c : cases) {
        setScoringLevel(c.level, c.depth);
        const int32_t cells[] = {0, 1, 2, 3};
        const BoardState board = boardFromCells(cells, c.spheres, c.owner);
        setGameRandomState(stateBeforeDraw(c.lowDraw));  // line 0 is scored first
        prepareSearchBoard(&board, 2);
        const int32_t score = searchBoard()->lines[0].score;
        EXPECT_EQ(score, c.lineScore)
            << "level " << c.level << ", owner " << c.owner << ", " << c.spheres;
        if (c.valueComputerToMove != 0) {
            EXPECT_EQ(evaluatePosition(2), c.valueComputerToMove);
            EXPECT_EQ(evaluatePosition(1), -c.valueComputerToMove);
        }
    }
}

// A search board with `filled` spheres and `openPegs` pegs whose top cell is free, for the
// computer as player 2: the first n cells of the line belong to owner, its other cells stay
// empty, and filler spheres elsewhere make up the numbers. The chance of noticing a line only
// counts cells, so the filler need not stack like real play.
void prepareOverlookBoard(int32_t line, int32_t n, int32_t owner, int32_t filled,
                          int32_t openPegs) {
    buildLineTable();
    const WinLine& l = searchBoard()->lines[line];
    bool onLine[kCellCount] = {};
    int32_t cells[kCellCount] = {};
    for (int32_t k = 0; k < 4; ++k) onLine[l.first + k * l.step] = true;
    for (int32_t k = 0; k < n; ++k) cells[l.first + k * l.step] = owner;
    int32_t placed = n, closed = 0, filler = 1;
    for (int32_t p = 0; p < kPegCount; ++p) closed += cells[48 + p] != 0;
    auto place = [&](int32_t c) {
        cells[c] = filler;
        filler = 3 - filler;
        ++placed;
    };
    for (int32_t p = 0; p < kPegCount && closed < kPegCount - openPegs; ++p)
        if (cells[48 + p] == 0 && !onLine[48 + p]) place(48 + p), ++closed;
    for (int32_t c = 0; c < 48 && placed < filled; ++c)
        if (cells[c] == 0 && !onLine[c]) place(c);
    BoardState board;
    clearBoard(&board);
    for (int32_t c = 0; c < kCellCount; ++c)
        board.occupancy[c & 3][(c >> 2) & 3][c >> 4] = cells[c];
    prepareSearchBoard(&board, 2);
}

struct OverlookCase {
    int32_t level;
    int32_t owner;   // the computer is player 2
    int32_t board;   // index into the boards below
    int32_t weight;  // of the line
    // For n = 1..4 spheres: the highest d = (100 * draw) / 32767 at which the line is noticed,
    // 100 when it always is, -1 when the line scores 0 either way.
    int32_t lastNoticed[4];
};

// The chance of noticing a line falls as the board fills (and rises as pegs close), falls for
// oblique lines, is interpolated between the level's easy and hard values, and is measured
// with the draws on either side of the boundary. Thresholds worked out by hand from the rule.
TEST(ScoreLine, NoticesALineExactlyUpToItsChance) {
    const struct { int32_t filled, openPegs; } boards[] = {{12, 15}, {43, 8}};
    const int32_t lineOfWeight[] = {0, 56, 72};  // a row, a plane diagonal, a space diagonal
    const OverlookCase cases[] = {
        {0, 1, 0, 0, {-1, 39, 73, 53}},
        {0, 1, 0, 1, {-1, 27, 50, 40}},
        {0, 1, 0, 2, {-1, 16, 27, 27}},
        {0, 1, 1, 0, {-1, 20, 35, 32}},
        {0, 1, 1, 1, {-1, 15, 25, 26}},
        {0, 1, 1, 2, {-1, 10, 15, 20}},
        // Level 0 sees its own lines by one chance whatever their length.
        {0, 2, 0, 0, {-1, 38, 38, 38}},
        {0, 2, 0, 1, {-1, 25, 25, 25}},
        {0, 2, 0, 2, {-1, 13, 13, 13}},
        {0, 2, 1, 0, {-1, 17, 17, 17}},
        {0, 2, 1, 1, {-1, 12, 12, 12}},
        {0, 2, 1, 2, {-1, 6, 6, 6}},
        {1, 1, 0, 0, {-1, 68, 81, 95}},
        {1, 1, 0, 1, {-1, 54, 71, 90}},
        {1, 1, 0, 2, {-1, 39, 60, 85}},
        {1, 1, 1, 0, {-1, 44, 64, 87}},
        {1, 1, 1, 1, {-1, 38, 59, 84}},
        {1, 1, 1, 2, {-1, 31, 54, 82}},
        {1, 2, 1, 2, {-1, 31, 54, 82}},  // level 1 sees its own lines like the player's
        // Level 2 values a lone sphere, so its first column shows too.
        {2, 1, 0, 0, {56, 93, 97, 100}},
        {2, 1, 0, 1, {51, 82, 93, 100}},
        {2, 1, 0, 2, {45, 71, 89, 100}},
        {2, 1, 1, 0, {47, 75, 90, 100}},
        {2, 1, 1, 1, {45, 70, 88, 100}},
        {2, 1, 1, 2, {42, 65, 86, 100}},
    };
    for (const OverlookCase& c : cases) {
        setScoringLevel(c.level, c.level == 0 ? 1 : 2);
        const int32_t line = lineOfWeight[c.weight];
        for (int32_t n = 1; n <= 4; ++n) {
            const int32_t last = c.lastNoticed[n - 1];
            if (last < 0) continue;
            SCOPED_TRACE(testing::Message()
                         << "level " << c.level << ", owner " << c.owner << ", board " << c.board
                         << ", weight " << c.weight << ", " << n << " spheres");
            prepareOverlookBoard(line, n, c.owner, boards[c.board].filled,
                                 boards[c.board].openPegs);
            ASSERT_EQ(searchBoard()->filled, boards[c.board].filled);
            ASSERT_EQ(searchBoard()->openPegs, boards[c.board].openPegs);
            // The highest draw that still gives d = last, and the one above it.
            const int32_t highest = last == 100 ? 32767 : ((last + 1) * 32767 - 1) / 100;
            setGameRandomState(stateBeforeRandom(highest));
            scoreLine(line);
            EXPECT_NE(searchBoard()->lines[line].score, 0) << "draw " << highest;
            if (last == 100) continue;
            setGameRandomState(stateBeforeRandom(highest + 1));
            scoreLine(line);
            EXPECT_EQ(searchBoard()->lines[line].score, 0) << "draw " << highest + 1;
        }
    }
}

TEST(EvaluatePosition, TheFirstDecidedLineWinsAndOnlyAnOpenPositionDrawsNoise) {
    setScoringLevel(4, 4);  // level 4 notices every line
    BoardState board;
    clearBoard(&board);
    for (int32_t x = 0; x < 4; ++x) board.occupancy[x][0][0] = 2, board.occupancy[x][0][1] = 1;
    prepareSearchBoard(&board, 2);
    const uint32_t before = gameRandomState();
    EXPECT_EQ(evaluatePosition(2), 10000) << "line 0 (the computer's) comes before line 1";
    EXPECT_EQ(gameRandomState(), before);
    for (int32_t x = 0; x < 4; ++x) board.occupancy[x][0][0] = 1, board.occupancy[x][0][1] = 2;
    prepareSearchBoard(&board, 2);
    EXPECT_EQ(evaluatePosition(2), -10000);
    EXPECT_EQ(evaluatePosition(1), 10000);

    clearBoard(&board);
    board.occupancy[0][0][0] = 2;  // a corner: seven lines with one sphere each
    prepareSearchBoard(&board, 2);
    const uint32_t open = gameRandomState();
    const int32_t value = evaluatePosition(2);
    EXPECT_EQ(drawsBetween(open, gameRandomState()), 1);
    EXPECT_GE(value, 7 * levelParams(4)->score[0]);
    EXPECT_LE(value, 7 * levelParams(4)->score[0] + 8);
}

// Records every observable value of the search board.
struct SearchSnapshot {
    int32_t cells[kCellCount];
    WinLine lines[kLineCount];
    int32_t savedTop, filled, openPegs;
};

SearchSnapshot snapshot() {
    const SearchBoard& s = *searchBoard();
    SearchSnapshot shot{};
    std::memcpy(shot.cells, s.cells, sizeof shot.cells);
    std::memcpy(shot.lines, s.lines, sizeof shot.lines);
    shot.savedTop = s.savedTop;
    shot.filled = s.filled;
    shot.openPegs = s.openPegs;
    return shot;
}

int32_t landingCell(int32_t peg) {
    for (int32_t c = peg; c < kCellCount; c += kPegCount)
        if (searchBoard()->cells[c] == 0) return c;
    return -1;
}

// The counts kept move by move agree with a recount from the cells: every line's spheres,
// the occupied cells and the pegs whose top cell is free.
void expectCountsMatchTheCells() {
    const SearchBoard& s = *searchBoard();
    for (int32_t i = 0; i < kLineCount; ++i) {
        const WinLine& line = s.lines[i];
        int32_t counts[2] = {};
        for (int32_t k = 0; k < 4; ++k)
            if (s.cells[line.first + k * line.step] != 0)
                ++counts[s.cells[line.first + k * line.step] - 1];
        ASSERT_EQ(line.count[0], counts[0]) << "line " << i;
        ASSERT_EQ(line.count[1], counts[1]) << "line " << i;
    }
    int32_t filled = 0, openPegs = 0;
    for (int32_t c = 0; c < kCellCount; ++c) filled += s.cells[c] != 0;
    for (int32_t p = 0; p < kPegCount; ++p) openPegs += s.cells[48 + p] == 0;
    ASSERT_EQ(s.filled, filled);
    ASSERT_EQ(s.openPegs, openPegs);
}

// Random positions, then random runs of plays and take-backs as the search makes them, up to
// a full board; the counts are checked after every step, and undoing everything restores the
// board exactly, random draws included.
TEST(SearchBoard, PlayThenUndoRestoresEveryCountAndScore) {
    std::mt19937 random(7);
    for (int32_t trial = 0; trial < 200; ++trial) {
        setScoringLevel(trial % kLevelCount, 1 + trial % 3);
        BoardState board;
        clearBoard(&board);
        const int32_t spheres = static_cast<int32_t>(random() % 48);
        for (int32_t i = 0; i < spheres; ++i) {
            const int32_t peg = static_cast<int32_t>(random() % kPegCount);
            dropSphere(&board, 1 + i % 2, peg & 3, peg >> 2, nullptr);
        }
        prepareSearchBoard(&board, 1 + trial % 2);
        ASSERT_NO_FATAL_FAILURE(expectCountsMatchTheCells()) << "trial " << trial;
        const SearchSnapshot before = snapshot();
        int32_t played[kCellCount];
        int32_t playedCount = 0;
        const int32_t steps = static_cast<int32_t>(random() % 40);
        for (int32_t i = 0; i < steps; ++i) {
            const bool takeBack = playedCount > 0 && random() % 3 == 0;
            if (takeBack) {
                ASSERT_TRUE(undoCell(played[--playedCount]));
            } else {
                const int32_t cell = landingCell(static_cast<int32_t>(random() % kPegCount));
                if (cell < 0) continue;
                ASSERT_TRUE(playCell(cell, 1 + (playedCount + trial) % 2));
                played[playedCount++] = cell;
            }
            ASSERT_NO_FATAL_FAILURE(expectCountsMatchTheCells())
                << "trial " << trial << ", step " << i;
        }
        while (playedCount > 0) ASSERT_TRUE(undoCell(played[--playedCount]));
        const SearchSnapshot after = snapshot();
        ASSERT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "trial " << trial;
    }
}

TEST(SearchBoard, RefusesOccupiedEmptyAndOutOfRangeCells) {
    BoardState board;
    clearBoard(&board);
    dropSphere(&board, 1, 0, 0, nullptr);
    prepareSearchBoard(&board, 2);
    const SearchSnapshot before = snapshot();
    EXPECT_FALSE(playCell(0, 2));
    EXPECT_FALSE(playCell(-1, 2));
    EXPECT_FALSE(playCell(64, 2));
    EXPECT_FALSE(playCell(1, 3));
    EXPECT_FALSE(undoCell(1));
    EXPECT_FALSE(undoCell(64));
    const SearchSnapshot after = snapshot();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_FALSE(prepareSearchBoard(&board, 0));
    EXPECT_FALSE(prepareSearchBoard(nullptr, 1));
}

}  // namespace
