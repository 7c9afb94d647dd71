// A recorded game replayed through the game screen's turns on a stand-in scene: every step
// forward and back shows the position the rules replay, the jumps show the start and the end
// at once, nothing drops and nothing is recorded, and "Play from here" makes the shown position
// a game whose record keeps every move from the first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen_turns.h"
#include "rules/game_records.h"
#include "rules/move_verdicts.h"
#include "tests/game_screen/fake_scene.h"
#include "tests/game_screen/turns_test_support.h"

namespace {

// The inputs `recordOfPegs` turns into a `GameRecord`: the pegs in order, who moved first, the
// game's kind and level, and whether the last move is to win.
struct Recorded {
    const char* name;
    std::vector<int32_t> pegs;
    int32_t firstPlayer;
    GameKind kind;
    int32_t level;
    bool finishWithWin;
};

// Games of 30 moves and more: against the computer to a win, between two people to a full
// board, and one abandoned that the computer began.
std::vector<Recorded> recordedGamesTable() {
    return {
        {"won against the computer", drawnGamePegs(36), 1, GameKind::onePlayer, 3, true},
        {"a full board between two people", drawnGamePegs(64), 1, GameKind::twoPlayers, -1, false},
        {"abandoned, the computer began", drawnGamePegs(33), 2, GameKind::onePlayer, 5, false}};
}

// The function returns a value, so it uses `EXPECT_TRUE` where gtest's `ASSERT` macros cannot be
// used. If building fails, the zeroed record goes back and the caller's checks on it fail.
GameRecord makeRecord(const Recorded& r) {
    GameRecord record{};
    EXPECT_TRUE(recordOfPegs(r.pegs, r.firstPlayer, r.kind, r.level, r.finishWithWin, &record))
        << r.name;
    return record;
}

class ReplayTest : public ::testing::Test {
protected:
    // The table-driven tests below also call this by hand between cases, to remove the records
    // file and reset the fakes for each game.
    void SetUp() override {
        std::remove(path.c_str());
        fakeSceneReset();
        fakePresentationReset();
        fakeComputerReset();
    }
    void TearDown() override { std::remove(path.c_str()); }

    // The replay is set up before the records file is named with the record's own level, and only
    // then is the game begun.
    void startReplay(const GameRecord& record) {
        turnsSetupReplay(record);
        turnsKeepRecords(path.c_str(), record.level);
        turnsNewGame();
    }

    const std::string path = ::testing::TempDir() + "replay_records.txt";
};

}  // namespace

// For each recorded game, every step forward drops one falling sphere, and once landed the board
// must equal the rules' replay of that many moves. Stepping back from the end runs every position
// down to the empty board. Stepping before the start or past the end is refused.
TEST_F(ReplayTest, EveryStepForwardAndBackShowsThePositionTheRulesReplay) {
    for (const Recorded& r : recordedGamesTable()) {
        SCOPED_TRACE(r.name);
        const GameRecord record = makeRecord(r);
        ASSERT_GE(record.pegCount, 30);
        SetUp();
        startReplay(record);
        EXPECT_TRUE(sceneBoardEmpty());
        EXPECT_EQ(fakePresentation().banner, replayBannerText(record, 0));
        EXPECT_FALSE(turnsReplayStep(false)) << "nothing before the start";
        for (int32_t shown = 1; shown <= record.pegCount; shown++) {
            ASSERT_TRUE(turnsReplayStep(true));
            EXPECT_FALSE(sceneLanded()) << "the sphere falls";
            settle();
            ASSERT_EQ(turnsReplayShown(), shown);
            ASSERT_TRUE(samePosition(sceneBoard(), recordedPosition(record, shown))) << shown;
            EXPECT_EQ(fakePresentation().banner, replayBannerText(record, shown));
        }
        EXPECT_FALSE(turnsReplayStep(true)) << "nothing after the end";
        const bool won = record.outcome == GameOutcome::player1Wins ||
                         record.outcome == GameOutcome::player2Wins;
        // Only a won record marks its line, and only once, even though the last position is shown
        // twice: on the way up and after landing.
        EXPECT_EQ(fakeScene().halos, won ? 1 : 0) << "the won line is marked once it landed";
        for (int32_t shown = record.pegCount - 1; shown >= 0; shown--) {
            ASSERT_TRUE(turnsReplayStep(false));
            settle();
            ASSERT_TRUE(samePosition(sceneBoard(), recordedPosition(record, shown))) << shown;
            EXPECT_EQ(fakePresentation().banner, replayBannerText(record, shown));
        }
        // Going from `pegCount` down to 0 takes `pegCount` steps back. Each one is counted as a
        // sphere flying away, so a 36-move game must count 36.
        EXPECT_EQ(fakeScene().takeBacks, record.pegCount) << "each step back flies away";
        EXPECT_TRUE(fakePresentation().flowers.empty());
        EXPECT_TRUE(fakePresentation().sounds.empty()) << "no game's sounds in a replay";
    }
}

// After five steps forward, the jump to the end shows the whole board landed with its won line.
// One step back counts a single take-back. The jump to the start then must add none, leaving the
// count at 1.
TEST_F(ReplayTest, HomeAndEndShowTheStartAndTheEndAtOnce) {
    const GameRecord record = makeRecord(recordedGamesTable()[0]);
    startReplay(record);
    for (int32_t i = 0; i < 5; i++) turnsReplayStep(true);
    turnsReplayJump(true);
    EXPECT_TRUE(sceneLanded()) << "nothing falls";
    EXPECT_EQ(turnsReplayShown(), record.pegCount);
    EXPECT_TRUE(samePosition(sceneBoard(), recordedPosition(record, record.pegCount)));
    EXPECT_EQ(fakeScene().halos, 1) << "the won line at once";
    EXPECT_EQ(fakePresentation().banner, replayBannerText(record, record.pegCount));
    ASSERT_TRUE(turnsReplayStep(false));
    EXPECT_TRUE(samePosition(sceneBoard(), recordedPosition(record, record.pegCount - 1)));
    turnsReplayJump(false);
    EXPECT_TRUE(sceneBoardEmpty());
    EXPECT_EQ(turnsReplayShown(), 0);
    EXPECT_EQ(fakeScene().takeBacks, 1) << "a jump flies nothing away";
    ASSERT_TRUE(turnsReplayStep(true));
    settle();
    EXPECT_TRUE(samePosition(sceneBoard(), recordedPosition(record, 1)));
}

// Clicks on pegs, undo, hints and the computer's turn drop nothing, and leaving records
// nothing: the replay is no game.
TEST_F(ReplayTest, NothingDropsAndNothingIsRecordedInAReplay) {
    // The abandoned game the computer began. The scripted computer is given pegs, so any drop it
    // was wrongly asked for would take one and leave fewer than four.
    const GameRecord record = makeRecord(recordedGamesTable()[2]);
    startReplay(record);
    fakeComputer().pegs = {0, 1, 2, 3};
    for (int32_t shown : {0, 1, 2, 7}) {
        while (turnsReplayShown() < shown) turnsReplayStep(true);
        settle();
        // Every peg is clicked at each shown position. None may drop, and the last player the
        // scene saw stays 0.
        for (int32_t peg = 0; peg < kPegCount; peg++) {
            fakeScene().clickPeg = peg;
            EXPECT_FALSE(playFrame());
            EXPECT_EQ(fakeScene().lastPlayer, 0);
        }
        EXPECT_TRUE(samePosition(sceneBoard(), recordedPosition(record, shown)));
        EXPECT_FALSE(turnsUndo());
        EXPECT_FALSE(turnsAskHint());
        EXPECT_FALSE(turnsGameInProgress()) << "leaving asks nothing";
    }
    // A thinking count of -1 and all four pegs still queued show that the computer was never asked
    // for a move.
    EXPECT_EQ(fakeComputer().thinkingLeft, -1) << "the computer was never asked";
    EXPECT_EQ(fakeComputer().pegs.size(), 4u);
    turnsLeave();
    EXPECT_TRUE(recordedGames(path).empty());
}

// "Play from here" at a move of each kind of record: the side whose move is next plays (the
// computer at once on its turn), and the new game's record holds the replayed moves before its
// own and replays to the board the game ended on.
TEST_F(ReplayTest, PlayFromHereGoesOnWithTheNextSideAndRecordsTheWholeGame) {
    // `toMove` follows from the count shown and who began. Table 0 began with player 1, so after
    // 30 moves player 1 is next and after 31 it is player 2, the computer. Table 2 began with
    // player 2, so after 32, or from the empty board, player 2 moves again. Table 1 after 33 moves
    // has player 2 next.
    struct Case {
        const char* name;
        int32_t table;  // in recordedGamesTable
        int32_t shown;
        int32_t toMove;
        bool computerFirst;  // the computer moves first from here
    } cases[] = {{"the person is next", 0, 30, 1, false},
                 {"the computer is next", 0, 31, 2, true},
                 {"two people, player 2 next", 1, 33, 2, false},
                 {"the computer began and is next", 2, 32, 2, true},
                 {"from the empty board", 2, 0, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Recorded r = recordedGamesTable()[size_t(c.table)];
        const GameRecord record = makeRecord(r);
        startReplay(record);
        while (turnsReplayShown() < c.shown) turnsReplayStep(true);
        ASSERT_TRUE(turnsPlayFromHere());
        EXPECT_FALSE(turnsReplay());
        EXPECT_EQ(turnsCurrentPlayer(), c.toMove);
        // The computer's pegs: ones with room for the two spheres of each side still to come.
        const BoardState from = recordedPosition(record, c.shown);
        // Pegs are indexed as x = `peg & 3`, y = `peg >> 2`, so peg 6 is x 2, y 1. Pegs with no
        // sphere are listed before pegs with one, and fuller pegs are left out.
        for (int32_t height = 0; height <= 1; height++)
            for (int32_t peg = 0; peg < kPegCount; peg++)
                if (topHeight(&from, peg & 3, peg >> 2) == height)
                    fakeComputer().pegs.push_back(peg);
        ASSERT_GE(fakeComputer().pegs.size(), 2u);
        int32_t moves = 0;
        // The loop runs up to 400 frames and four moves. On the person's turn, once the sphere has
        // landed, the greedy peg is clicked. On the computer's turn, a frame returning true is its
        // drop. Whichever side makes the first move is checked against `computerFirst`.
        for (int32_t frame = 0; frame < 400 && moves < 4; frame++) {
            const bool computers = turnsCurrentPlayer() == turnsComputerPlayer();
            if (!computers && sceneLanded()) {
                if (moves == 0) {
                    EXPECT_FALSE(c.computerFirst);
                }
                const int32_t peg = greedyPeg(sceneBoard(), turnsCurrentPlayer(), moves);
                fakeScene().clickPeg = peg;
                if (playFrame()) moves++;
            } else if (playFrame()) {
                if (moves == 0) {
                    EXPECT_TRUE(c.computerFirst);
                }
                moves++;
            }
            if (turnsGameOver()) break;
        }
        // With the queue empty, the computer cannot move again while `settle` waits for the last
        // sphere, so the move count stays `shown + moves`.
        fakeComputer().pegs.clear();  // no further move while the last sphere lands
        settle();
        ASSERT_GE(moves, 1);
        EXPECT_EQ(sceneMoveCount(), c.shown + moves);
        // The kept moves must come first, in the record's own order, using the same x + 4 * y peg
        // index.
        for (int32_t i = 0; i < c.shown; i++)
            EXPECT_EQ(sceneBoard().history[i].x + 4 * sceneBoard().history[i].y, record.pegs[i]);
        const BoardState played = sceneBoard();
        turnsLeave();
        const std::vector<GameRecord> games = recordedGames(path);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].kind, record.kind);
        EXPECT_EQ(games[0].level, record.level);
        // When moves were replayed, the new record begins from the old one's first player. From
        // the empty board it begins with the side that moved first in the new game.
        EXPECT_EQ(games[0].firstPlayer, c.shown > 0 ? record.firstPlayer : c.toMove);
        BoardState replayed;
        // Replaying the saved record through the rules must rebuild the very board the game was
        // left on.
        ASSERT_TRUE(replayGameRecord(games[0], &replayed));
        EXPECT_TRUE(samePosition(replayed, played));
    }
}

// At the end of the won game (table 0) and of the full board (table 1), there is no game to play
// from. The screen stays in the replay, and one step back makes play possible.
TEST_F(ReplayTest, NoPlayFromTheEndOfAWonOrFullGame) {
    for (int32_t table : {0, 1}) {
        SetUp();
        const GameRecord record = makeRecord(recordedGamesTable()[size_t(table)]);
        startReplay(record);
        turnsReplayJump(true);
        EXPECT_FALSE(turnsPlayFromHere()) << table;
        EXPECT_TRUE(turnsReplay());
        ASSERT_TRUE(turnsReplayStep(false));
        EXPECT_TRUE(turnsPlayFromHere()) << "one move before the end is a game to play";
        turnsLeave();
    }
}

// The presentation's texts are their keys, so the expected strings are keys run together with the
// numbers. With player 2 first, odd moves are player 2's: move 1 is the computer's in a one-player
// game, and move 29 is player 2's in a two-person one. Move 12 is player 1's, shown as "you"
// against the computer.
TEST(ReplayBanner, NamesTheShownMoveAndWhoMadeItOrTheResult) {
    GameRecord record{};
    record.pegCount = 31;
    record.firstPlayer = 2;
    struct Case {
        GameKind kind;
        GameOutcome outcome;
        int32_t shown;
        const char* text;  // the language's keys stand in for their texts
    } cases[] = {
        {GameKind::onePlayer, GameOutcome::player1Wins, 0, "replaystart31replaymanymoves"},
        {GameKind::onePlayer, GameOutcome::player1Wins, 1, "replaymove1replayof31replaybycomputer"},
        {GameKind::onePlayer, GameOutcome::player1Wins, 12, "replaymove12replayof31replaybyyou"},
        {GameKind::twoPlayers, GameOutcome::draw, 12, "replaymove12replayof31replaybyplayer1"},
        {GameKind::twoPlayers, GameOutcome::draw, 30, "replaymove30replayof31replaybyplayer1"},
        {GameKind::twoPlayers, GameOutcome::draw, 29, "replaymove29replayof31replaybyplayer2"},
        {GameKind::onePlayer, GameOutcome::player1Wins, 31, "replayyouwon31replaymanymoves"},
        {GameKind::onePlayer, GameOutcome::player2Wins, 31, "replaycomputerwon31replaymanymoves"},
        {GameKind::twoPlayers, GameOutcome::player1Wins, 31, "replayplayer1won31replaymanymoves"},
        {GameKind::twoPlayers, GameOutcome::player2Wins, 31, "replayplayer2won31replaymanymoves"},
        {GameKind::twoPlayers, GameOutcome::draw, 31, "replaydraw31replaymanymoves"},
        {GameKind::onePlayer, GameOutcome::abandoned, 31, "replayabandoned31replaymanymoves"},
    };
    for (const Case& c : cases) {
        record.kind = c.kind;
        record.outcome = c.outcome;
        // A shown count of 0 gives the start text, and a count equal to `pegCount` gives the
        // outcome instead of a mover.
        EXPECT_EQ(replayBannerText(record, c.shown), c.text);
    }
    record.pegCount = 1;
    record.outcome = GameOutcome::abandoned;
    // A single-move record uses the one-move key instead of the many-moves one.
    EXPECT_EQ(replayBannerText(record, 0), "replaystart1replayonemove");
}

// The verdicts' searches on the scripted worker, which never finds one: the shown move is asked
// first, a step never waits for the search, and leaving abandons it.
TEST_F(ReplayTest, TheShownMovesVerdictIsAskedFirstAndLeavingAbandonsIt) {
    // Table 1, the full board between two people. The first frame asks for the verdict of move 0
    // and shows no detail yet. Leaving must cancel that search once and clear the analysed move to
    // -1.
    const GameRecord record = makeRecord(recordedGamesTable()[1]);
    startReplay(record);
    playFrame();
    EXPECT_EQ(fakeComputer().analysedMove, 0) << "from the first move at the start";
    EXPECT_EQ(fakePresentation().detail, "");
    turnsLeave();
    EXPECT_EQ(fakeComputer().analysedMove, -1);
    EXPECT_EQ(fakeComputer().cancels, 1);
    SetUp();
    startReplay(record);
    while (turnsReplayShown() < 12) ASSERT_TRUE(turnsReplayStep(true));
    playFrame();
    // With 12 moves shown, the shown move is move index 11, so its search is started before any
    // other.
    EXPECT_EQ(fakeComputer().analysedMove, 11) << "the shown move first";
    EXPECT_EQ(fakePresentation().detail, "verdictthinking");
    ASSERT_TRUE(turnsReplayStep(true));
    EXPECT_EQ(fakePresentation().detail, "verdictthinking") << "shown at once, not waited for";
    turnsReplayJump(true);
    EXPECT_EQ(fakePresentation().detail, "verdictthinking") << "once, not for the tally too";
    // Neither the step nor the jump starts a second search while the first is still unanswered.
    EXPECT_EQ(fakeComputer().analysesStarted, 1) << "one search at a time";
    turnsLeave();
    EXPECT_EQ(fakeComputer().analysedMove, -1);
}

TEST(ReplayVerdictText, NamesTheVerdictAndEachSidesMistakesAndBlunders) {
    const struct {
        MoveVerdict verdict;
        bool exact;
        const char* text;
    } moves[] = {{MoveVerdict::best, false, "verdictbest"},
                 {MoveVerdict::good, true, "verdictgoodverdictexact"},
                 {MoveVerdict::inaccurate, false, "verdictinaccurate"},
                 {MoveVerdict::mistake, true, "verdictmistakeverdictexact"},
                 {MoveVerdict::blunder, false, "verdictblunder"}};
    for (const auto& move : moves) {
        MoveAnalysis analysis{};
        analysis.verdict = move.verdict;
        analysis.exact = move.exact;
        // An exact verdict adds the exact key after its own, and an inexact one has its key alone.
        EXPECT_EQ(moveVerdictText(&analysis), move.text);
    }
    EXPECT_EQ(moveVerdictText(nullptr), "verdictthinking");
    GameRecord record{};
    // The tally's first pair holds the two sides' mistakes and the second their blunders. So {0,
    // 12}, {3, 1} gives player 1 0 mistakes and 3 blunders, and player 2 12 mistakes and 1
    // blunder. The sides are named "you" and "computer" for one player, or player 1 and player 2
    // for two people.
    const VerdictTally tally = {{0, 12}, {3, 1}};
    record.kind = GameKind::onePlayer;
    EXPECT_EQ(verdictTallyText(record, tally),
              "verdictyouverdictmistakes0verdictblunders3\n"
              "verdictcomputerverdictmistakes12verdictblunders1");
    record.kind = GameKind::twoPlayers;
    EXPECT_EQ(verdictTallyText(record, tally),
              "verdictplayer1verdictmistakes0verdictblunders3\n"
              "verdictplayer2verdictmistakes12verdictblunders1");
}
