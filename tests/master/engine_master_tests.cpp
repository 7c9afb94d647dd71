// The engine with the master level and game records: "level 5" plays the master, "record"
// sets the position a recorded game ended in, in the colours it was played in, and a match
// takes the master on either side.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rules/exact_solver.h"
#include "rules/master_search.h"
#include "tools/engine/engine_protocol.h"

namespace {

std::string answer(EngineSession* session, const std::string& line) {
    char text[kEngineAnswerCapacity];
    answerEngineLine(session, line.data(), line.size(), text);
    return text;
}

struct Exchange {
    const char* line;
    const char* answer;
};

TEST(EngineRecord, SetsThePositionARecordedGameEndedIn) {
    // Player 2 began and completed the row a-b-c-d; then an abandoned game of three spheres.
    const Exchange exchanges[] = {
        {"record 2026-12-15T10:30:05 1p 5 2 aebfcgd win2 0", "ok"},
        {"result", "result win 2"},
        {"play 7", "error game over"},
        // A network game, recorded by the machine that joined: the winner is a player number.
        {"record 2026-12-15T10:30:05 net 2 1 aebfcgd win1 1", "ok"},
        {"result", "result win 1"},
        {"record 2026-12-15T10:30:05 net - 1 aebfcgd win1 1", "error bad record"},
        {"record   2026-12-15T10:30:05 2p - 2 abc quit 4", "ok"},
        {"result", "result none"},
        {"record 2026-12-15T10:30:05 1p 5 1 aebfcgd win2 0", "error bad record"},
        {"record 2026-12-15T10:30:05 1p 5 1", "error bad record"},
        {"record", "error bad record"},
    };
    EngineSession session;
    resetEngineSession(&session);
    for (const Exchange& exchange : exchanges)
        EXPECT_EQ(answer(&session, exchange.line), exchange.answer) << exchange.line;
    // The refused records left the abandoned game in place, begun by player 2: the fourth
    // sphere is player 1's.
    EXPECT_EQ(session.board.moveCount, 3);
    EXPECT_EQ(session.board.occupancy[0][0][0], 2);
    EXPECT_EQ(answer(&session, "play 0"), "ok");
    EXPECT_EQ(session.board.occupancy[0][0][1], 1);
}

TEST(EngineRecord, TheMasterAnswersGoAndPlaysMatches) {
    ASSERT_TRUE(setEngineMasterBudget(5));
    EngineSession session;
    resetEngineSession(&session);
    // Player 1 has three on pegs 0, 1, 2 and wins on peg 3.
    EXPECT_EQ(answer(&session, "level 5"), "ok");
    EXPECT_EQ(answer(&session, "position 041526"), "ok");
    EXPECT_EQ(answer(&session, "go"), "bestmove 3");
    MatchScore score{};
    ASSERT_TRUE(playMatch(kMasterLevel, 0, 2, 7, &score));
    EXPECT_EQ(score.winsA + score.winsB + score.draws, 2);
    ASSERT_TRUE(playMatch(1, kMasterLevel, 2, 7, &score));
    EXPECT_EQ(score.winsA + score.winsB + score.draws, 2);
    EXPECT_FALSE(setEngineMasterBudget(0));
    ASSERT_TRUE(setEngineMasterBudget(kMasterDefaultBudgetMs));
}

const char* valueText(SolvedValue value) {
    switch (value) {
        case SolvedValue::win: return "win";
        case SolvedValue::draw: return "draw";
        case SolvedValue::loss: return "loss";
        case SolvedValue::unknown: return "unknown";
    }
    return "?";
}

// Eight cells from the end, player 1 to move: the position's value, then each legal peg's, as
// the solver gives them.
TEST(EngineSolve, AnswersTheValueAndEveryLegalPeg) {
    const std::string pegs = "34195a838f025c13abcdedf02b2388c9fe647bbefad6e44a62069dc0";
    EngineSession session;
    resetEngineSession(&session);
    ASSERT_EQ(answer(&session, "position " + pegs), "ok");
    SolvedMove moves[16];
    const int32_t count = solveEveryMove(&session.board, 1, {}, nullptr, moves, nullptr);
    ASSERT_GT(count, 1);
    std::string lines;
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_NE(moves[i].result.value, SolvedValue::unknown);
        lines += "\nmove " + std::string(1, "0123456789abcdef"[moves[i].peg]) + " " +
                 valueText(moves[i].result.value) + " " + std::to_string(moves[i].result.plies);
    }
    EXPECT_EQ(answer(&session, "solve"), "value win 3" + lines);
    EXPECT_EQ(answer(&session, "solve 2000"), "value win 3" + lines);
}

TEST(EngineSolve, RefusesBadTimesAndFinishedGames) {
    const Exchange exchanges[] = {
        {"solve 0", "error time must be 1 to 600000"},
        {"solve 600001", "error time must be 1 to 600000"},
        {"solve -5", "error time must be 1 to 600000"},
        {"solve 10 10", "error unexpected argument"},
        {"position 0415263", "ok"},
        {"solve", "error game over"},
        {"solve 5", "error game over"},
    };
    EngineSession session;
    resetEngineSession(&session);
    for (const Exchange& exchange : exchanges)
        EXPECT_EQ(answer(&session, exchange.line), exchange.answer) << exchange.line;
}

}  // namespace
