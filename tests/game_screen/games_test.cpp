// Whole games against the real computer at every level, frame by frame on the stand-in
// scene: the turns alternate, the search runs while frames go on, and the result shown is the
// board's. Also: a new game while the computer searches never drops that search's sphere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen_turns.h"
#include "rules/master_search.h"
#include "rules/opponent.h"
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

// A hint asked on the person's turn and then abandoned: the computer's next move is its own,
// not the hint's, and nothing is shown.
TEST_P(GamesTest, AHintAbandonedByUndoOrANewGameNeverDrops) {
    for (const bool byUndo : {true, false}) {
        SCOPED_TRACE(byUndo ? "undo" : "new game");
        fakeSceneReset();
        turnsSetup(1, 2);
        turnsNewGame();  // the person begins
        for (int32_t peg : {0, 5}) {
            waitForPersonsTurn();
            fakeScene().clickPeg = peg;
            ASSERT_TRUE(playFrame());
        }
        waitForPersonsTurn();
        ASSERT_EQ(sceneMoveCount(), 4);
        ASSERT_TRUE(turnsAskHint());
        waitForThinking();  // the hint's peg waits, found
        const uint32_t random = gameRandomState();
        if (byUndo) {
            ASSERT_TRUE(turnsUndo());
            EXPECT_EQ(sceneMoveCount(), 2);
        } else {
            turnsNewGame();  // the computer begins this one
            EXPECT_TRUE(sceneBoardEmpty());
        }
        EXPECT_FALSE(turnsHintPending());
        for (int i = 0; i < 20; i++) playFrame();
        EXPECT_EQ(fakeScene().pulsePeg, -1) << "the abandoned hint showed";
        EXPECT_EQ(turnsHintsUsed(), 0);
        if (byUndo) {
            EXPECT_EQ(sceneMoveCount(), 2) << "the abandoned hint dropped a sphere";
        } else if (GetParam() != kMasterLevel) {
            // A classic level opens with a random peg of its own, drawn from the generator.
            ASSERT_EQ(sceneMoveCount(), 1);
            setGameRandomState(random);
            const int32_t x = gameRandom() >> 13;
            const int32_t y = gameRandom() >> 13;
            EXPECT_EQ(sceneBoard().history[0].x, x);
            EXPECT_EQ(sceneBoard().history[0].y, y);
        }
        turnsStop();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, GamesTest, ::testing::Range(0, kMasterLevel + 1));

// Boards of a few random spheres from a fixed seed, none of them decided yet.
std::vector<BoardState> seededPositions() {
    std::vector<BoardState> boards;
    std::mt19937 random(20261215);
    while (boards.size() < 8) {
        BoardState board{};
        clearBoard(&board);
        const int spheres = 3 + int(random() % 14);
        bool decided = false;
        for (int i = 0; i < spheres && !decided; i++) {
            int32_t peg = int32_t(random() % kPegCount);
            while (isPegFull(&board, peg & 3, peg >> 2)) peg = (peg + 1) % kPegCount;
            dropSphere(&board, i % 2 + 1, peg & 3, peg >> 2, nullptr);
            decided = findWins(&board) != 0;
        }
        if (!decided) boards.push_back(board);
    }
    return boards;
}

bool recordDrop(void* context, int32_t, int32_t x, int32_t y) {
    *static_cast<int32_t*>(context) = x + 4 * y;
    return true;
}

// The hint is the master's own choice: on the same position, for the same side and from the
// same memory, the computer at the master level plays the peg the hint shows. A limit on the
// positions makes both searches the same on any machine.
TEST(Hint, IsThePegTheMasterLevelPlaysOnSeededPositions) {
    ASSERT_TRUE(setLevel(kMasterLevel));
    ASSERT_TRUE(setMasterBudget(10000));
    ASSERT_TRUE(setMasterPositionLimit(20000));
    for (const BoardState& board : seededPositions()) {
        const int32_t player = board.moveCount % 2 + 1;
        SCOPED_TRACE("after " + std::to_string(board.moveCount) + " spheres");
        masterClearMemory();
        ASSERT_TRUE(startHint(&board, player));
        EXPECT_FALSE(startHint(&board, player)) << "one search at a time";
        waitForThinking();
        int32_t hinted = -1;
        ASSERT_EQ(pollHint(&hinted), HintStatus::found);
        EXPECT_EQ(pollHint(&hinted), HintStatus::none) << "a hint is given once";
        masterClearMemory();
        int32_t played = -1;
        const MoveTarget target = {&board, recordDrop, &played};
        ComputerMoveStatus status = ComputerMoveStatus::thinking;
        for (int i = 0; i < 60000 && status == ComputerMoveStatus::thinking; i++) {
            status = computerMove(player, target);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(status, ComputerMoveStatus::dropped);
        EXPECT_EQ(hinted, played);
    }
    ASSERT_TRUE(setMasterPositionLimit(0));
}

// The search runs on the worker: the frames go on while it thinks.
TEST(Hint, FramesGoOnWhileTheHintIsSearched) {
    fakeSceneReset();
    ASSERT_TRUE(setMasterBudget(300));
    turnsSetup(1, 0);
    turnsNewGame();
    for (int32_t peg : {0, 5, 10}) {
        fakeScene().clickPeg = peg;
        ASSERT_TRUE(playFrame());
        fakeSceneLandAll();
    }
    ASSERT_TRUE(turnsAskHint());
    int32_t framesWhileSearching = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 60000 && turnsHintPending(); i++) {
        playFrame();
        framesWhileSearching++;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::chrono::duration<double, std::milli> searched =
        std::chrono::steady_clock::now() - start;
    std::printf("%d frames of 1 ms went on during the %.0f ms of the hint's search\n",
                framesWhileSearching, searched.count());
    EXPECT_GT(framesWhileSearching, 1) << "a frame waited for the whole search";
    EXPECT_GE(fakeScene().pulsePeg, 0);
    EXPECT_EQ(turnsHintsUsed(), 1);
    turnsStop();
}

}  // namespace
