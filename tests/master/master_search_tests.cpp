// The master level: it takes wins, blocks losses and finds wins by a double threat on positions
// grown from seeds (checked against trying every peg with the game's rules), gives a position
// and its seven images one key and one value (and the same value with the colours exchanged),
// and gives up when asked to. Near the end it plays what the exact solver proves: the fastest
// win, the longest defence, a peg that keeps a draw.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "rules/board.h"
#include "rules/exact_solver.h"
#include "rules/master_search.h"
#include "rules/opponent.h"
#include "tests/master/master_test_support.h"

namespace {

constexpr uint32_t kSeeds = 200;

// A search that depends on nothing but the position: no clock, a fixed depth, nothing kept
// from an earlier search, and no opening book in place of the search.
MasterLimits fixedDepth(int32_t depth) {
    MasterLimits limits;
    limits.budgetMs = 0;
    limits.useBook = false;
    limits.maxDepth = depth;
    return limits;
}

struct SeededPosition {
    BoardState board;
    int32_t player;
};

// Every position along random games, either side beginning.
template <typename Visit>
void forSeededPositions(Visit visit) {
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const int32_t beginner = seed % 2 == 0 ? 1 : 2;
        const BoardState game = randomGame(seed, kCellCount, beginner);
        BoardState board{};
        for (int32_t ply = 0; ply < game.moveCount; ++ply) {
            visit(SeededPosition{board, sideToMove(board, beginner)}, seed);
            const PegPosition peg = game.history[ply];
            dropSphere(&board, sideToMove(board, beginner), peg.x, peg.y, nullptr);
        }
    }
}

TEST(MasterLevel, TakesAWinAndBlocksALossAtOnce) {
    int32_t wins = 0, blocks = 0;
    forSeededPositions([&](const SeededPosition& position, uint32_t seed) {
        const uint32_t ownWins = winningPegs(position.board, position.player);
        const uint32_t theirWins = winningPegs(position.board, 3 - position.player);
        if (ownWins == 0 && theirWins == 0) return;
        int32_t peg = -1;
        MasterStats stats{};
        ASSERT_TRUE(masterChoosePeg(&position.board, position.player, MasterLimits{}, nullptr, &peg,
                                    &stats))
            << "seed " << seed;
        EXPECT_TRUE(stats.answeredAtOnce) << "seed " << seed;
        if (ownWins != 0) {
            ++wins;
            EXPECT_TRUE(ownWins >> peg & 1) << "seed " << seed << " peg " << peg;
        } else {
            ++blocks;
            EXPECT_TRUE(theirWins >> peg & 1) << "seed " << seed << " peg " << peg;
        }
    });
    // The seeds must have produced both kinds of position for the test to mean anything.
    EXPECT_GT(wins, 10);
    EXPECT_GT(blocks, 10);
}

TEST(MasterLevel, FindsAWinByADoubleThreatThreePliesDeep) {
    int32_t found = 0;
    forSeededPositions([&](const SeededPosition& position, uint32_t seed) {
        if (winningPegs(position.board, position.player) != 0) return;
        if (winningPegs(position.board, 3 - position.player) != 0) return;
        const uint32_t winningMoves = winInThreePegs(position.board, position.player);
        if (winningMoves == 0) return;
        ++found;
        masterClearMemory();
        int32_t peg = -1;
        MasterStats stats{};
        ASSERT_TRUE(masterChoosePeg(&position.board, position.player, fixedDepth(4), nullptr, &peg,
                                    &stats));
        EXPECT_TRUE(winningMoves >> peg & 1) << "seed " << seed << " peg " << peg;
        EXPECT_EQ(stats.score, kMasterWinScore - 3) << "seed " << seed;
    });
    EXPECT_GT(found, 10);
}

TEST(MasterLevel, ANewGameIsPlayedTheSameWhateverCameBefore) {
    // Its first moves start from a clean table: a position-limited answer to the opening does
    // not depend on the games searched before it.
    MasterLimits limits;
    limits.budgetMs = 0;
    limits.maxPositions = 20000;
    limits.useBook = false;
    BoardState opening{};
    dropSphere(&opening, 1, 1, 1, nullptr);
    MasterStats answers[2]{};
    int32_t pegs[2] = {-1, -1};
    for (int32_t round = 0; round < 2; ++round) {
        const BoardState earlier = randomGame(31 + round, 20 + round, 1);
        int32_t peg = -1;
        ASSERT_TRUE(
            masterChoosePeg(&earlier, sideToMove(earlier, 1), limits, nullptr, &peg, nullptr));
        ASSERT_TRUE(masterChoosePeg(&opening, 2, limits, nullptr, &pegs[round], &answers[round]));
    }
    EXPECT_EQ(pegs[0], pegs[1]);
    EXPECT_EQ(answers[0].positions, answers[1].positions);
    EXPECT_EQ(answers[0].score, answers[1].score);
}

bool dropOnBoard(void* context, int32_t player, int32_t x, int32_t y) {
    return dropSphere(static_cast<BoardState*>(context), player, x, y, nullptr);
}

// One computer move through the game's worker; false when it failed.
bool computerMoveOn(BoardState* board, int32_t player) {
    const MoveTarget target{board, dropOnBoard, board};
    for (int32_t call = 0; call < 3; ++call) {
        const ComputerMoveStatus status = computerMove(player, target);
        if (status == ComputerMoveStatus::dropped) return true;
        if (status == ComputerMoveStatus::failed) return false;
        waitForThinking();
    }
    cancelThinking();
    return false;
}

TEST(MasterLevel, TheLevelsDepthIsTheDepthTheMasterReached) {
    // A double threat is found by the first iteration; the win after it is played at once.
    SeededPosition found{};
    forSeededPositions([&](const SeededPosition& position, uint32_t) {
        if (found.player != 0 || winningPegs(position.board, position.player) != 0 ||
            winningPegs(position.board, 3 - position.player) != 0)
            return;
        if (winInThreePegs(position.board, position.player) != 0) found = position;
    });
    ASSERT_NE(found.player, 0);
    BoardState board = found.board;
    ASSERT_TRUE(setLevel(4));
    ASSERT_EQ(searchDepth(), 4);
    ASSERT_TRUE(setLevel(kMasterLevel));
    ASSERT_TRUE(setMasterBudget(1000));
    ASSERT_TRUE(computerMoveOn(&board, found.player));
    EXPECT_EQ(searchDepth(), 1);
    int32_t reply = 0;
    while (isPegFull(&board, reply & 3, reply >> 2)) ++reply;
    ASSERT_TRUE(dropSphere(&board, 3 - found.player, reply & 3, reply >> 2, nullptr));
    ASSERT_TRUE(computerMoveOn(&board, found.player));
    EXPECT_EQ(searchDepth(), 0) << "a win is played without searching";
    EXPECT_NE(findWins(&board), 0);
    EXPECT_TRUE(setMasterBudget(kMasterDefaultBudgetMs));
}

TEST(MasterLevel, APositionAndItsImagesShareKeyAndValue) {
    const struct {
        uint32_t seed;
        int32_t plies;
    } cases[] = {{11, 3}, {12, 8}, {13, 12}, {14, 16}, {15, 17}, {16, 24}, {17, 30}};
    for (const auto& c : cases) {
        const BoardState board = randomGame(c.seed, c.plies, 1);
        const int32_t player = sideToMove(board, 1);
        const uint64_t key = masterPositionKey(&board);
        masterClearMemory();
        int32_t peg = -1;
        MasterStats original{};
        ASSERT_TRUE(masterChoosePeg(&board, player, fixedDepth(5), nullptr, &peg, &original));
        for (int32_t s = 1; s < kBoardSymmetryCount; ++s) {
            BoardState image;
            ASSERT_TRUE(symmetricBoard(&board, s, &image));
            EXPECT_EQ(masterPositionKey(&image), key) << "seed " << c.seed << " symmetry " << s;
            masterClearMemory();
            MasterStats mirrored{};
            ASSERT_TRUE(masterChoosePeg(&image, player, fixedDepth(5), nullptr, &peg, &mirrored));
            EXPECT_EQ(mirrored.score, original.score) << "seed " << c.seed << " symmetry " << s;
        }
        // The same game with the colours exchanged is worth the same to the other colour.
        const BoardState exchanged = exchangeColours(board);
        masterClearMemory();
        MasterStats swapped{};
        ASSERT_TRUE(
            masterChoosePeg(&exchanged, 3 - player, fixedDepth(5), nullptr, &peg, &swapped));
        EXPECT_EQ(swapped.score, original.score) << "seed " << c.seed;
    }
}

TEST(MasterLevel, SymmetriesAreTheEightTurnsAndMirrorsOfTheSquare) {
    // Corner 0 visits all four corners, the inner peg 5 all four inner pegs, and every
    // symmetry is a permutation of the pegs.
    uint32_t cornerImages = 0, innerImages = 0;
    for (int32_t s = 0; s < kBoardSymmetryCount; ++s) {
        uint32_t images = 0;
        for (int32_t peg = 0; peg < kPegCount; ++peg) images |= 1u << symmetricPeg(peg, s);
        EXPECT_EQ(images, 0xFFFFu) << "symmetry " << s;
        cornerImages |= 1u << symmetricPeg(0, s);
        innerImages |= 1u << symmetricPeg(5, s);
    }
    EXPECT_EQ(cornerImages, (1u << 0) | (1u << 3) | (1u << 12) | (1u << 15));
    EXPECT_EQ(innerImages, (1u << 5) | (1u << 6) | (1u << 9) | (1u << 10));
    EXPECT_EQ(symmetricPeg(16, 0), -1);
    EXPECT_EQ(symmetricPeg(0, 8), -1);
}

TEST(MasterLevel, DifferentPositionsGetDifferentKeys) {
    // The same spheres in the other colours, and one sphere more, are other positions.
    const BoardState board = randomGame(21, 10, 1);
    const BoardState swapped = exchangeColours(board);
    BoardState longer = board;
    dropSphere(&longer, 1, 0, 0, nullptr);
    EXPECT_NE(masterPositionKey(&swapped), masterPositionKey(&board));
    EXPECT_NE(masterPositionKey(&longer), masterPositionKey(&board));
}

TEST(MasterLevel, RefusesWhatIsNotAGameToContinue) {
    const BoardState open = randomGame(5, 10, 1);
    BoardState won{};
    for (int32_t x = 0; x < 4; ++x) {
        dropSphere(&won, 1, x, 0, nullptr);
        if (x < 3) dropSphere(&won, 2, x, 1, nullptr);
    }
    BoardState full{};
    for (int32_t i = 0; i < kCellCount; ++i) full.occupancy[i & 3][(i >> 2) & 3][i >> 4] = 1;
    full.moveCount = kCellCount;
    int32_t peg = -1;
    EXPECT_FALSE(masterChoosePeg(nullptr, 1, MasterLimits{}, nullptr, &peg, nullptr));
    EXPECT_FALSE(masterChoosePeg(&open, 0, MasterLimits{}, nullptr, &peg, nullptr));
    EXPECT_FALSE(masterChoosePeg(&open, 3, MasterLimits{}, nullptr, &peg, nullptr));
    EXPECT_FALSE(masterChoosePeg(&open, 1, MasterLimits{}, nullptr, nullptr, nullptr));
    EXPECT_FALSE(masterChoosePeg(&won, 2, MasterLimits{}, nullptr, &peg, nullptr));
    EXPECT_FALSE(masterChoosePeg(&full, 1, MasterLimits{}, nullptr, &peg, nullptr));
    EXPECT_TRUE(masterChoosePeg(&open, 1, MasterLimits{}, nullptr, &peg, nullptr));
    EXPECT_FALSE(isPegFull(&open, peg & 3, peg >> 2));
}

TEST(MasterLevel, GivesUpWhenTheStopFlagIsSet) {
    // An unlimited search of the empty board would run for ages; the flag must end it.
    const BoardState empty{};
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.store(true);
    });
    int32_t peg = -7;
    EXPECT_FALSE(masterChoosePeg(&empty, 1, fixedDepth(64), &stop, &peg, nullptr));
    stopper.join();
    EXPECT_EQ(peg, -7);
    // A flag already set ends it before any answer.
    const BoardState winNow = randomGame(3, 40, 1);
    EXPECT_FALSE(
        masterChoosePeg(&winNow, sideToMove(winNow, 1), MasterLimits{}, &stop, &peg, nullptr));
}

TEST(MasterLevel, ThinksWithinItsBudgetOnTheEmptyBoard) {
    // Not a speed figure: running out of a budget of a few milliseconds still gives a move.
    MasterLimits limits;
    limits.budgetMs = 5;
    limits.useBook = false;  // the book answers the empty board without thinking
    const BoardState empty{};
    int32_t peg = -1;
    MasterStats stats{};
    ASSERT_TRUE(masterChoosePeg(&empty, 1, limits, nullptr, &peg, &stats));
    EXPECT_GE(peg, 0);
    EXPECT_LT(peg, kPegCount);
    EXPECT_GT(stats.positions, 0);
}

// A position limit and no clock: the same answer on any machine, searched rather than read from
// the opening book.
MasterLimits limitedTo(int64_t positions) {
    MasterLimits limits;
    limits.budgetMs = 0;
    limits.useBook = false;
    limits.maxPositions = positions;
    return limits;
}

// Whether player may drop on peg without completing a line or opening a winning cell of the
// other side right above.
bool isQuietPeg(const BoardState& board, int32_t player, int32_t peg) {
    BoardState after = board;
    if (!dropSphere(&after, player, peg & 3, peg >> 2, nullptr) || findWins(&after) != 0)
        return false;
    return winningPegs(after, 3 - player) == 0;
}

// A game of random quiet moves from a seed, player 1 first, stopped after plies moves or when
// no quiet peg is left; such games reach the end game with both sides still in it.
BoardState quietRandomGame(uint32_t seed, int32_t plies) {
    std::mt19937 random(seed);
    BoardState board{};
    while (board.moveCount < plies) {
        const int32_t player = sideToMove(board, 1);
        int32_t quiet[kPegCount];
        int32_t count = 0;
        for (int32_t peg = 0; peg < kPegCount; ++peg)
            if (isQuietPeg(board, player, peg)) quiet[count++] = peg;
        if (count == 0) break;
        const int32_t peg = quiet[random() % static_cast<uint32_t>(count)];
        dropSphere(&board, player, peg & 3, peg >> 2, nullptr);
    }
    return board;
}

// The seed's quiet game after plies moves, when it gets there with no line for either side to
// complete at once (the master would answer without thinking).
bool openPosition(uint32_t seed, int32_t plies, BoardState* board) {
    *board = quietRandomGame(seed, plies);
    const int32_t player = sideToMove(*board, 1);
    return board->moveCount == plies && winningPegs(*board, player) == 0 &&
           winningPegs(*board, 3 - player) == 0;
}

struct ProvenPosition {
    BoardState board;
    int32_t player;
    SolvedMove moves[kPegCount];
    int32_t count;
    SolvedPosition value;    // of the best move
    int64_t solvePositions;  // what proving every peg took from a clean table
};

// Positions at emptyCells, labelled peg by peg by the solver without limits, whose value is
// wanted; none that the master answers at once. Up to most of them.
int32_t provenPositions(int32_t emptyCells, SolvedValue wanted, ProvenPosition* found,
                        int32_t most) {
    int32_t count = 0;
    for (uint32_t seed = 1; seed <= 400 && count < most; ++seed) {
        ProvenPosition p{};
        if (!openPosition(seed, kCellCount - emptyCells, &p.board)) continue;
        p.player = sideToMove(p.board, 1);
        solverClearMemory();
        SolverStats stats{};
        p.count = solveEveryMove(&p.board, p.player, SolverLimits{}, nullptr, p.moves, &stats);
        p.solvePositions = stats.positions;
        const int32_t best = bestSolvedMove(p.moves, p.count);
        for (int32_t i = 0; i < p.count; ++i)
            if (p.moves[i].peg == best) p.value = p.moves[i].result;
        if (p.value.value == wanted) found[count++] = p;
    }
    return count;
}

TEST(MasterLevel, PlaysWhatTheSolverProves) {
    // A won position takes a fastest win, a lost one the longest defence, a drawn one keeps
    // the draw, whenever the master's limit leaves the solver enough positions to prove every
    // peg from a clean table.
    const struct {
        int32_t emptyCells;
        SolvedValue value;
    } cases[] = {{14, SolvedValue::win},  {17, SolvedValue::win},  {14, SolvedValue::loss},
                 {17, SolvedValue::loss}, {14, SolvedValue::draw}, {16, SolvedValue::draw}};
    constexpr int32_t kPerCase = 2;
    for (const auto& c : cases) {
        ProvenPosition positions[kPerCase];
        const int32_t count = provenPositions(c.emptyCells, c.value, positions, kPerCase);
        ASSERT_GT(count, 0) << c.emptyCells << " empty cells, value " << int(c.value);
        for (int32_t i = 0; i < count; ++i) {
            const ProvenPosition& p = positions[i];
            masterClearMemory();
            int32_t peg = -1;
            MasterStats stats{};
            // The solver gets a share of the limit, its positions counted at what they cost;
            // forty times what one pass needs leaves it enough.
            const MasterLimits limits = limitedTo(40 * p.solvePositions + 40);
            ASSERT_TRUE(masterChoosePeg(&p.board, p.player, limits, nullptr, &peg, &stats));
            const SolvedMove* played = nullptr;
            for (int32_t m = 0; m < p.count; ++m)
                if (p.moves[m].peg == peg) played = &p.moves[m];
            ASSERT_NE(played, nullptr);
            EXPECT_TRUE(stats.proven) << c.emptyCells << " empty cells, position " << i;
            EXPECT_EQ(played->result.value, p.value.value)
                << c.emptyCells << " empty cells, position " << i << ", peg " << peg;
            if (c.value != SolvedValue::draw) {
                EXPECT_EQ(played->result.plies, p.value.plies)
                    << c.emptyCells << " empty cells, position " << i << ", peg " << peg;
            }
        }
    }
}

// An open position with 34 empty cells that the solver cannot prove within a million
// positions: far more than it visits before the stop in the test below.
bool hardToProve(BoardState* board) {
    SolverLimits limits;
    limits.maxPositions = 1000000;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        if (!openPosition(seed, kCellCount - 34, board)) continue;
        solverClearMemory();
        SolvedPosition value{};
        if (solvePosition(board, sideToMove(*board, 1), limits, nullptr, &value, nullptr) &&
            value.value == SolvedValue::unknown)
            return true;
    }
    return false;
}

TEST(MasterLevel, AStopDuringTheSolversPartEndsTheChoice) {
    // With a long budget the solver's share lasts far longer than the wait; the search after
    // it goes one ply deep, so only a stop in the solver's part says false.
    BoardState board{};
    ASSERT_TRUE(hardToProve(&board));
    MasterLimits limits;
    limits.budgetMs = 600000;
    limits.maxDepth = 1;
    masterClearMemory();
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        stop.store(true);
    });
    int32_t peg = -7;
    MasterStats stats{};
    EXPECT_FALSE(masterChoosePeg(&board, sideToMove(board, 1), limits, &stop, &peg, &stats));
    stopper.join();
    EXPECT_EQ(peg, -7);
    EXPECT_EQ(stats.positions, 0) << "the master's own search never started";
}

TEST(MasterLevel, ClearedMemoryGivesTheSameEndGameAnswer) {
    // Solved positions are kept from move to move within a game, and forgotten with the
    // master's own table: what was solved before must not change the answer.
    const int32_t plies[] = {36, 42, 46};
    for (const int32_t ply : plies) {
        BoardState board{};
        uint32_t seed = 11;
        while (seed < 100 && !openPosition(seed, ply, &board)) ++seed;
        ASSERT_EQ(board.moveCount, ply);
        const int32_t player = sideToMove(board, 1);
        int32_t pegs[2] = {-1, -1};
        MasterStats stats[2]{};
        for (int32_t round = 0; round < 2; ++round) {
            masterClearMemory();
            ASSERT_TRUE(masterChoosePeg(&board, player, limitedTo(200000), nullptr, &pegs[round],
                                        &stats[round]));
        }
        EXPECT_EQ(pegs[0], pegs[1]) << ply << " plies";
        EXPECT_EQ(stats[0].solverPositions, stats[1].solverPositions) << ply << " plies";
        EXPECT_EQ(stats[0].positions, stats[1].positions) << ply << " plies";
        EXPECT_EQ(stats[0].score, stats[1].score) << ply << " plies";
    }
}

TEST(MasterLevel, KeepsWonEndGamesWhereTheThreatsToComeDecide) {
    // Won positions with 31 empty cells from games between the classic levels. With the threats
    // already made alone, the filling looked won after a peg that loses, and the master's own
    // search played it; the exact solver proves the pegs listed the only ones that keep the win.
    const struct {
        const char* pegs;
        const char* winningPegs;
    } cases[] = {{"gjapggjjmmmmeiliaaabfhfbffphnjghh", "ci"},
                 {"ipmadgggdmiikdljkkljjipaaaolbooee", "fp"}};
    for (const auto& c : cases) {
        const BoardState board = boardAfterPegs(c.pegs);
        ASSERT_EQ(board.moveCount, int32_t(std::strlen(c.pegs))) << c.pegs;
        MasterLimits limits = limitedTo(200000);
        limits.proveEndgames = false;
        masterClearMemory();
        int32_t peg = -1;
        ASSERT_TRUE(masterChoosePeg(&board, sideToMove(board, 1), limits, nullptr, &peg, nullptr));
        EXPECT_NE(std::strchr(c.winningPegs, 'a' + peg), nullptr)
            << c.pegs << ": played " << char('a' + peg);
    }
}

}  // namespace
