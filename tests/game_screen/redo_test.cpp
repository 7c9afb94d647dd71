// Redo after undo on the stand-in scene and the scripted computer: what was taken back comes
// back sphere by sphere, a new drop ends it, and the game and its record go on from the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen_turns.h"
#include "rules/game_records.h"
#include "tests/game_screen/fake_scene.h"
#include "tests/game_screen/turns_test_support.h"
#include "tests/support/scratch_dir.h"

namespace {

class RedoTest : public ::testing::Test {
protected:
    // Resets all three fakes before setting up, so counters, scripted pegs and clicks from an
    // earlier case in the same test do not leak into the new game. The cases pass 0 for a game
    // between two people and 2 for one against the computer.
    void start(int32_t computerPlayer) {
        fakeSceneReset();
        fakePresentationReset();
        fakeComputerReset();
        turnsSetup(1, computerPlayer);
        turnsNewGame();
    }

    // Whoever's turn it is drops on the pegs in order; the scripted computer answers each of
    // the person's with its next peg. The spheres land before the next drop.
    void play(const std::vector<int32_t>& pegs, const std::vector<int32_t>& computerPegs = {}) {
        // The computer's answers are loaded before the first click, so each one is ready when its
        // turn comes during the frames below.
        fakeComputer().pegs = computerPegs;
        for (int32_t peg : pegs) {
            fakeScene().clickPeg = peg;
            // A false return means the click dropped nothing, which here would mean the peg was
            // refused or it was not the clicked side's turn.
            ASSERT_TRUE(playFrame()) << "peg " << peg;
            settle();
            // The 50-frame cap lets the scripted computer answer on its turn, but a computer that
            // never answers cannot hang the test; later checks fail instead.
            for (int i = 0; i < 50 && turnsCurrentPlayer() == turnsComputerPlayer(); i++)
                playFrame();
            settle();
        }
    }
};

// Each case notes the board, the side to move and whether the game is over, takes back `undos`
// drops, then redoes exactly that many. After that, nothing more may be redone, and all three must
// match again. This holds even when the game was won before the undos.
TEST_F(RedoTest, RedoAfterUndoReturnsToTheSameBoard) {
    struct Case {
        const char* name;
        int32_t computerPlayer;
        std::vector<int32_t> pegs, computerPegs;
        int32_t undos;
    };
    const Case cases[] = {
        {"two people, one undo", 0, {0, 5, 5, 10, 3}, {}, 1},
        {"two people, three undos", 0, {0, 5, 5, 10, 3}, {}, 3},
        {"against the computer: the person's sphere and its answer", 2, {0, 1, 2}, {4, 5, 6}, 1},
        {"against the computer, two undos", 2, {0, 1, 2}, {4, 5, 6}, 2},
        {"a won game taken back and won again", 0, {0, 4, 1, 5, 2, 6, 3}, {}, 2},
        {"the computer's win taken back", 2, {0, 1, 2, 12}, {4, 5, 6, 7}, 1},
    };
    for (const Case& c : cases) {
        start(c.computerPlayer);
        play(c.pegs, c.computerPegs);
        const BoardState before = sceneBoard();
        const int32_t playerBefore = turnsCurrentPlayer();
        const bool overBefore = turnsGameOver();
        for (int32_t i = 0; i < c.undos; i++) ASSERT_TRUE(turnsUndo()) << c.name;
        for (int32_t i = 0; i < c.undos; i++) {
            ASSERT_TRUE(turnsCanRedo()) << c.name << " redo " << i;
            ASSERT_TRUE(turnsRedo()) << c.name << " redo " << i;
            // Each redo drops a sphere that falls like any other, so it must land before the next
            // redo is asked.
            settle();
        }
        EXPECT_FALSE(turnsCanRedo()) << c.name;
        EXPECT_FALSE(turnsRedo()) << c.name;
        EXPECT_TRUE(samePosition(sceneBoard(), before)) << c.name;
        EXPECT_EQ(turnsCurrentPlayer(), playerBefore) << c.name;
        EXPECT_EQ(turnsGameOver(), overBefore) << c.name;
    }
}

// Playing 0, 5, 6 and undoing twice leaves one sphere. Dropping on 9 makes two and must clear both
// undone moves from redo. A new game after a further undo must clear redo too.
TEST_F(RedoTest, ANewDropClearsWhatCouldBeRedone) {
    start(0);
    play({0, 5, 6});
    ASSERT_TRUE(turnsUndo());
    ASSERT_TRUE(turnsUndo());
    play({9});
    EXPECT_FALSE(turnsCanRedo());
    EXPECT_FALSE(turnsRedo());
    EXPECT_EQ(sceneMoveCount(), 2);
    ASSERT_TRUE(turnsUndo());
    turnsNewGame();
    EXPECT_FALSE(turnsRedo()) << "a new game leaves nothing to redo";
}

TEST_F(RedoTest, RedoWaitsForTheSphereToLand) {
    start(0);
    play({0, 5});
    ASSERT_TRUE(turnsUndo());
    fakeScene().clickPeg = 7;
    // The sphere stays in the air for five frames, so the checks below run while it falls.
    fakeScene().fallFrames = 5;
    ASSERT_TRUE(playFrame());
    ASSERT_FALSE(sceneLanded());
    EXPECT_FALSE(turnsRedo()) << "the drop cleared it, and a sphere is in the air";
    settle();
    ASSERT_TRUE(turnsUndo());
    fakeScene().fallFrames = 5;
    // The redo is allowed once the earlier sphere has landed. Its own sphere starts falling at
    // once, yet it already counts as a move: two, not one.
    ASSERT_TRUE(turnsRedo());
    ASSERT_FALSE(sceneLanded());
    EXPECT_EQ(sceneMoveCount(), 2);
}

// The records file holds the game as it ended on the board, with the redone moves.
TEST_F(RedoTest, TheRecordHoldsTheMovesOnTheBoardAtTheEnd) {
    ScratchDir dir("orbalon-redo");
    const std::string path = dir.path("games.txt");
    start(0);
    // Level -1 is the value the replay table uses for games between two people.
    turnsKeepRecords(path.c_str(), -1);
    play({0, 4, 1, 5, 2, 6});
    ASSERT_TRUE(turnsUndo());
    ASSERT_TRUE(turnsUndo());
    ASSERT_TRUE(turnsRedo());
    settle();
    ASSERT_TRUE(turnsRedo());
    settle();
    // The redone moves restore 0, 4, 1, 5, 2, 6. Player 1's last drop on 3 completes 0, 1, 2, 3
    // for the win, so the record must hold all seven moves in board order.
    play({3});
    ASSERT_TRUE(turnsGameOver());
    const std::vector<GameRecord> games = recordedGames(path);
    ASSERT_EQ(games.size(), 1u);
    const std::vector<int32_t> expected = {0, 4, 1, 5, 2, 6, 3};
    ASSERT_EQ(games[0].pegCount, int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(games[0].pegs[i], expected[i]) << i;
    EXPECT_EQ(games[0].outcome, GameOutcome::player1Wins);
}

}  // namespace
