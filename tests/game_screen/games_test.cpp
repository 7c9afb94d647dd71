// Whole games against the real computer at every level, frame by frame on the stand-in
// scene: the turns alternate, the search runs while frames go on, and the result shown is the
// board's. Also: a new game while the computer searches never drops that search's sphere.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/board_scene.h"
#include "game/game_screen_turns.h"
#include "game/master_search.h"
#include "game/opponent.h"
#include "tests/game_screen/fake_scene.h"
#include "tests/game_screen/turns_test_support.h"

namespace {

// Runs frames until the person may drop (or the game ended), letting the worker run: a
// millisecond a frame, for up to a minute on a busy machine.
void waitForPersonsTurn() {
    for (int i = 0; i < 60000 && !turnsGameOver(); i++) {
        if (turnsCurrentPlayer() != turnsComputerPlayer() && sceneLanded()) return;
        playFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class GamesTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        fakeSceneReset();
        fakePresentationReset();
        ASSERT_TRUE(setLevel(GetParam()));
        ASSERT_TRUE(setMasterBudget(20));  // quick master moves: these tests are about turns
        buildLineTable();
        setGameRandomState(uint32_t(12345 + GetParam()));
        turnsSetup(1, 2);
    }
    void TearDown() override { turnsStop(); }
};

TEST_P(GamesTest, GamesAgainstTheComputerEndAsTheBoardSays) {
    size_t wins = 0;
    // The person begins the first game, the computer the second.
    for (int32_t game = 0; game < 2; game++) {
        turnsNewGame();
        EXPECT_EQ(turnsCurrentPlayer(), game == 0 ? 1 : 2);
        for (int32_t turn = 0; turn < kCellCount && !turnsGameOver(); turn++) {
            waitForPersonsTurn();
            if (turnsGameOver()) break;
            fakeScene().clickPeg = greedyPeg(sceneBoard(), 1, turn);
            ASSERT_TRUE(playFrame()) << "the person's drop on turn " << turn;
        }
        settle();
        ASSERT_TRUE(turnsGameOver()) << "game " << game;
        const BoardState& board = sceneBoard();
        for (int32_t i = 0; i < board.moveCount; i++) {
            EXPECT_EQ(ownerOfMove(board, i), (i + game) % 2 + 1) << "sphere " << i;
        }
        const int32_t lastOwner = ownerOfMove(board, board.moveCount - 1);
        const char* expected = "draw";
        if (findWins(&board)) expected = lastOwner == 1 ? "youwon" : "iwon";
        EXPECT_EQ(fakePresentation().banner, expected) << "game " << game;
        if (findWins(&board)) wins++;
        EXPECT_EQ(fakePresentation().flowers.size(), wins) << "one flower a win";
    }
}

TEST_P(GamesTest, ANewGameDuringTheSearchNeverDropsItsSphere) {
    turnsNewGame();  // the person begins
    waitForPersonsTurn();
    fakeScene().clickPeg = 0;
    ASSERT_TRUE(playFrame());
    waitForPersonsTurn();  // a classic level's first answer is a random peg, without a search
    fakeScene().clickPeg = 5;
    ASSERT_TRUE(playFrame());
    playFrame();  // the search starts
    ASSERT_EQ(turnsCurrentPlayer(), 2);
    ASSERT_EQ(sceneMoveCount(), 3);
    // Let the worker finish, so that a result would be waiting if nobody abandoned it.
    waitForThinking();
    turnsNewGame();  // the computer begins this one
    ASSERT_TRUE(sceneBoardEmpty());
    if (GetParam() == kMasterLevel) {
        // The master searches its first sphere too: one sphere, from the new search.
        waitForPersonsTurn();
        EXPECT_EQ(sceneMoveCount(), 1);
        return;
    }
    // A classic level's first sphere is a random opening.
    const uint32_t state = gameRandomState();
    const int32_t x = gameRandom() >> 13;
    const int32_t y = gameRandom() >> 13;
    setGameRandomState(state);
    for (int i = 0; i < 10 && sceneBoardEmpty(); i++) playFrame();
    ASSERT_EQ(sceneMoveCount(), 1);
    EXPECT_EQ(sceneBoard().history[0].x, x);
    EXPECT_EQ(sceneBoard().history[0].y, y);
}

TEST_P(GamesTest, UndoDuringTheSearchTakesBackThePersonsSphereAndDropsNothing) {
    fakeScene().fallFrames = 0;  // a sphere lands in the frame of its drop
    turnsNewGame();              // the person begins
    for (int32_t peg : {0, 5}) {
        waitForPersonsTurn();
        fakeScene().clickPeg = peg;
        ASSERT_TRUE(playFrame());
    }
    playFrame();  // the search starts
    ASSERT_EQ(turnsCurrentPlayer(), 2);
    ASSERT_EQ(sceneMoveCount(), 3);
    waitForThinking();
    ASSERT_TRUE(turnsUndo());
    EXPECT_EQ(sceneMoveCount(), 2);
    EXPECT_EQ(turnsCurrentPlayer(), 1);
    for (int i = 0; i < 20; i++) playFrame();
    EXPECT_EQ(sceneMoveCount(), 2) << "the abandoned search dropped a sphere";
    // The person plays on and the computer answers the new move from a new search (which
    // draws from the game's generator as it scores the lines), not with the abandoned one's.
    fakeScene().clickPeg = 10;
    ASSERT_TRUE(playFrame());
    const uint32_t before = gameRandomState();
    waitForPersonsTurn();
    EXPECT_EQ(sceneMoveCount(), 4);
    if (GetParam() != kMasterLevel) {
        EXPECT_NE(gameRandomState(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, GamesTest, ::testing::Range(0, kMasterLevel + 1));

}  // namespace
