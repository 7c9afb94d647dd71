// The computer opponent: its opening, its choices at the strongest level, and the worker
// thread's life (results handed over once, abandoned searches never dropped). These tests also
// run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "rules/board.h"
#include "rules/master_book.h"
#include "rules/master_search.h"
#include "rules/opponent.h"
#include "tests/game/game_test_support.h"
#include "tools/engine/engine_protocol.h"

namespace {

// A move target that drops on its own copy of the board and counts what arrives.
struct DropLog {
    BoardState board;
    int32_t drops = 0;
    int32_t lastPeg = -1;
    int32_t refusals = 0;  // drops still to refuse
};

bool recordDrop(void* context, int32_t player, int32_t x, int32_t y) {
    DropLog* log = static_cast<DropLog*>(context);
    if (log->refusals > 0) {
        --log->refusals;
        return false;
    }
    if (!dropSphere(&log->board, player, x, y, nullptr)) return false;
    ++log->drops;
    log->lastPeg = x + 4 * y;
    return true;
}

class Opponent : public ::testing::Test {
protected:
    void SetUp() override { cancelThinking(); }
    void TearDown() override { cancelThinking(); }

    void setPosition(const char* moves, int32_t expectedWinner = 0) {
        int32_t winner = 0;
        ASSERT_TRUE(replayGameText(moves, &board_, &winner));
        ASSERT_EQ(winner, expectedWinner);
        log_ = DropLog{};
        log_.board = board_;
    }
    MoveTarget target() { return MoveTarget{&board_, recordDrop, &log_}; }
    int32_t playerToMove() const { return board_.moveCount % 2 + 1; }
    // Lets the search finish, then asks for the sphere as the next frame would.
    ComputerMoveStatus finishMove() {
        waitForThinking();
        return computerMove(playerToMove(), target());
    }

    BoardState board_{};
    DropLog log_;
};

TEST_F(Opponent, TheFirstSphereOfEachSideGoesOnARandomPegAtOnce) {
    for (const char* moves : {"", "5"}) {
        for (uint32_t seed : {1u, 99u, 123456789u}) {
            setPosition(moves);
            setGameRandomState(seed);
            const int32_t x = gameRandom() >> 13;
            const int32_t y = gameRandom() >> 13;
            setGameRandomState(seed);
            ASSERT_TRUE(setLevel(4));
            EXPECT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::dropped);
            EXPECT_EQ(log_.drops, 1);
            EXPECT_EQ(log_.lastPeg, x + 4 * y) << "after \"" << moves << "\", seed " << seed;
        }
    }
}

TEST_F(Opponent, EveryLevelHandsItsPegOverOnceTheSearchEnds) {
    for (int32_t level = 0; level < kLevelCount; ++level) {
        setPosition("292931fd5995");
        ASSERT_TRUE(setLevel(level));
        ASSERT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
        EXPECT_EQ(finishMove(), ComputerMoveStatus::dropped) << "level " << level;
        EXPECT_EQ(log_.drops, 1) << "level " << level;
    }
}

struct ChoiceCase {
    const char* moves;
    int32_t peg;
    const char* why;
};

TEST_F(Opponent, TheStrongestLevelWinsBlocksAndKeepsTheLowestOfEqualPegs) {
    const ChoiceCase cases[] = {
        {"0415c6d", 7, "completes its row"},
        {"051a2", 3, "blocks the only threat"},
        // Player 1 threatens pegs 4, b and f and peg 0 is full: every move loses alike.
        {"00008192a3c5d7e", 1, "ties keep the lowest free peg"},
    };
    ASSERT_TRUE(setLevel(4));
    for (const ChoiceCase& c : cases) {
        setPosition(c.moves);
        ASSERT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
        ASSERT_EQ(finishMove(), ComputerMoveStatus::dropped);
        EXPECT_EQ(log_.lastPeg, c.peg) << c.why;
    }
}

// The master plays from the first sphere on by its own search, through the same worker.
TEST_F(Opponent, TheMasterSearchesEveryMoveAndWinsOrBlocksAtOnce) {
    const ChoiceCase cases[] = {
        {"0415c6d", 7, "completes its row"},
        {"051a2", 3, "blocks the only threat"},
    };
    ASSERT_TRUE(setLevel(kMasterLevel));
    ASSERT_TRUE(setMasterBudget(20));
    for (const ChoiceCase& c : cases) {
        setPosition(c.moves);
        ASSERT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
        ASSERT_EQ(finishMove(), ComputerMoveStatus::dropped);
        EXPECT_EQ(log_.drops, 1);
        EXPECT_EQ(log_.lastPeg, c.peg) << c.why;
    }
    // The empty board: no random opening sphere, but the opening book's, through the worker.
    setPosition("");
    EXPECT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking)
        << "no random opening sphere";
    EXPECT_EQ(finishMove(), ComputerMoveStatus::dropped);
    const BoardState empty{};
    const int32_t bookPeg = masterBookPeg(&empty, 1);
    if (bookPeg >= 0) {
        EXPECT_EQ(log_.lastPeg, bookPeg) << "the book's first sphere";
    }
    // Past the book's spheres the master searches.
    setPosition("292931fd59956780");
    EXPECT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
    EXPECT_FALSE(setMasterBudget(50)) << "the worker reads the budget";
    EXPECT_EQ(finishMove(), ComputerMoveStatus::dropped);
    EXPECT_GT(searchedPositions(), 0) << "the master's search counts its positions too";
    EXPECT_FALSE(setMasterBudget(0));
    EXPECT_TRUE(setMasterBudget(kMasterDefaultBudgetMs));
}

TEST_F(Opponent, ARefusedDropKeepsThePegForTheNextFrame) {
    ASSERT_TRUE(setLevel(4));
    setPosition("0415c6d");
    log_.refusals = 2;
    ASSERT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
    EXPECT_EQ(finishMove(), ComputerMoveStatus::thinking);
    EXPECT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
    EXPECT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::dropped);
    EXPECT_EQ(log_.drops, 1);
    EXPECT_EQ(log_.lastPeg, 7);
}

// A new game or leaving the screen while the computer thinks: the search is abandoned at any
// moment, even after it found its peg, and nothing of it is dropped. The next request starts a
// fresh search on the main thread's board, which ThreadSanitizer checks against the old worker.
TEST_F(Opponent, AnAbandonedSearchNeverDropsASphere) {
    enum class Moment { atOnce, whileSearching, afterTheResult };
    ASSERT_TRUE(setMasterBudget(20));
    for (int32_t level : {4, kMasterLevel})
        for (Moment moment : {Moment::atOnce, Moment::whileSearching, Moment::afterTheResult}) {
            ASSERT_TRUE(setLevel(level));
            for (int32_t round = 0; round < 5; ++round) {
                setPosition("292931fd59");
                ASSERT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
                if (moment == Moment::whileSearching)
                    std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
                if (moment == Moment::afterTheResult) waitForThinking();
                cancelThinking();
                EXPECT_EQ(log_.drops, 0);
                EXPECT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking)
                    << "a new search starts instead of an old result";
                cancelThinking();
                EXPECT_EQ(log_.drops, 0);
            }
        }
}

TEST_F(Opponent, TheLevelChangesOnlyToAValidLevelWhileIdle) {
    ASSERT_TRUE(setLevel(1));
    EXPECT_EQ(searchDepth(), 2);
    EXPECT_FALSE(setLevel(kMasterLevel + 1));
    EXPECT_FALSE(setLevel(-1));
    setPosition("292931fd59");
    ASSERT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
    EXPECT_FALSE(setLevel(0)) << "the worker reads the level";
    cancelThinking();
    EXPECT_EQ(computerLevel(), 1);
    ASSERT_TRUE(setLevel(kMasterLevel));
    EXPECT_EQ(computerLevel(), kMasterLevel);
    ASSERT_TRUE(setLevel(0));
    EXPECT_EQ(searchDepth(), 1);
}

TEST_F(Opponent, ABadRequestFailsInsteadOfThinkingForever) {
    setPosition("2929");
    EXPECT_EQ(computerMove(3, target()), ComputerMoveStatus::failed);
    EXPECT_EQ(computerMove(1, MoveTarget{nullptr, recordDrop, &log_}), ComputerMoveStatus::failed);
    EXPECT_EQ(computerMove(1, MoveTarget{&board_, nullptr, &log_}), ComputerMoveStatus::failed);
}

// A seeded move of the two classic levels, with a look at the line it turns on: its score
// where the search first meets it, either when the board is prepared or, for a win on peg 0,
// right after the computer tries that peg (the first thing the search does after evaluating).
struct SeededCase {
    const char* moves;
    int32_t level;
    uint32_t seed;
    int32_t peg;
    int32_t line;
    int32_t triedCell;  // -1: the look is at preparation
    int32_t lineScore;
    const char* why;
};

TEST_F(Opponent, TheClassicLevelsPlayWhatTheyNotice) {
    // "4192e3f": the computer holds pegs 1, 2 and 3 of the front row and wins on peg 0.
    // "051a2": the player holds pegs 0, 1 and 2 of the front row and wins on peg 3.
    // "2001172bd": the player's three on the second layer wins above peg 3, and the computer
    // makes a three of its own on peg 3 or peg f.
    const SeededCase cases[] = {
        {"4192e3f", 0, 1, 0, 0, 0, 8999, "level 0 notices its four and takes it"},
        {"4192e3f", 0, 2, 12, 0, 0, 0, "level 0 overlooks its four and plays on"},
        {"051a2", 0, 1, 3, 0, -1, -40, "level 0 notices the player's three and blocks it"},
        {"051a2", 0, 27, 9, 0, -1, 0, "level 0 overlooks the three and leaves it open"},
        {"2001172bd", 0, 19, 3, 1, -1, -40,
         "one ply: level 0 sees the three, plays under its four"},
        {"4192e3f", 1, 1, 0, 0, 0, 10000, "level 1 notices its four and takes it"},
        {"4192e3f", 1, 49, 2, 0, 0, 0, "level 1 overlooks its four and plays on"},
        {"051a2", 1, 1, 3, 0, -1, -30, "level 1 notices the player's three and blocks it"},
        {"051a2", 1, 29, 3, 0, -1, 0, "level 1 overlooks the three but sees the four it allows"},
        {"051a2", 1, 31, 5, 0, -1, 0, "level 1 overlooks the three and the four alike"},
        {"2001172bd", 1, 19, 8, 1, -1, -30, "two plies: level 1 keeps off the player's four"},
    };
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(setLevel(c.level));
        setPosition(c.moves);
        const int32_t computer = playerToMove();
        setGameRandomState(c.seed);
        prepareSearchBoard(&board_, computer);
        if (c.triedCell >= 0) {
            evaluatePosition(computer);
            playCell(c.triedCell, computer);
        }
        EXPECT_EQ(searchBoard()->lines[c.line].score, c.lineScore);
        setGameRandomState(c.seed);
        ASSERT_EQ(computerMove(computer, target()), ComputerMoveStatus::thinking);
        ASSERT_EQ(finishMove(), ComputerMoveStatus::dropped);
        EXPECT_EQ(log_.lastPeg, c.peg);
    }
}

// The game screen never asks for a move once the game is over, but if it did, a search that
// ends without a peg must say so, or the screen would wait for a sphere that never comes.
TEST_F(Opponent, ASearchThatFindsNoPegFails) {
    const struct {
        const char* moves;
        int32_t winner;
        const char* why;
    } cases[] = {
        {kDrawnGame, 0, "every peg is full"},
        {"0415c6d7", 2, "the other side has completed a line, which the search sees at once"},
    };
    ASSERT_TRUE(setLevel(4));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        setPosition(c.moves, c.winner);
        ASSERT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking);
        EXPECT_EQ(finishMove(), ComputerMoveStatus::failed);
        EXPECT_EQ(log_.drops, 0);
        EXPECT_EQ(computerMove(playerToMove(), target()), ComputerMoveStatus::thinking)
            << "the failed search is over; a new request searches again";
        cancelThinking();
    }
}

}  // namespace
