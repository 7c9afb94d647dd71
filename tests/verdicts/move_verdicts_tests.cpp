// The master's verdict on a move. The cheap verdicts are pinned on hand-made positions (a win
// missed, a win handed over, a forced block, a position lost whatever is played); the values
// and verdicts near the end are compared with the exact solver's; and the engine's analyse
// answers a short game with a blunder on each side.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "master/master_test_support.h"
#include "rules/exact_solver.h"
#include "rules/master_search.h"
#include "rules/move_verdicts.h"
#include "tools/engine/engine_protocol.h"

namespace {

// Master positions a move, the same verdicts on every machine: few for the quick verdicts, and
// enough near the end for the solver to prove positions of 12 to 16 empty cells.
constexpr int64_t kQuickPositions = 40000;
constexpr int64_t kProvingPositions = 400000;

VerdictLimits testLimits(int64_t positions = kQuickPositions) {
    VerdictLimits limits;
    limits.budgetMs = 0;
    limits.maxPositions = positions;
    return limits;
}

// The board after pegs (record letters), every sphere taken.
BoardState boardAfter(const char* pegs) {
    const BoardState board = boardAfterPegs(pegs);
    EXPECT_EQ(board.moveCount, int32_t(std::strlen(pegs))) << pegs;
    return board;
}

MoveAnalysis analysed(const BoardState& board, int32_t player, int32_t peg,
                      int64_t positions = kQuickPositions) {
    masterClearMemory();
    MoveAnalysis analysis{};
    EXPECT_TRUE(analyseMove(&board, player, peg, testLimits(positions), nullptr, &analysis));
    return analysis;
}

int32_t peg(char letter) { return letter - 'a'; }

struct CheapCase {
    const char* pegs;  // the game so far, player 1 first
    char played;
    MoveVerdict verdict;
    const char* why;
};
// Player 1 holds a, b, c and wins on d; player 2 holds e, f, g and wins on h.
constexpr CheapCase kCheapCases[] = {
    {"aebfcg", 'd', MoveVerdict::best, "completes the line"},
    {"aebfcg", 'h', MoveVerdict::blunder, "blocks rather than wins"},
    {"aebfcg", 'p', MoveVerdict::blunder, "misses the win and hands one over"},
    {"aebfcgj", 'h', MoveVerdict::best, "player 2 completes its line"},
    // Player 1 holds a, b, i; player 2 threatens h and must be blocked there.
    {"aebfig", 'h', MoveVerdict::best, "the only block"},
    {"aebfig", 'p', MoveVerdict::blunder, "lets player 2 win at once"},
    {"aebfig", 'c', MoveVerdict::blunder, "makes a threat but lets player 2 win first"},
};

TEST(MoveVerdicts, MissedAndHandedOverWinsAreBlundersAndTheWinningDropIsBest) {
    for (const CheapCase& c : kCheapCases) {
        const BoardState board = boardAfter(c.pegs);
        const int32_t player = 1 + board.moveCount % 2;
        const MoveAnalysis a = analysed(board, player, peg(c.played));
        EXPECT_EQ(a.verdict, c.verdict) << c.pegs << " " << c.played << ": " << c.why;
        EXPECT_EQ(a.player, player);
        EXPECT_EQ(a.peg, peg(c.played));
        if (c.verdict == MoveVerdict::best) {
            EXPECT_EQ(a.bestPeg, peg(c.played)) << c.why;
        }
    }
    // A win at once is certain: a win in 1 before; after it, a finished win.
    const MoveAnalysis win = analysed(boardAfter("aebfcg"), 1, peg('d'));
    EXPECT_TRUE(win.exact);
    EXPECT_EQ(win.before.kind, VerdictValueKind::win);
    EXPECT_EQ(win.before.plies, 1);
    EXPECT_EQ(win.after.kind, VerdictValueKind::win);
    EXPECT_EQ(win.after.plies, 0);
    // Missing it to block hands player 2 its win at once: a loss in 1 after the move.
    const MoveAnalysis missed = analysed(boardAfter("aebfcg"), 1, peg('h'));
    EXPECT_EQ(missed.before.kind, VerdictValueKind::win);
    EXPECT_EQ(missed.before.plies, 1);
    EXPECT_EQ(missed.bestPeg, peg('d'));
}

// Player 2 holds a, b, c (a row: d wins) and a, f, k (a diagonal: p wins); player 1, to move,
// cannot block both. Every drop loses, so none is a mistake or a blunder.
TEST(MoveVerdicts, NoDropIsAMistakeWherePlayingAnyPegLoses) {
    const BoardState board = boardAfter("iamblfhkjc");
    ASSERT_EQ(winningPegs(board, 2), (1u << peg('d')) | (1u << peg('p')));
    ASSERT_EQ(winningPegs(board, 1), 0u);
    for (int32_t p = 0; p < kPegCount; ++p) {
        if (isPegFull(&board, p & 3, p >> 2)) continue;
        const MoveAnalysis a = analysed(board, 1, p);
        EXPECT_EQ(a.before.kind, VerdictValueKind::loss) << "peg " << p;
        EXPECT_EQ(a.before.plies, 2) << "peg " << p;
        EXPECT_EQ(a.after.kind, VerdictValueKind::loss) << "peg " << p;
        EXPECT_NE(a.verdict, MoveVerdict::mistake) << "peg " << p;
        EXPECT_NE(a.verdict, MoveVerdict::blunder) << "peg " << p;
    }
}

// Seeded positions in mid game, quiet or not: the master's own peg, analysed from the same
// cold tables, is always "best".
TEST(MoveVerdicts, TheMastersOwnPegIsBest) {
    int32_t checked = 0;
    for (uint32_t seed = 1; checked < 6; ++seed) {
        TestPosition position{};
        if (!playSeededGame(seed, 64 - static_cast<int32_t>(8 + seed % 20), &position)) continue;
        int32_t first = 0;
        while (isPegFull(&position.board, first & 3, first >> 2)) ++first;
        const MoveAnalysis probe = analysed(position.board, position.player, first);
        const MoveAnalysis own = analysed(position.board, position.player, probe.bestPeg);
        EXPECT_EQ(own.verdict, MoveVerdict::best) << "seed " << seed;
        EXPECT_EQ(own.bestPeg, probe.bestPeg) << "seed " << seed;
        ++checked;
    }
}

VerdictValueKind kindOf(SolvedValue value) {
    switch (value) {
        case SolvedValue::win: return VerdictValueKind::win;
        case SolvedValue::loss: return VerdictValueKind::loss;
        case SolvedValue::draw: return VerdictValueKind::draw;
        case SolvedValue::unknown: break;
    }
    return VerdictValueKind::open;
}

int32_t classOf(SolvedValue value) {
    return value == SolvedValue::win ? 2 : value == SolvedValue::draw ? 1 : 0;
}

// Near the end the solver proves every value: the verdicts are exact, their values are the
// solver's, and a mistake is exactly a drop that gives up a win or a draw.
TEST(MoveVerdicts, NearTheEndTheVerdictsAreExactAndAgreeWithTheSolver) {
    int32_t positions = 0;
    for (uint32_t seed = 1; positions < 6; ++seed) {
        TestPosition position{};
        if (!playSeededGame(seed, 12 + static_cast<int32_t>(seed % 3) * 2, &position)) continue;
        ++positions;
        solverClearMemory();
        SolvedMove moves[kPegCount];
        const int32_t count =
            solveEveryMove(&position.board, position.player, {}, nullptr, moves, nullptr);
        ASSERT_GT(count, 0);
        const int32_t bestPeg = bestSolvedMove(moves, count);
        SolvedPosition best{};
        for (int32_t i = 0; i < count; ++i)
            if (moves[i].peg == bestPeg) best = moves[i].result;
        for (int32_t i = 0; i < count; ++i) {
            const std::string where =
                "seed " + std::to_string(seed) + " peg " + std::to_string(moves[i].peg);
            const MoveAnalysis a =
                analysed(position.board, position.player, moves[i].peg, kProvingPositions);
            ASSERT_TRUE(a.exact) << where;
            EXPECT_EQ(a.before.kind, kindOf(best.value)) << where;
            if (best.value != SolvedValue::draw) {
                EXPECT_EQ(a.before.plies, best.plies) << where;
            }
            const SolvedPosition& move = moves[i].result;
            EXPECT_EQ(a.after.kind, kindOf(move.value)) << where;
            if (move.value != SolvedValue::draw) {
                EXPECT_EQ(a.after.plies, move.plies - 1) << where;
            }
            const bool givesUp = classOf(move.value) < classOf(best.value);
            const bool cheapBlunder = a.verdict == MoveVerdict::blunder;
            EXPECT_EQ(a.verdict == MoveVerdict::mistake || (cheapBlunder && givesUp), givesUp)
                << where;
            if (move.value == best.value && move.plies == best.plies) {
                EXPECT_EQ(a.verdict, MoveVerdict::best) << where;
            }
        }
    }
}

TEST(MoveVerdicts, AStopEndsTheAnalysisAndBadArgumentsAreRefused) {
    // An opening with no position limit searches until it is stopped.
    const BoardState board = boardAfter("fk");
    VerdictLimits unlimitedPositions;
    unlimitedPositions.budgetMs = 600000;
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    bool answered = true;
    MoveAnalysis analysis{};
    std::thread worker([&] {
        started = true;
        answered = analyseMove(&board, 1, peg('a'), unlimitedPositions, &stop, &analysis);
    });
    while (!started) std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_FALSE(answered);
    GameRecord record{};
    ASSERT_TRUE(parseGameRecord("2026-12-15T10:30:05 2p - 1 aebfcgjh win2 0", 42, &record));
    MoveAnalysis moves[kCellCount];
    EXPECT_EQ(analyseRecordedGame(record, testLimits(), &stop, moves), -1);

    const BoardState won = boardAfter("aebfcgd");
    const VerdictLimits unbounded{0, 0};
    const struct {
        const BoardState* board;
        int32_t player, peg;
        VerdictLimits limits;
        const char* why;
    } refused[] = {
        {nullptr, 1, 0, testLimits(), "no board"},
        {&board, 3, 0, testLimits(), "no such player"},
        {&board, 1, 16, testLimits(), "no such peg"},
        {&won, 2, 0, testLimits(), "the game is over"},
        {&board, 1, 0, unbounded, "no limit"},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(analyseMove(r.board, r.player, r.peg, r.limits, nullptr, &analysis)) << r.why;
    BoardState fullPeg = boardAfter("aaaa");
    EXPECT_FALSE(analyseMove(&fullPeg, 1, 0, testLimits(), nullptr, &analysis));
    EXPECT_FALSE(analyseRecordedMove(record, 8, testLimits(), nullptr, &analysis));
}

struct Exchange {
    const char* line;
    const char* answer;
};

std::string answer(EngineSession* session, const std::string& line) {
    static char text[kEngineAnswerCapacity];
    answerEngineLine(session, line.data(), line.size(), text);
    return text;
}

// Player 1 builds a, b, c; player 2 answers on e, f, g rather than block d (a blunder), player 1
// misses d for j (another), and player 2 completes e, f, g, h.
TEST(EngineAnalyse, AnswersAVerdictForEveryMoveAndTheCounts) {
    const std::string line = "2026-12-15T10:30:05 2p - 1 aebfcgjh win2 0";
    EngineSession session;
    resetEngineSession(&session);
    ASSERT_EQ(answer(&session, "position 01"), "ok");
    for (const std::string& limit : {std::string(), std::string("p90000 "), std::string("50 ")}) {
        const std::string text = answer(&session, "analyse " + limit + line);
        EXPECT_NE(text.find("move 6 player 2 peg g verdict blunder "), std::string::npos) << text;
        EXPECT_NE(text.find("\nmove 7 player 1 peg j verdict blunder exact before win 1 after "
                            "loss 1 best d\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\nmove 8 player 2 peg h verdict best exact before win 1 after win 0 "
                            "best h\nsummary mistakes 0 0 blunders 1 1"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.rfind("move 1 player 1 peg a verdict ", 0), 0u) << text;
    }
    // The same limit in positions gives the same answer every time.
    EXPECT_EQ(answer(&session, "analyse p90000 " + line),
              answer(&session, "analyse p90000 " + line));
    // The session keeps its position.
    EXPECT_EQ(session.board.moveCount, 2);
    EXPECT_EQ(answer(&session, "analyse 2026-12-15T10:30:05 2p - 2 - quit 0"),
              "summary mistakes 0 0 blunders 0 0");
}

TEST(EngineAnalyse, RefusesBadLinesAndLimits) {
    const Exchange refused[] = {
        {"analyse", "error bad record"},
        {"analyse p5000", "error bad record"},
        {"analyse 2026-12-15T10:30:05 2p - 1 aebfcgjh win1 0", "error bad record"},
        {"analyse 2026-12-15T10:30:05 2p - 1 aaaaa quit 0", "error bad record"},
        {"analyse 0 2026-12-15T10:30:05 2p - 1 ab quit 0", "error time must be 1 to 600000"},
        {"analyse 600001 2026-12-15T10:30:05 2p - 1 ab quit 0", "error time must be 1 to 600000"},
        {"analyse p0 2026-12-15T10:30:05 2p - 1 ab quit 0",
         "error positions must be 1 to 4294967295"},
        {"analyse p 2026-12-15T10:30:05 2p - 1 ab quit 0", "error bad record"},
        {"analyse px5 2026-12-15T10:30:05 2p - 1 ab quit 0", "error bad record"},
    };
    EngineSession session;
    resetEngineSession(&session);
    for (const Exchange& exchange : refused)
        EXPECT_EQ(answer(&session, exchange.line), exchange.answer) << exchange.line;
}

}  // namespace
