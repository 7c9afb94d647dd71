// The master's verdicts in a replay, searched on the real worker while the frames go on, on the
// stand-in scene: the shown move is judged first and its verdict shown under the banner, a
// blunder with the master's move as advice on the board; the end tallies each side's mistakes
// and blunders as the whole game's analysis does; leaving or playing from here abandons the
// search and frees the worker at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen_turns.h"
#include "rules/game_records.h"
#include "rules/master_search.h"
#include "rules/move_verdicts.h"
#include "rules/opponent.h"
#include "tests/game_screen/fake_scene.h"
#include "tests/game_screen/turns_test_support.h"

namespace {

// A limit on positions, no clock: the same verdicts on a busy machine and a quiet one.
constexpr VerdictLimits kReproducible = {0, 20000};

// Player 1 lays three spheres on the front row; player 2 answers beside them instead of on the
// fourth peg (move 6, a blunder: player 1 may complete the row), player 1 looks away (move 7, a
// blunder: the row was there to complete) and player 2 completes its own row (move 8).
constexpr int32_t kFreePeg = 3;
GameRecord blunderGame(GameKind kind) {
    GameRecord record{};
    EXPECT_TRUE(recordOfPegs({0, 4, 1, 5, 2, 6, 8, 7}, 1, kind,
                             kind == GameKind::onePlayer ? kMasterLevel : -1, false, &record));
    EXPECT_EQ(record.outcome, GameOutcome::player2Wins);
    return record;
}

// Runs frames at a millisecond's pace, as the game's frames go on while the worker searches,
// until done (at most two minutes of frames on a busy machine); returns the frames run.
int32_t framesUntil(bool (*done)()) {
    int32_t frames = 0;
    for (; frames < 120000 && !done(); frames++) {
        playFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

int32_t gJudgedMove = 0;
bool judged() { return turnsReplayVerdict(gJudgedMove, nullptr); }

class VerdictsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeSceneReset();
        fakePresentationReset();
        buildLineTable();
        ASSERT_TRUE(setLevel(kMasterLevel));
        ASSERT_TRUE(setMasterBudget(20));
        turnsSetVerdictLimits(kReproducible);
    }
    void TearDown() override {
        turnsLeave();
        cancelThinking();
        turnsSetVerdictLimits(VerdictLimits{});
    }
    void startReplay(const GameRecord& record) {
        turnsSetupReplay(record);
        turnsNewGame();
    }
    void stepTo(int32_t shown) {
        while (turnsReplayShown() < shown && turnsReplayStep(true)) {}
        while (turnsReplayShown() > shown && turnsReplayStep(false)) {}
        ASSERT_EQ(turnsReplayShown(), shown);
    }
    // Frames until move index's verdict is in; the verdict.
    MoveAnalysis waitForVerdict(int32_t index) {
        gJudgedMove = index;
        framesUntil(judged);
        MoveAnalysis analysis{};
        EXPECT_TRUE(turnsReplayVerdict(index, &analysis)) << "no verdict on move " << index + 1;
        return analysis;
    }
};

}  // namespace

// The shown move is judged first, while the frames go on; a blunder is shown as one, with the
// master's better move as a ghost of the mover on the cell it would have filled.
TEST_F(VerdictsTest, TheShownBlunderIsJudgedFirstWithTheMastersMoveAsAdvice) {
    const GameRecord record = blunderGame(GameKind::onePlayer);
    startReplay(record);
    EXPECT_EQ(fakePresentation().detail, "") << "nothing under the banner at the start";
    const struct {
        int32_t shown;
        int32_t mover;
    } blunders[] = {{7, 1}, {6, 2}};
    for (const auto& blunder : blunders) {
        SCOPED_TRACE("move " + std::to_string(blunder.shown));
        stepTo(blunder.shown);
        const int32_t index = blunder.shown - 1;
        playFrame();  // starts the search and returns without its verdict
        EXPECT_FALSE(turnsReplayVerdict(index, nullptr));
        EXPECT_EQ(fakePresentation().detail, moveVerdictText(nullptr));
        EXPECT_EQ(fakeScene().adviceCell, -1) << "no advice before the verdict";
        const MoveAnalysis analysis = waitForVerdict(index);
        if (blunder.shown == 7) {
            EXPECT_FALSE(turnsReplayVerdict(0, nullptr)) << "the shown move came first";
        }
        EXPECT_EQ(analysis.verdict, MoveVerdict::blunder);
        EXPECT_EQ(analysis.player, blunder.mover);
        EXPECT_EQ(analysis.bestPeg, kFreePeg) << "the row's own peg, to complete or to block";
        EXPECT_EQ(fakePresentation().detail, moveVerdictText(&analysis));
        EXPECT_EQ(fakeScene().adviceCell, kFreePeg) << "the free peg's ground cell";
        EXPECT_EQ(fakeScene().advicePlayer, blunder.mover);
    }
    // Back and forth, a verdict found is shown at once, and a move played well has no advice.
    stepTo(7);
    EXPECT_EQ(fakeScene().adviceCell, kFreePeg);
    EXPECT_EQ(fakeScene().advicePlayer, 1);
    stepTo(0);
    EXPECT_EQ(fakeScene().adviceCell, -1);
    EXPECT_EQ(fakePresentation().detail, "");
    stepTo(8);
    const MoveAnalysis last = waitForVerdict(7);
    EXPECT_EQ(last.verdict, MoveVerdict::best) << "the winning sphere";
    EXPECT_EQ(fakeScene().adviceCell, -1);
}

// The end tallies each side's mistakes and blunders once every verdict is in, and the verdicts
// are the whole game's analysis from the first move on, under the same limits.
TEST_F(VerdictsTest, TheEndsTallyIsTheWholeGamesAnalysis) {
    std::vector<GameRecord> records = {blunderGame(GameKind::twoPlayers)};
    GameRecord longGame{};
    ASSERT_TRUE(
        recordOfPegs(drawnGamePegs(36), 1, GameKind::onePlayer, kMasterLevel, true, &longGame));
    records.push_back(longGame);
    for (const GameRecord& record : records) {
        SCOPED_TRACE(std::to_string(record.pegCount) + " moves");
        MoveAnalysis expected[kCellCount];
        ASSERT_EQ(analyseRecordedGame(record, kReproducible, nullptr, expected), record.pegCount);
        SetUp();
        startReplay(record);
        turnsReplayJump(true);
        EXPECT_EQ(fakePresentation().detail, moveVerdictText(nullptr))
            << "thinking until the verdicts are in";
        const int32_t frames = framesUntil(turnsReplayVerdictsDone);
        ASSERT_TRUE(turnsReplayVerdictsDone());
        std::printf("%d moves judged in %d frames of 1 ms\n", record.pegCount, frames);
        for (int32_t i = 0; i < record.pegCount; i++) {
            MoveAnalysis found{};
            ASSERT_TRUE(turnsReplayVerdict(i, &found));
            EXPECT_EQ(found.verdict, expected[i].verdict) << "move " << i + 1;
            EXPECT_EQ(found.bestPeg, expected[i].bestPeg) << "move " << i + 1;
            EXPECT_EQ(found.exact, expected[i].exact) << "move " << i + 1;
        }
        const VerdictTally tally = tallyVerdicts(expected, record.pegCount);
        EXPECT_EQ(fakePresentation().detail, moveVerdictText(&expected[record.pegCount - 1]) +
                                                 "\n" + verdictTallyText(record, tally));
        turnsLeave();
    }
    // The blunder game's two blunders, one a side, however the rest is judged.
    MoveAnalysis blunderGameVerdicts[kCellCount];
    const int32_t count =
        analyseRecordedGame(records[0], kReproducible, nullptr, blunderGameVerdicts);
    const VerdictTally tally = tallyVerdicts(blunderGameVerdicts, count);
    EXPECT_GE(tally.blunders[0], 1);
    EXPECT_GE(tally.blunders[1], 1);
}

// Leaving the replay or playing from the shown position abandons the search at once: no verdict
// arrives after it, and the worker is free for a hint or the computer's move.
TEST_F(VerdictsTest, LeavingOrPlayingFromHereAbandonsTheSearch) {
    const struct {
        const char* name;
        GameKind kind;
        bool playFromHere;
    } cases[] = {{"leaving a game between two people", GameKind::twoPlayers, false},
                 {"leaving a game against the computer", GameKind::onePlayer, false},
                 {"playing from here between two people", GameKind::twoPlayers, true},
                 {"playing from here against the computer", GameKind::onePlayer, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const GameRecord record = blunderGame(c.kind);
        startReplay(record);
        stepTo(5);
        playFrame();
        const BoardState shown = sceneBoard();
        ASSERT_FALSE(startHint(&shown, 2)) << "the verdict's search holds the worker";
        if (c.playFromHere) {
            ASSERT_TRUE(turnsPlayFromHere());
        } else {
            turnsLeave();
        }
        EXPECT_EQ(pollMoveAnalysis(nullptr), AnalysisStatus::none) << "no verdict will come";
        ASSERT_TRUE(startHint(&shown, 2)) << "the worker is free at once";
        waitForThinking();
        EXPECT_EQ(pollHint(nullptr), HintStatus::found);
        if (!c.playFromHere) continue;
        EXPECT_EQ(fakePresentation().detail, "") << "a game has no verdicts";
        EXPECT_EQ(fakeScene().adviceCell, -1);
        for (int i = 0; i < 20; i++) playFrame();
        EXPECT_EQ(pollMoveAnalysis(nullptr), AnalysisStatus::none);
        EXPECT_EQ(fakePresentation().detail, "");
    }
}
