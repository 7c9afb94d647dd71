// The game screen's turns on a stand-in scene and a scripted computer: who may drop when, how
// a game ends, taking back, new games, the brightness and the first-time help.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen_keys.h"
#include "game/game_screen_turns.h"
#include "rules/game_records.h"
#include "rules/puzzles.h"
#include "tests/game/game_test_support.h"
#include "tests/game_screen/fake_scene.h"
#include "tests/game_screen/turns_test_support.h"
#include "tests/support/scratch_dir.h"

namespace {

// Fixture for the turn tests that drive the game screen. Tests that loop over cases call start
// again for each case, so no state left in fakeScene(), fakePresentation() or fakeComputer() by
// one case reaches the next.
class TurnsTest : public ::testing::Test {
protected:
    // A fresh visit: computerPlayer 0 for two people, 2 against the computer.
    void start(int32_t computerPlayer) {
        // All three resets come before turnsSetup and turnsNewGame. The presentation is reset a
        // second time after the new game, which drops that game's opening banner, sound and
        // brightness events. Checks then see only what the test itself causes, so a draw can
        // expect zero music fade-ins.
        fakeSceneReset();
        fakePresentationReset();
        fakeComputerReset();
        turnsSetup(1, computerPlayer);
        turnsNewGame();
        fakePresentationReset();
    }

    // The person (or the player whose turn it is, between two people) clicks peg.
    bool click(int32_t peg) {
        // playFrame's result says whether this frame dropped a sphere. A click during a fall, a
        // locked board or a menu frame therefore returns false.
        fakeScene().clickPeg = peg;
        return playFrame();
    }

    // Plays the people's pegs in order, the scripted computer answering with its own, until
    // the game ends or the pegs run out.
    void play(const std::vector<int32_t>& peoplesPegs, const std::vector<int32_t>& computerPegs) {
        // fakeComputer().pegs is the queue of answers the computer drops in turn. The 2000-frame
        // cap makes a stuck game fail instead of hang. With computerPlayer 0 the current player
        // never equals it, so every landed turn takes the next peg from peoplesPegs. That is why
        // the two-people cases list both players' pegs interleaved.
        fakeComputer().pegs = computerPegs;
        size_t next = 0;
        for (int frame = 0; frame < 2000 && !turnsGameOver(); frame++) {
            const bool personsTurn = turnsCurrentPlayer() != turnsComputerPlayer();
            // A click is given only once the last sphere has landed, because a drop during a fall
            // is refused. Every other frame is an empty one that lets a sphere fall or the
            // computer think and answer.
            if (personsTurn && sceneLanded()) {
                // Running out of pegs stops the game where it stands, so a case can stop mid-game
                // and then test undo, hints or leaving.
                if (next == peoplesPegs.size()) break;
                // An ASSERT inside this helper returns from play only. The failure is still
                // recorded against the test.
                ASSERT_TRUE(click(peoplesPegs[next++])) << "peg " << peoplesPegs[next - 1];
            } else {
                playFrame();
            }
        }
        // Lets the final sphere land before the caller looks. Undo, for one, is refused while the
        // newest sphere is in the air.
        settle();
    }
};

// fallFrames 4 keeps the first sphere falling for four frames. The turn already passes to player 2
// at the drop, yet no click counts until the sphere lands.
TEST_F(TurnsTest, NoSecondDropWhileTheFirstSphereFalls) {
    start(0);
    fakeScene().fallFrames = 4;
    ASSERT_TRUE(click(0));
    EXPECT_EQ(turnsCurrentPlayer(), 2);
    for (int i = 0; i < 4; i++) {
        EXPECT_FALSE(click(1)) << "frame " << i << " of the fall";
        // lastPlayer stays 0 in every frame of the fall, so no player's drop reached the scene.
        EXPECT_EQ(fakeScene().lastPlayer, 0);
    }
    EXPECT_EQ(sceneMoveCount(), 1);
    ASSERT_TRUE(sceneLanded());
    ASSERT_TRUE(click(1));
    // The second sphere, dropped on peg 1 after the landing, belongs to player 2.
    EXPECT_EQ(sceneBoard().occupancy[1][0][0], 2);
}

TEST_F(TurnsTest, NoDropInAFrameAMenuTookOrWithThePointerOverAMenu) {
    struct Case {
        const char* name;
        bool menuTookInput, pointerFree;
    };
    // Any frame in which a menu took input or the pointer was over a menu must drop nothing, even
    // with a peg clicked. lastAllowPointer must still mirror pointerFree, so the scene learns
    // whether the pointer may act.
    const Case cases[] = {
        {"a menu item was activated", true, true},
        {"the pointer is over a menu", false, false},
        {"both", true, false},
    };
    for (const Case& c : cases) {
        start(0);
        fakeScene().clickPeg = 5;
        EXPECT_FALSE(playFrame(c.menuTookInput, c.pointerFree)) << c.name;
        EXPECT_TRUE(sceneBoardEmpty()) << c.name;
        EXPECT_EQ(fakeScene().lastPlayer, 0) << c.name;
        EXPECT_EQ(fakeScene().lastAllowPointer, c.pointerFree) << c.name;
        EXPECT_EQ(turnsCurrentPlayer(), 1) << c.name;
    }
}

// In each case the winner fills a row of four. Against the computer, the person's pegs 0 to 3 (x 0
// to 3, y 0) win; with 12 in place of 3, the computer completes 4 to 7 first. Between two people,
// the order 0,4,1,5,2,6,3 gives player 1 pegs 0 to 3. Only the computer's win dims to 0.6 and
// plays soundLost. Player 2's and the computer's wins grow the dark flower.
TEST_F(TurnsTest, AWinEndsTheGameWithItsBannerBrightnessSoundAndFlower) {
    struct Case {
        const char* name;
        int32_t computerPlayer;
        std::vector<int32_t> people, computer;
        const char* banner;
        float brightness;
        SoundId sound;
        ColourRGBA flower;
    };
    const Case cases[] = {
        {"the person beats the computer",
         2,
         {0, 1, 2, 3},
         {4, 5, 6},
         "youwon",
         1.0f,
         soundWon,
         winFlowerLight},
        {"the computer wins",
         2,
         {0, 1, 2, 12},
         {4, 5, 6, 7},
         "iwon",
         0.6f,
         soundLost,
         winFlowerDark},
        {"player 1 wins",
         0,
         {0, 4, 1, 5, 2, 6, 3},
         {},
         "player1won",
         1.0f,
         soundWon,
         winFlowerLight},
        {"player 2 wins",
         0,
         {0, 4, 1, 5, 2, 6, 12, 7},
         {},
         "player2won",
         1.0f,
         soundWon,
         winFlowerDark},
    };
    for (const Case& c : cases) {
        start(c.computerPlayer);
        play(c.people, c.computer);
        ASSERT_TRUE(turnsGameOver()) << c.name;
        EXPECT_EQ(fakePresentation().banner, c.banner) << c.name;
        EXPECT_TRUE(fakePresentation().wave) << c.name;
        EXPECT_FLOAT_EQ(turnsBrightnessTarget(), c.brightness) << c.name;
        ASSERT_FALSE(fakePresentation().sounds.empty()) << c.name;
        EXPECT_EQ(fakePresentation().sounds.back(), c.sound) << c.name;
        EXPECT_EQ(fakePresentation().musicFadeIns, 1) << c.name;
        ASSERT_EQ(fakePresentation().flowers.size(), 1u) << c.name;
        const FakeFlower& flower = fakePresentation().flowers[0];
        EXPECT_EQ(flower.colour, c.flower) << c.name;
        EXPECT_EQ(flower.size, 16.0) << c.name;
        EXPECT_FALSE(flower.pingPong) << c.name;
        EXPECT_GT(fakeScene().halos, 0) << c.name;
        EXPECT_TRUE(fakeScene().locked) << c.name;
        EXPECT_FALSE(turnsGameInProgress()) << c.name;
        // The board is locked: no further sphere, whoever clicks.
        const int32_t spheres = sceneMoveCount();
        click(15);
        settle();
        EXPECT_EQ(sceneMoveCount(), spheres) << c.name;
    }
}

// A win taken back and won again is still one game: its flower grows once. The next game's
// win grows its own.
TEST_F(TurnsTest, AWinTakenBackAndWonAgainGrowsOneFlower) {
    struct Case {
        const char* name;
        int32_t computerPlayer;
        std::vector<int32_t> people, computer;
        std::vector<int32_t> again;  // the people's pegs after the take-back
    };
    const Case cases[] = {
        {"against the computer", 2, {0, 1, 2, 3}, {4, 5, 6}, {3}},
        {"two people", 0, {0, 4, 1, 5, 2, 6, 3}, {}, {3}},
    };
    for (const Case& c : cases) {
        start(c.computerPlayer);
        play(c.people, c.computer);
        ASSERT_TRUE(turnsGameOver()) << c.name;
        ASSERT_EQ(fakePresentation().flowers.size(), 1u) << c.name;
        // Undo takes back the winning sphere. Replaying peg 3 wins the same game again, so the
        // flower count stays at one.
        ASSERT_TRUE(turnsUndo()) << c.name;
        play(c.again, {});
        ASSERT_TRUE(turnsGameOver()) << c.name;
        EXPECT_EQ(fakePresentation().flowers.size(), 1u) << c.name;
        turnsNewGame();
        // New games alternate the first player, and this game, the second since start, begins with
        // player 2. A further new game gives player 1 the first move back, so the same scripted
        // pegs win again.
        if (turnsCurrentPlayer() != 1) turnsNewGame();
        play(c.people, c.computer);
        ASSERT_TRUE(turnsGameOver()) << c.name;
        EXPECT_EQ(fakePresentation().flowers.size(), 2u) << c.name << ": the next game's win";
    }
}

TEST_F(TurnsTest, AFullBoardWithoutALineIsADraw) {
    std::vector<int32_t> odd, even;
    // Drops at even indices of kDrawnGame go to the first player and odd ones to the second. The
    // person plays the even drops against the computer, while all kCellCount drops go in order
    // between two people.
    for (int i = 0; i < kCellCount; i++) (i % 2 ? odd : even).push_back(hexPeg(kDrawnGame[i]));
    struct Case {
        const char* name;
        int32_t computerPlayer;
    };
    for (const Case c : {Case{"two people", 0}, Case{"against the computer", 2}}) {
        start(c.computerPlayer);
        std::vector<int32_t> all;
        for (int i = 0; i < kCellCount; i++) all.push_back(hexPeg(kDrawnGame[i]));
        if (c.computerPlayer) {
            play(even, odd);
        } else {
            play(all, {});
        }
        ASSERT_TRUE(sceneBoardFull()) << c.name;
        EXPECT_TRUE(turnsGameOver()) << c.name;
        EXPECT_EQ(fakePresentation().banner, "draw") << c.name;
        EXPECT_FLOAT_EQ(turnsBrightnessTarget(), 0.6f) << c.name;
        ASSERT_FALSE(fakePresentation().sounds.empty()) << c.name;
        // A draw brings no halo, flower or music. It dims to 0.6 and ends on soundNewGame.
        EXPECT_EQ(fakePresentation().sounds.back(), soundNewGame) << c.name;
        EXPECT_TRUE(fakePresentation().flowers.empty()) << c.name;
        EXPECT_EQ(fakePresentation().musicFadeIns, 0) << c.name;
        EXPECT_EQ(fakeScene().halos, 0) << c.name;
    }
}

TEST_F(TurnsTest, TheBannerShowsWhoseTurnItIs) {
    start(0);
    // start has already begun game one with player 1, so this second game begins with player 2.
    turnsNewGame();  // the second game: player 2 begins
    EXPECT_EQ(fakePresentation().banner, "player2turn");
    ASSERT_TRUE(click(0));
    settle();
    EXPECT_EQ(fakePresentation().banner, "player1turn");
    EXPECT_FALSE(fakePresentation().wave);

    start(2);
    EXPECT_EQ(turnsCurrentPlayer(), 1);
    // fallFrames 5 and thinkFrames 50 leave the computer's search running while the person's
    // sphere is still in the air. The "thinking" banner therefore shows before the landing.
    fakeComputer().thinkFrames = 50;
    fakeScene().fallFrames = 5;
    ASSERT_TRUE(click(0));
    // The computer thinks at once, while the person's sphere is still falling.
    playFrame();
    EXPECT_FALSE(sceneLanded());
    EXPECT_EQ(fakePresentation().banner, "thinking");
    // Setting thinkingLeft to 0 ends the search at once. The queued peg 4 is then its answer, and
    // the turn returns to the person.
    fakeComputer().thinkingLeft = 0;
    fakeComputer().pegs = {4};
    settle();
    EXPECT_EQ(fakePresentation().banner, "yourturn");
}

// The cycle is checked for both kinds of game: player 1 begins the first game, player 2 the next,
// player 1 again. Each new game clears the scene once and sets brightness 0.9.
TEST_F(TurnsTest, NewGamesAlternateTheFirstPlayerAndClearTheBoard) {
    for (int32_t computerPlayer : {0, 2}) {
        start(computerPlayer);
        fakeComputer().pegs = {4, 5, 6};
        EXPECT_EQ(turnsCurrentPlayer(), 1);
        ASSERT_TRUE(click(0));
        settle();
        const int32_t clears = fakeScene().clearAlls;
        turnsNewGame();
        EXPECT_EQ(fakeScene().clearAlls, clears + 1);
        EXPECT_TRUE(sceneBoardEmpty());
        EXPECT_EQ(turnsCurrentPlayer(), 2);
        EXPECT_FLOAT_EQ(turnsBrightnessTarget(), 0.9f);
        EXPECT_EQ(fakePresentation().sounds.back(), soundNewGame);
        turnsNewGame();
        EXPECT_EQ(turnsCurrentPlayer(), 1);
    }
}

// A game counts as in progress only between its first drop and its end. Before and after, a new
// game or quitting need not ask.
TEST_F(TurnsTest, NewGameAndQuitAskOnlyWhileAGameIsInProgress) {
    start(0);
    EXPECT_FALSE(turnsGameInProgress()) << "before the first drop";
    ASSERT_TRUE(click(0));
    EXPECT_TRUE(turnsGameInProgress()) << "after the first drop";
    settle();
    // Continues from player 1's peg 0 with player 2 on 4, 5 and 6. That gives player 1 pegs 0 to 3
    // and the win.
    play({4, 1, 5, 2, 6, 3}, {});
    ASSERT_TRUE(turnsGameOver());
    EXPECT_FALSE(turnsGameInProgress()) << "after the end";
}

TEST_F(TurnsTest, UndoTakesBackToThePersonsTurn) {
    struct Case {
        const char* name;
        int32_t computerPlayer;
        std::vector<int32_t> people, computer;
        int32_t spheresLeft;
        int32_t playerNext;
        const char* banner;
    };
    // Undo takes back to the turn of a person, never of the computer. Against the computer,
    // play({0,1},{4,5}) leaves four spheres, and one undo removes the answer 5 and the person's 1,
    // leaving 2. After the computer's win at 8 spheres, the computer's 7 and the person's 12 both
    // go, leaving 6. After any other win at 7 spheres, only the winning sphere goes.
    const Case cases[] = {
        {"two people: one sphere", 0, {0, 4, 1}, {}, 2, 1, "player1turn"},
        {"against the computer: its answer and the person's sphere",
         2,
         {0, 1},
         {4, 5},
         2,
         1,
         "yourturn"},
        {"two people, after a win: the winning sphere",
         0,
         {0, 4, 1, 5, 2, 6, 3},
         {},
         6,
         1,
         "player1turn"},
        {"after the computer won", 2, {0, 1, 2, 12}, {4, 5, 6, 7}, 6, 1, "yourturn"},
        {"after the person won", 2, {0, 1, 2, 3}, {4, 5, 6}, 6, 1, "yourturn"},
    };
    for (const Case& c : cases) {
        start(c.computerPlayer);
        play(c.people, c.computer);
        const bool wasOver = turnsGameOver();
        ASSERT_TRUE(turnsUndo()) << c.name;
        EXPECT_EQ(sceneMoveCount(), c.spheresLeft) << c.name;
        EXPECT_EQ(turnsCurrentPlayer(), c.playerNext) << c.name;
        EXPECT_FALSE(turnsGameOver()) << c.name;
        EXPECT_FALSE(fakeScene().locked) << c.name;
        EXPECT_EQ(fakePresentation().banner, c.banner) << c.name;
        EXPECT_FALSE(fakePresentation().wave) << c.name;
        // Brightness returns to 0.9 only when the undo reopened an ended game.
        if (wasOver) {
            EXPECT_FLOAT_EQ(turnsBrightnessTarget(), 0.9f) << c.name;
        }
        // The game goes on: the person (or player) whose turn it is can drop again.
        ASSERT_TRUE(click(15)) << c.name;
        // Move indices start at 0, so the new sphere has index spheresLeft. It must belong to the
        // player who was given the turn.
        EXPECT_EQ(ownerOfMove(sceneBoard(), c.spheresLeft), c.playerNext) << c.name;
    }
}

TEST_F(TurnsTest, UndoDuringTheComputersSearchAbandonsIt) {
    start(2);
    // thinkFrames 1000 keeps the search running through the whole undo.
    fakeComputer().thinkFrames = 1000;
    play({0}, {});  // the person's sphere has landed; the computer thinks
    ASSERT_EQ(turnsCurrentPlayer(), 2);
    ASSERT_GE(fakeComputer().thinkingLeft, 0);
    // An answer is queued only now, while the search is running, so the abandoned search would
    // have a peg to drop. Twenty later frames show that nothing arrives.
    fakeComputer().pegs = {4};
    ASSERT_TRUE(turnsUndo());
    EXPECT_EQ(fakeComputer().cancels, 1);
    EXPECT_TRUE(sceneBoardEmpty());
    EXPECT_EQ(turnsCurrentPlayer(), 1);
    EXPECT_EQ(fakePresentation().banner, "yourturn");
    for (int i = 0; i < 20; i++) playFrame();
    EXPECT_TRUE(sceneBoardEmpty()) << "the abandoned search dropped nothing";
}

// Each game with spheres leaves one line: at its end, or when a new game or the end of the
// visit abandons it; whatever follows in the visit adds nothing for that game.
TEST_F(TurnsTest, EveryGameLeavesOneRecordAtItsEndOrWhenAbandoned) {
    enum class Then { nothing, newGame, undo };
    struct Case {
        const char* name;
        int32_t computerPlayer;
        std::vector<int32_t> people, computer;
        Then then;
        int32_t lines;
        GameOutcome outcome;
        int32_t spheres;
    };
    // Cases: a win is written at its end, so a take-back after it adds nothing, and the record
    // keeps all 8 spheres and player2Wins. Between two people, pegs 0,5,1 make three spheres. When
    // the visit is left, play({0},{5}) has dropped the person's 0 and the computer's 5. A game
    // with no sphere writes no line.
    const Case cases[] = {
        {"the person wins",
         2,
         {0, 1, 2, 3},
         {4, 5, 6},
         Then::newGame,
         1,
         GameOutcome::player1Wins,
         7},
        {"the computer wins, then a take-back",
         2,
         {0, 1, 2, 12},
         {4, 5, 6, 7},
         Then::undo,
         1,
         GameOutcome::player2Wins,
         8},
        {"two people, abandoned by a new game",
         0,
         {0, 5, 1},
         {},
         Then::newGame,
         1,
         GameOutcome::abandoned,
         3},
        {"against the computer, abandoned by leaving",
         2,
         {0},
         {5},
         Then::nothing,
         1,
         GameOutcome::abandoned,
         2},
        {"no sphere yet", 2, {}, {}, Then::newGame, 0, GameOutcome::abandoned, 0},
    };
    const std::string path = ::testing::TempDir() + "turns_records.txt";
    for (const Case& c : cases) {
        // Each case starts from no file, so the count of lines belongs to that case alone.
        std::remove(path.c_str());
        start(c.computerPlayer);
        // The second argument comes back as the record's level for a game against the computer.
        // Two-people games record -1.
        turnsKeepRecords(path.c_str(), 3);
        play(c.people, c.computer);
        if (c.then == Then::newGame) turnsNewGame();
        if (c.then == Then::undo) {
            EXPECT_TRUE(turnsUndo()) << c.name;
        }
        // Leaving ends every case. For games already recorded, or ended by a new game, it must add
        // no second line.
        turnsLeave();
        int32_t skipped = 0;
        const std::vector<GameRecord> games = recordedGames(path, &skipped);
        EXPECT_EQ(skipped, 0) << c.name;
        ASSERT_EQ(int32_t(games.size()), c.lines) << c.name;
        if (c.lines == 0) continue;
        const GameRecord& record = games[0];
        EXPECT_EQ(record.outcome, c.outcome) << c.name;
        EXPECT_EQ(record.pegCount, c.spheres) << c.name;
        EXPECT_EQ(record.pegs[0], c.people[0]) << c.name;
        EXPECT_EQ(record.kind, c.computerPlayer ? GameKind::onePlayer : GameKind::twoPlayers);
        EXPECT_EQ(record.level, c.computerPlayer ? 3 : -1) << c.name;
        EXPECT_EQ(record.firstPlayer, 1) << c.name;
        EXPECT_EQ(record.hints, 0) << c.name;
    }
    std::remove(path.c_str());
}

TEST_F(TurnsTest, ARecordThatCannotBeWrittenLeavesTheGameGoingOn) {
    start(2);
    // The folder does not exist, so every append fails. The win, its banner and the next new game
    // must go on as usual.
    turnsKeepRecords("/nonexistent/folder/records.txt", 0);
    play({0, 1, 2, 3}, {4, 5, 6});
    EXPECT_TRUE(turnsGameOver());
    EXPECT_EQ(fakePresentation().banner, "youwon");
    turnsNewGame();
    EXPECT_TRUE(sceneBoardEmpty());
    turnsLeave();
}

// A player whose records cannot be written is told, one line for each game the statistics
// miss, on standard output: standard error would read as a crash.
TEST_F(TurnsTest, ARecordThatCannotBeWrittenSaysSoInOneLine) {
    ScratchDir dir("orbalon-records");
    const std::string path = dir.path("records.txt");
    // A folder at the records path makes the append fail in the same way.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);  // nothing can be appended to a folder
    start(2);
    turnsKeepRecords(path.c_str(), 0);
    ::testing::internal::CaptureStdout();
    play({0, 1, 2, 3}, {4, 5, 6});
    turnsNewGame();
    const std::string said = ::testing::internal::GetCapturedStdout();
    // The won game and the following new game give exactly one message line, because only one game
    // goes unrecorded. turnsLeave runs after the capture, when no further game exists.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("Could not add the game to the records in " + path), std::string::npos)
        << said;
    turnsLeave();
}

TEST_F(TurnsTest, UndoIsRefusedWhenThereIsNothingToTakeBack) {
    struct Case {
        const char* name;
        int32_t computerPlayer;
        bool personDrops;
        bool computerBegins;
        bool waitForLanding;
    };
    // In the third case, start then turnsNewGame gives the computer the first move. With
    // thinkFrames 0 it drops at once. No sphere of the person's exists to take back to, so undo
    // refuses without cancelling anything.
    const Case cases[] = {
        {"empty board", 0, false, false, true},
        {"the newest sphere is in the air", 0, true, false, false},
        {"only the computer's sphere is on the board", 2, false, true, true},
    };
    for (const Case& c : cases) {
        start(c.computerPlayer);
        // With fallFrames 5, the "in the air" case asks for undo before its sphere lands. The
        // other cases settle first.
        fakeScene().fallFrames = 5;
        if (c.computerBegins) {
            turnsNewGame();
            fakeComputer().pegs = {4};
            fakeComputer().thinkFrames = 0;
            playFrame();
            ASSERT_EQ(sceneMoveCount(), 1) << c.name;
        } else if (c.personDrops) {
            ASSERT_TRUE(click(0)) << c.name;
        }
        if (c.waitForLanding) settle();
        const int32_t spheres = sceneMoveCount();
        const int32_t player = turnsCurrentPlayer();
        EXPECT_FALSE(turnsUndo()) << c.name;
        EXPECT_EQ(sceneMoveCount(), spheres) << c.name;
        EXPECT_EQ(turnsCurrentPlayer(), player) << c.name;
        EXPECT_EQ(fakeComputer().cancels, 0) << c.name;
    }
}

// Asks for a hint and runs frames until it shows (at most 50).
void showHint() {
    // The 50-frame cap makes a hint that never shows fail instead of loop.
    ASSERT_TRUE(turnsAskHint());
    for (int i = 0; i < 50 && turnsHintPending(); i++) playFrame();
    ASSERT_FALSE(turnsHintPending());
}

TEST_F(TurnsTest, AHintPulsesOnItsPegOnceFoundAndCountsForTheGame) {
    for (int32_t computerPlayer : {2, 0}) {
        start(computerPlayer);
        // thinkFrames 3 keeps the hint hidden for the first frame. The pulse appears on hintPeg
        // once the search ends.
        fakeComputer().hintPeg = 9;
        fakeComputer().thinkFrames = 3;
        ASSERT_TRUE(turnsAskHint());
        EXPECT_FALSE(turnsAskHint()) << "one hint at a time";
        playFrame();
        EXPECT_EQ(fakeScene().pulsePeg, -1) << "shown before its search ended";
        for (int i = 0; i < 5; i++) playFrame();
        EXPECT_EQ(fakeScene().pulsePeg, 9);
        EXPECT_FLOAT_EQ(fakeScene().pulseSeconds, hintPulseSeconds);
        EXPECT_EQ(turnsHintsUsed(), 1);
        EXPECT_EQ(sceneMoveCount(), 0) << "a hint never drops";
        showHint();
        // Asking again in the same position shows the hint again but still counts one.
        EXPECT_EQ(turnsHintsUsed(), 1) << "the same position asked again is one hint";
        // The next drop ends the pulse; a new game starts counting again.
        ASSERT_TRUE(click(3));
        EXPECT_EQ(fakeScene().pulsePeg, -1);
        // Against the computer this frame loop lets it answer 7. Between two people the empty
        // people list stops at the other person's turn, and that person's hint raises the shared
        // count to 2.
        play({}, {7});  // the computer answers; between two people the other person asks next
        showHint();
        EXPECT_EQ(turnsHintsUsed(), 2) << "between two people both share the count";
        turnsNewGame();
        EXPECT_EQ(turnsHintsUsed(), 0);
    }
}

TEST_F(TurnsTest, NoHintOnTheComputersTurnOrAfterTheEnd) {
    start(2);
    fakeComputer().thinkFrames = 5;
    fakeComputer().pegs = {4};
    ASSERT_TRUE(click(0));
    playFrame();
    ASSERT_EQ(turnsCurrentPlayer(), 2);
    EXPECT_FALSE(turnsAskHint()) << "on the computer's turn";
    play({1, 2, 3}, {4, 5, 6});
    ASSERT_TRUE(turnsGameOver());
    EXPECT_FALSE(turnsAskHint()) << "after the end";
    // Neither refused request may start a hint search on the computer.
    EXPECT_EQ(fakeComputer().hintsStarted, 0);
}

// Undo, a new game, a drop and leaving all change the position a hint was searched for.
TEST_F(TurnsTest, AHintStillSearchedIsAbandonedByEveryChange) {
    enum class Change { undo, newGame, drop, leave };
    const struct {
        const char* name;
        int32_t computerPlayer;
        Change change;
    } cases[] = {
        {"undo against the computer", 2, Change::undo},
        {"undo between two people", 0, Change::undo},
        {"a new game", 2, Change::newGame},
        {"the other person's drop", 0, Change::drop},
        {"leaving", 2, Change::leave},
    };
    for (const auto& c : cases) {
        start(c.computerPlayer);
        // Two drops for each side against the computer, or one each between two people, give a
        // position where a person is to move.
        play({0, 1}, {4, 5});
        settle();
        const int32_t spheres = sceneMoveCount();
        fakeComputer().thinkFrames = 4;
        ASSERT_TRUE(turnsAskHint()) << c.name;
        // One frame starts the hint search, and thinkFrames 4 keeps it unfinished when the change
        // comes.
        playFrame();
        const int32_t cancels = fakeComputer().cancels;
        switch (c.change) {
            case Change::undo: ASSERT_TRUE(turnsUndo()) << c.name; break;
            case Change::newGame: turnsNewGame(); break;
            case Change::drop: ASSERT_TRUE(click(10)) << c.name; break;
            case Change::leave: turnsLeave(); break;
        }
        EXPECT_GT(fakeComputer().cancels, cancels) << c.name;
        EXPECT_FALSE(turnsHintPending()) << c.name;
        const int32_t after = sceneMoveCount();
        // Ten frames give the abandoned search time to end, so a pulse or count after that would
        // show it still counted.
        for (int i = 0; i < 10; i++) playFrame();
        EXPECT_EQ(fakeScene().pulsePeg, -1) << c.name << ": the abandoned hint showed";
        EXPECT_EQ(turnsHintsUsed(), 0) << c.name;
        if (c.change != Change::drop) {
            // A drop adds a sphere. Every other change must leave no more spheres than before.
            EXPECT_LE(after, spheres) << c.name;
        }
    }
}

TEST_F(TurnsTest, TheHintsOfAGameGoIntoItsRecordAndTheWinsBanner) {
    const std::string path = ::testing::TempDir() + "hinted_records.txt";
    std::remove(path.c_str());
    start(2);
    turnsKeepRecords(path.c_str(), 1);
    // A hint is shown before each of the person's first two drops, with the computer answering
    // four pegs higher. Pegs 2 and 3 then finish the y 0 row for a win with two hints.
    for (int32_t peg : {0, 1}) {
        showHint();
        play({peg}, {peg + 4});
    }
    play({2, 3}, {6});
    ASSERT_TRUE(turnsGameOver());
    EXPECT_EQ(fakePresentation().banner, wonWithHintsText(2));
    turnsLeave();
    const std::vector<GameRecord> games = recordedGames(path);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].outcome, GameOutcome::player1Wins);
    EXPECT_EQ(games[0].hints, 2);
    std::remove(path.c_str());
}

// A 2-move puzzle played through the turns: the position at once, a drop that lets the win slip
// taken back and counted, the hint on the winning peg, the longest defence at once, the win on
// the last allowed move, and undo starting the puzzle over. Nothing goes to the computer.
TEST_F(TurnsTest, APuzzleTakesBackASlipAndIsSolvedAgainstTheDefence) {
    Puzzle puzzle{};
    const std::string line = "obkldajh 1 2";
    ASSERT_TRUE(parsePuzzleLine(line.data(), line.size(), &puzzle));
    BoardState position;
    // The board the puzzle must show at once, used to compare the scene against it.
    ASSERT_TRUE(puzzlePosition(puzzle, &position));
    fakeSceneReset();
    fakePresentationReset();
    fakeComputerReset();
    turnsSetupPuzzle(puzzle);
    turnsNewGame();
    const auto samePosition = [&] {
        return std::memcmp(&sceneBoard(), &position, sizeof position) == 0;
    };
    EXPECT_TRUE(samePosition());
    EXPECT_EQ(turnsCurrentPlayer(), 1);
    EXPECT_EQ(fakePresentation().banner, "puzzletowin12puzzlemanymoves");
    // False here, so starting the puzzle over needs no question.
    EXPECT_FALSE(turnsGameInProgress());  // starting over asks nothing

    int32_t slip = -1;
    // Searches for the first peg whose drop judgePuzzleDrop rates as slipped. Peg p is x p % 4, y
    // p / 4. A failed dropSphere, on a peg that cannot take a sphere, is passed over.
    for (int32_t peg = 0; peg < kPegCount && slip < 0; ++peg) {
        BoardState tried = position;
        if (dropSphere(&tried, 1, peg % 4, peg / 4, nullptr) &&
            judgePuzzleDrop(&tried, 1, 2) == PuzzleDrop::slipped)
            slip = peg;
    }
    ASSERT_GE(slip, 0);
    // The slipping drop is taken back through the scene, restoring the start position. It counts
    // one try, and player 1 keeps the move.
    ASSERT_TRUE(click(slip));
    settle();
    EXPECT_TRUE(samePosition());
    EXPECT_EQ(fakeScene().takeBacks, 1);
    EXPECT_EQ(turnsPuzzleTries(), 1);
    EXPECT_EQ(fakePresentation().banner, "puzzleslip");
    EXPECT_EQ(turnsCurrentPlayer(), 1);

    for (int32_t left = 2; left >= 1; --left) {
        // In a puzzle the hint pulses as soon as it is asked, with no computer search. It must
        // equal puzzleHintPeg for the moves left.
        ASSERT_TRUE(turnsAskHint());
        const int32_t hint = fakeScene().pulsePeg;
        EXPECT_EQ(hint, puzzleHintPeg(&sceneBoard(), 1, left));
        BoardState expected = sceneBoard();
        ASSERT_TRUE(click(hint));
        settle();
        // On the last allowed move the hinted drop wins, so no defence follows.
        if (left == 1) break;
        // Rebuilds the expected board: the hinted drop, then player 2's puzzleDefence, which the
        // turns play at once after a hinted drop that keeps the win.
        dropSphere(&expected, 1, hint % 4, hint / 4, nullptr);
        const int32_t defence = puzzleDefence(&expected, 1, left);
        dropSphere(&expected, 2, defence % 4, defence / 4, nullptr);
        EXPECT_EQ(std::memcmp(&sceneBoard(), &expected, sizeof expected), 0);
        EXPECT_EQ(fakePresentation().banner, "puzzletowin11puzzleonemove");
    }
    EXPECT_TRUE(turnsPuzzleSolved());
    EXPECT_EQ(turnsHintsUsed(), 2);
    EXPECT_EQ(fakePresentation().banner, "puzzlesolved");
    EXPECT_EQ(fakeComputer().hintsStarted, 0);

    // Undo on a solved puzzle starts it over from its position. The tries counted in this visit
    // remain.
    ASSERT_TRUE(turnsUndo());
    EXPECT_TRUE(samePosition());
    EXPECT_FALSE(turnsPuzzleSolved());
    EXPECT_EQ(turnsPuzzleTries(), 1);  // the visit's tries stay
}

// Redo after undo: what was taken back comes back sphere by sphere, a new drop ends it, and the
// game and its record go on from the board.
TEST_F(TurnsTest, RedoAfterUndoReturnsToTheSameBoard) {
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
        // All undos come first, then the same number of redos. Each redo is settled because a redo
        // starts a falling sphere. The board, the player to move and whether the game is over must
        // match the state before the undos.
        for (int32_t i = 0; i < c.undos; i++) ASSERT_TRUE(turnsUndo()) << c.name;
        for (int32_t i = 0; i < c.undos; i++) {
            ASSERT_TRUE(turnsCanRedo()) << c.name << " redo " << i;
            ASSERT_TRUE(turnsRedo()) << c.name << " redo " << i;
            settle();
        }
        EXPECT_FALSE(turnsCanRedo()) << c.name;
        EXPECT_FALSE(turnsRedo()) << c.name;
        EXPECT_TRUE(samePosition(sceneBoard(), before)) << c.name;
        EXPECT_EQ(turnsCurrentPlayer(), playerBefore) << c.name;
        EXPECT_EQ(turnsGameOver(), overBefore) << c.name;
    }
}

TEST_F(TurnsTest, ANewDropClearsWhatCouldBeRedone) {
    start(0);
    play({0, 5, 6}, {});
    ASSERT_TRUE(turnsUndo());
    ASSERT_TRUE(turnsUndo());
    // A fresh drop after two undos leaves two spheres, 0 and 9, and nothing to redo.
    play({9}, {});
    EXPECT_FALSE(turnsCanRedo());
    EXPECT_FALSE(turnsRedo());
    EXPECT_EQ(sceneMoveCount(), 2);
    ASSERT_TRUE(turnsUndo());
    turnsNewGame();
    EXPECT_FALSE(turnsRedo()) << "a new game leaves nothing to redo";
}

TEST_F(TurnsTest, RedoWaitsForTheSphereToLand) {
    start(0);
    play({0, 5}, {});
    ASSERT_TRUE(turnsUndo());
    // fallFrames 5 keeps the new sphere falling. That drop both clears the redo and refuses one
    // while it falls.
    fakeScene().clickPeg = 7;
    fakeScene().fallFrames = 5;
    ASSERT_TRUE(playFrame());
    ASSERT_FALSE(sceneLanded());
    EXPECT_FALSE(turnsRedo()) << "the drop cleared it, and a sphere is in the air";
    settle();
    ASSERT_TRUE(turnsUndo());
    fakeScene().fallFrames = 5;
    // The redo itself drops the sphere taken back, 7, which falls again, so the board holds pegs 0
    // and 7 before it lands.
    ASSERT_TRUE(turnsRedo());
    ASSERT_FALSE(sceneLanded());
    EXPECT_EQ(sceneMoveCount(), 2);
}

// The records file holds the game as it ended on the board, with the redone moves.
TEST_F(TurnsTest, TheRecordHoldsTheMovesOnTheBoardAtTheEnd) {
    ScratchDir dir("orbalon-redo");
    const std::string path = dir.path("games.txt");
    start(0);
    // Two moves are taken back and redone, then peg 3 wins. The record must list all seven pegs in
    // board order.
    turnsKeepRecords(path.c_str(), -1);
    play({0, 4, 1, 5, 2, 6}, {});
    ASSERT_TRUE(turnsUndo());
    ASSERT_TRUE(turnsUndo());
    ASSERT_TRUE(turnsRedo());
    settle();
    ASSERT_TRUE(turnsRedo());
    settle();
    play({3}, {});
    ASSERT_TRUE(turnsGameOver());
    const std::vector<GameRecord> games = recordedGames(path);
    ASSERT_EQ(games.size(), 1u);
    const std::vector<int32_t> expected = {0, 4, 1, 5, 2, 6, 3};
    ASSERT_EQ(games[0].pegCount, int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(games[0].pegs[i], expected[i]) << i;
    EXPECT_EQ(games[0].outcome, GameOutcome::player1Wins);
}

// Up leads away from the viewer and right to the right of the screen, however the board is
// turned: from the inner peg 5 (x 1, y 1) at each quarter turn, and not off the board's edge.
TEST(KeyboardPegs, ArrowsFollowTheViewAtEveryQuarterTurn) {
    // At azimuth 0 from peg 5 (x 1, y 1), away is y 0 (peg 1), towards is y 2 (peg 9), left is x 0
    // (peg 4) and right is x 2 (peg 6). Each quarter turn rotates these, and 360 and -90 match 0
    // and 270. At 100 degrees the step follows 90, the nearest quarter turn.
    struct Case {
        float azimuth;
        int32_t away, towards, left, right;
    };
    // At 0 degrees the viewer looks along the pegs' y axis towards smaller y, x to the right.
    const Case
        cases[] =
            {
                {0.0f, 1, 9, 4, 6},   {90.0f, 6, 4, 1, 9},  {180.0f, 9, 1, 6, 4},
                {270.0f, 4, 6, 9, 1}, {360.0f, 1, 9, 4, 6}, {-90.0f, 4, 6, 9, 1},
                {100.0f, 6, 4, 1, 9},  // nearer a quarter turn than the diagonal
            };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuth);
        EXPECT_EQ(pegAfterStep(5, BoardStep::away, c.azimuth), c.away);
        EXPECT_EQ(pegAfterStep(5, BoardStep::towards, c.azimuth), c.towards);
        EXPECT_EQ(pegAfterStep(5, BoardStep::left, c.azimuth), c.left);
        EXPECT_EQ(pegAfterStep(5, BoardStep::right, c.azimuth), c.right);
    }
    // The corners stay where they are when a step would leave the board.
    EXPECT_EQ(pegAfterStep(0, BoardStep::away, 0.0f), 0);
    EXPECT_EQ(pegAfterStep(0, BoardStep::left, 0.0f), 0);
    EXPECT_EQ(pegAfterStep(15, BoardStep::towards, 0.0f), 15);
    EXPECT_EQ(pegAfterStep(15, BoardStep::left, 180.0f), 15);
    EXPECT_EQ(pegAfterStep(-1, BoardStep::away, 0.0f), -1);
    EXPECT_EQ(pegAfterStep(16, BoardStep::away, 0.0f), -1);
}

TEST(WinFlower, GrowsAlongTheBottomOfThePlane) {
    struct Case {
        int32_t r1, r2;
        double x, y;
    };
    // r1 moves y between 465 and 475 and r2 moves x between 16 and 634. The pairs 3275/3276 and
    // 52/53 sit on either side of one step of integer division, the first step of y and of x.
    const Case cases[] = {
        {0, 0, 16, 465},      {32767, 32767, 634, 475},
        {32767, 0, 16, 475},                        // r1 places it in height, r2 along the bottom
        {0, 32767, 634, 465}, {3275, 52, 16, 465},  // integer divisions
        {3276, 53, 17, 466},
    };
    for (const Case& c : cases) {
        const FlowerSpot spot = winFlowerSpot(c.r1, c.r2);
        EXPECT_EQ(spot.x, c.x) << c.r1 << ", " << c.r2;
        EXPECT_EQ(spot.y, c.y) << c.r1 << ", " << c.r2;
    }
}

TEST(Brightness, EasesFromWhereItIsToTheTargetInOneSecond) {
    // Only the level and phase fields are read. The first start eases from 0.3 towards 0.9, and
    // half a second covers half the way: 0.3 + 0.5 × 0.6 = 0.6.
    BrightnessTransition t = {0.0f, 0.0f, 1.0f, 0.3f};
    brightnessStart(&t, 0.9f);
    brightnessAdvance(&t, 0.5f);
    EXPECT_NEAR(t.level, 0.6f, 1e-6f);
    // Turned round half way: it eases from 0.6 back down to the new target.
    brightnessStart(&t, 0.3f);
    brightnessAdvance(&t, 0.5f);
    EXPECT_NEAR(t.level, 0.45f, 1e-6f);
    // Five seconds overshoot the one-second ease. The level stops at the target with phase 1, and
    // later advances leave it there.
    brightnessAdvance(&t, 5.0f);
    EXPECT_NEAR(t.level, 0.3f, 1e-6f);
    EXPECT_EQ(t.phase, 1.0f);
    brightnessAdvance(&t, 0.1f);
    EXPECT_NEAR(t.level, 0.3f, 1e-6f);
}

// Drops with a pause of pause seconds after each, in 0.1 s frames; returns the help keys in
// the order shown, each prefixed with the number of drops before it.
std::vector<std::string> helpShown(HelpProgress help, int32_t autohelp, int32_t drops,
                                   float pause) {
    std::vector<std::string> shown;
    // Advances the help in 0.1-second frames for the given seconds, tagging each key shown with
    // the drops so far. helpAdvance updates autohelp through its pointer, so the count of texts
    // seen carries from frame to frame.
    auto wait = [&](float seconds, int32_t dropsSoFar) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            const char* keys[helpMaxKeysPerStage];
            const int32_t count = helpAdvance(&help, 0.1f, &autohelp, keys);
            for (int32_t i = 0; i < count; i++) {
                shown.push_back(std::to_string(dropsSoFar) + " " + keys[i]);
            }
        }
    };
    // Two seconds before the first drop let the opening stage appear.
    wait(2.0f, 0);
    for (int32_t d = 1; d <= drops; d++) {
        helpDropped(&help);
        wait(pause, d);
    }
    return shown;
}

TEST(Help, EachTextComesOnceAtItsStage) {
    using Keys = std::vector<std::string>;
    struct Case {
        const char* name;
        int32_t autohelp;
        int32_t drops;
        float pause;
        Keys shown;
    };
    // With 3.5-second pauses, texts follow drops 1, 8 and 10. With 2.5-second pauses, no stage
    // after a drop is reached. A higher starting autohelp skips the texts already seen, as the
    // third and fourth cases show.
    const Case cases[] = {
        {"a new installation, a pause after every drop", 0, 14, 3.5f,
         Keys{"0 helptext1", "0 helptext2", "1 helptext3", "8 helptext4", "10 helptext5"}},
        {"drops too close together never reach a stage", 0, 14, 2.5f,
         Keys{"0 helptext1", "0 helptext2"}},
        {"the first three already seen", 2, 14, 3.5f, Keys{"8 helptext4", "10 helptext5"}},
        {"everything seen", 11, 14, 3.5f, Keys{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(helpShown(helpAtStart, c.autohelp, c.drops, c.pause), c.shown) << c.name;
    }
}

TEST(Help, TheFirstStageComesOneAndAHalfSecondsAfterTheFirstVisit) {
    HelpProgress help = helpAtStart;
    int32_t autohelp = 0;
    const char* keys[helpMaxKeysPerStage];
    // Nothing shows at 1.4 seconds. By 1.6 seconds the first stage shows two keys, sets autohelp
    // to 1 and moves to stage 1. Ten more seconds then show nothing, because the next stage needs
    // a drop.
    EXPECT_EQ(helpAdvance(&help, 1.4f, &autohelp, keys), 0);
    EXPECT_EQ(helpAdvance(&help, 0.2f, &autohelp, keys), 2);
    EXPECT_EQ(autohelp, 1);
    EXPECT_EQ(help.stage, 1);
    EXPECT_EQ(helpAdvance(&help, 10.0f, &autohelp, keys), 0) << "waits for a drop";
}

TEST_F(TurnsTest, EveryDropRestartsTheHelpClock) {
    start(0);
    // The timer starts at -1, so reading 0 after the click shows that the drop reset it.
    turnsHelp() = {3, -1.0f};
    ASSERT_TRUE(click(0));
    EXPECT_EQ(turnsHelp().timer, 0.0f);
}

}  // namespace
