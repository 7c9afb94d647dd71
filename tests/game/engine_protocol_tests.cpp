// The engine's line protocol: what it accepts, the answer to every malformed line, and
// sessions that play, refuse and report results.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "rules/opponent.h"
#include "tests/game/game_test_support.h"
#include "tools/engine/engine_protocol.h"

namespace {

// Pairs a raw line with the outcome the parser must give; the line is a std::string so that it can
// hold an embedded NUL byte.
struct ParseCase {
    std::string line;
    const char* answer;  // "ok" when it parses, else the error reason
};

// Each line is passed with its full size, not as a C string, so the NUL in "go\0" reaches the
// parser and must be reported as a bad character.
TEST(EngineProtocol, EveryMalformedLineGetsAReason) {
    const ParseCase cases[] = {
        {"level 4", "ok"},
        {"level 0004", "ok"},
        {"  level\t2  ", "ok"},
        {"go\r", "ok"},
        {"seed 4294967295", "ok"},
        {"position -", "ok"},
        {"position 0123456789abcdefABCDEF", "ok"},
        {"play f", "ok"},
        {"", "empty line"},
        {"   ", "empty line"},
        {"LEVEL 1", "unknown command"},
        {"levels 1", "unknown command"},
        {"level", "missing argument"},
        {"level 1 2", "unexpected argument"},
        {"go now", "unexpected argument"},
        {"level 5", "ok"},
        {"level 6", "level must be 0 to 5"},
        {"level -1", "level must be 0 to 5"},
        {"level +1", "level must be 0 to 5"},
        {"level 99999999999999999999", "level must be 0 to 5"},
        {"seed 4294967296", "seed must be 0 to 4294967295"},
        {"seed 0x10", "seed must be 0 to 4294967295"},
        {"position 01g", "bad move digit"},
        {"position --", "bad move digit"},
        {"position " + std::string(65, '0'), "too many moves"},
        {"play 10", "bad move digit"},
        {"play -", "bad move digit"},
        {"play " + std::string(300, '1'), "line too long"},
        {std::string("go\0", 3), "bad character"},
        {"le\x01vel 1", "bad character"},
        {"play \xc3\xa9", "bad character"},
    };
    for (const ParseCase& c : cases) {
        EngineCommand command;
        // The reason is only read when parsing fails; EXPECT_STREQ treats a null pointer as
        // unequal to any string, so a failure that leaves the reason unset fails the check.
        const char* reason = nullptr;
        const bool parsed = parseEngineCommand(c.line.data(), c.line.size(), &command, &reason);
        // Streaming the line shows which case broke, since every case shares this one assertion.
        EXPECT_STREQ(parsed ? "ok" : reason, c.answer) << "line \"" << c.line << "\"";
    }
}

struct Exchange {
    const char* line;
    // For example, "bestmove " matches "bestmove 7", because only the start of the answer is
    // compared.
    const char* answer;  // a prefix; "bestmove " is followed by the peg
};

// All lines go in order through one session, so each exchange sees the position, level and game
// state left by the earlier ones.
void runSession(const Exchange* exchanges, size_t count) {
    EngineSession session;
    resetEngineSession(&session);
    for (size_t i = 0; i < count; ++i) {
        char answer[kEngineAnswerCapacity];
        const bool goesOn =
            answerEngineLine(&session, exchanges[i].line, std::strlen(exchanges[i].line), answer);
        // rfind with position 0 returns 0 only when the answer begins with the expected text,
        // which makes this a prefix check.
        EXPECT_EQ(std::string(answer).rfind(exchanges[i].answer, 0), 0u)
            << "\"" << exchanges[i].line << "\" answered \"" << answer << "\"";
        // Only "quit" may end the session; every other line, refused ones included, must keep it
        // going.
        EXPECT_EQ(goesOn, std::strcmp(exchanges[i].line, "quit") != 0);
    }
    // Called after the lines, as the Opponent fixture does around each test, so no computer search
    // outlives the session.
    cancelThinking();
}

// "position 0000" stacks four spheres on peg 0, which fills it, so "play 0" and a fifth 0 are
// refused.
TEST(EngineProtocol, PositionsAndPlaysFollowTheRules) {
    const Exchange exchanges[] = {
        {"result", "result none"},
        {"position 0000", "ok"},
        {"play 0", "error peg full"},
        {"position 00000", "error peg full"},
        {"result", "result none"},  // the refused position left the old one in place
        {"play 1", "ok"},
        {"position 0415263", "ok"},
        {"result", "result win 1"},
        {"play 7", "error game over"},
        {"go", "error game over"},
        {"position 04152637", "error game over"},
        {"position 50a1f2c3", "ok"},
        {"result", "result win 2"},
        {"position -", "ok"},
        {"result", "result none"},
        {"quit", "ok"},
    };
    runSession(exchanges, std::size(exchanges));
}

TEST(EngineProtocol, ADrawIsReportedAndEndsTheGame) {
    // The string is kept in a variable so that the pointer from c_str() stays valid while the
    // array uses it.
    const std::string position = std::string("position ") + kDrawnGame;
    const Exchange exchanges[] = {
        {position.c_str(), "ok"},
        {"result", "result draw"},
        {"go", "error game over"},
    };
    runSession(exchanges, std::size(exchanges));
}

// Seven moves are in, so player 2 is to move; two identical "go" answers show that the peg is not
// played until "play 7" wins for player 2.
TEST(EngineProtocol, GoAnswersTheComputersPegWithoutPlayingIt) {
    const Exchange exchanges[] = {
        {"level 4", "ok"},    {"position 0415c6d", "ok"}, {"go", "bestmove 7"},
        {"go", "bestmove 7"}, {"play 7", "ok"},           {"result", "result win 2"},
    };
    runSession(exchanges, std::size(exchanges));
}

// Two separate sessions run the same lines; only the three "go" answers are kept, and they must
// match pairwise.
TEST(EngineProtocol, TheSameSeedGivesTheSameMoves) {
    std::string first[3], second[3];
    for (std::string* answers : {first, second}) {
        EngineSession session;
        resetEngineSession(&session);
        const char* lines[] = {"seed 77", "level 1", "position 5", "go",
                               "play 3",  "go",      "play 9",     "go"};
        int32_t goCount = 0;
        for (const char* line : lines) {
            char answer[kEngineAnswerCapacity];
            answerEngineLine(&session, line, std::strlen(line), answer);
            if (std::strcmp(line, "go") == 0) answers[goCount++] = answer;
        }
    }
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i].rfind("bestmove ", 0), 0u);
        EXPECT_EQ(first[i], second[i]);
    }
}

TEST(EngineMatch, EveryGameEndsInAWinOrADraw) {
    // Zero-initialised so that the sum below counts only the games of this match.
    MatchScore score{};
    ASSERT_TRUE(playMatch(1, 0, 6, 3, &score));
    EXPECT_EQ(score.winsA + score.winsB + score.draws, 6);
    // With 6 as the first argument, the match must be refused.
    EXPECT_FALSE(playMatch(6, 0, 1, 3, &score));
}

}  // namespace
