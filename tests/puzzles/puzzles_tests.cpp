// The puzzles: the list file read with its damaged lines left out, the tiers, the puzzle of the
// day from the calendar, the judgement of a drop against a brute-force reading of the board,
// the defence that holds out longest, a hint played to the win, and the solved marks kept
// across a damaged file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/puzzles.h"
#include "tests/puzzles/sample_puzzles.h"
#include "tests/support/scratch_dir.h"

namespace {

std::vector<Puzzle> samplePuzzles() {
    ScratchDir dir;
    writeBytes(dir.path("puzzles.txt"), kSamplePuzzles);
    std::vector<Puzzle> puzzles;
    EXPECT_EQ(readPuzzleFile(dir.path("puzzles.txt").c_str(), &puzzles, nullptr),
              PuzzleFileStatus::read);
    return puzzles;
}

bool parses(const std::string& line, Puzzle* puzzle) {
    return parsePuzzleLine(line.data(), line.size(), puzzle);
}

bool drop(BoardState* board, int32_t player, int32_t peg) {
    return dropSphere(board, player, peg % kBoardSize, peg / kBoardSize, nullptr);
}

// Whether player has a drop that completes a line now: the board read directly, no solver.
bool winsAtOnce(BoardState board, int32_t player) {
    for (int32_t peg = 0; peg < kPegCount; ++peg) {
        if (!drop(&board, player, peg)) continue;
        const bool won = findWins(&board) != 0;
        takeBackMove(&board, nullptr);
        if (won) return true;
    }
    return false;
}

// After side's drop, whether every reply leaves side a win at once (a win in 2 kept).
bool everyReplyLosesAtOnce(BoardState board, int32_t side) {
    bool anyReply = false;
    for (int32_t peg = 0; peg < kPegCount; ++peg) {
        if (!drop(&board, 3 - side, peg)) continue;
        anyReply = true;
        const bool lost = findWins(&board) == 0 && winsAtOnce(board, side);
        takeBackMove(&board, nullptr);
        if (!lost) return false;
    }
    return anyReply;
}

TEST(Puzzles, LinesAreReadOrRefused) {
    const struct {
        const char* line;
        bool good;
        int32_t side = 0, moves = 0, pegCount = 0;
    } cases[] = {
        {"obkldajh 1 2", true, 1, 2, 8},
        {"obkldajh 2 5\r", true, 2, 5, 8},
        {"  obkldajh   1  3 ", true, 1, 3, 8},
        {"- 1 2", false},         // no moves
        {"obkldajq 1 2", false},  // a letter past p
        {"obkLdajh 1 2", false},  // upper case
        {"obkldajh 3 2", false},  // no such side
        {"obkldajh 1 1", false},  // fewer moves than a puzzle has
        {"obkldajh 1 6", false},  // more than the tiers hold
        {"obkldajh 1 -2", false},
        {"obkldajh 1", false},      // a field missing
        {"obkldajh 1 2 7", false},  // a field too many
        {"aaaaa 1 2", false},       // a fifth sphere on a peg
        {"aebfcgd 2 2", false},     // a line already complete
        {"; obkldajh 1 2", false},  // a comment
        {"", false},
    };
    for (const auto& c : cases) {
        Puzzle puzzle{};
        EXPECT_EQ(parses(c.line, &puzzle), c.good) << c.line;
        if (!c.good) continue;
        EXPECT_EQ(puzzle.side, c.side) << c.line;
        EXPECT_EQ(puzzle.moves, c.moves) << c.line;
        EXPECT_EQ(puzzle.pegCount, c.pegCount) << c.line;
    }
}

TEST(Puzzles, FileKeepsGoodLinesAroundDamagedOnes) {
    ScratchDir dir;
    const std::string path = dir.path("puzzles.txt");
    const std::string overlong(500, 'a');
    writeBytes(path, "; a comment\n\nobkldajh 1 2\r\nobkldajz 1 2\n" + overlong +
                         " 1 2\nfgkjibee 1 2\n\x01\xff garbage\nchdhpnkn 1 3");
    std::vector<Puzzle> puzzles;
    int32_t skipped = -1;
    ASSERT_EQ(readPuzzleFile(path.c_str(), &puzzles, &skipped), PuzzleFileStatus::read);
    ASSERT_EQ(puzzles.size(), 3u);
    char letters[kCellCount + 1];
    const char* expected[] = {"obkldajh", "fgkjibee", "chdhpnkn"};
    for (size_t i = 0; i < 3; ++i) {
        puzzleMoveLetters(puzzles[i], letters);
        EXPECT_STREQ(letters, expected[i]);
    }
    EXPECT_EQ(puzzles[2].moves, 3);  // the last line, without its line end
    EXPECT_EQ(skipped, 3);

    EXPECT_EQ(readPuzzleFile(dir.path("none.txt").c_str(), &puzzles, nullptr),
              PuzzleFileStatus::missing);
    EXPECT_TRUE(puzzles.empty());
    writeBytes(path, "; only comments\n\n");
    EXPECT_EQ(readPuzzleFile(path.c_str(), &puzzles, nullptr), PuzzleFileStatus::empty);
}

TEST(Puzzles, TiersFollowTheMovesToTheWin) {
    const std::vector<Puzzle> puzzles = samplePuzzles();
    ASSERT_EQ(puzzles.size(), 21u);
    const size_t sizes[kPuzzleTierCount] = {8, 6, 7};
    size_t total = 0;
    for (int32_t tier = 0; tier < kPuzzleTierCount; ++tier) {
        const std::vector<int32_t> indexes = puzzlesOfTier(puzzles, tier);
        EXPECT_EQ(indexes.size(), sizes[tier]) << tier;
        for (int32_t i : indexes) {
            const int32_t moves = puzzles[size_t(i)].moves;
            EXPECT_TRUE(tier == 2 ? moves == 4 || moves == 5 : moves == tier + 2) << i;
        }
        total += indexes.size();
    }
    EXPECT_EQ(total, puzzles.size());
}

TEST(Puzzles, PuzzleOfTheDayMovesOnOnceADay) {
    const struct {
        int32_t year, month, day;
        int32_t nextYear, nextMonth, nextDay;
    } days[] = {
        {2000, 1, 1, 2000, 1, 2},   {2000, 2, 28, 2000, 2, 29}, {2000, 2, 29, 2000, 3, 1},
        {2023, 2, 28, 2023, 3, 1},  {2023, 12, 31, 2024, 1, 1}, {2026, 6, 30, 2026, 7, 1},
        {1999, 12, 31, 2000, 1, 1}, {2100, 2, 28, 2100, 3, 1},
    };
    for (int32_t count : {1, 7, 150, 1000}) {
        for (const auto& d : days) {
            const int32_t today = puzzleOfTheDay(count, d.year, d.month, d.day);
            const int32_t tomorrow = puzzleOfTheDay(count, d.nextYear, d.nextMonth, d.nextDay);
            ASSERT_GE(today, 0);
            ASSERT_LT(today, count);
            EXPECT_EQ(tomorrow, (today + 1) % count) << d.year << "-" << d.month << "-" << d.day;
        }
    }
    EXPECT_EQ(puzzleOfTheDay(150, 2000, 1, 1), 0);
    EXPECT_EQ(puzzleOfTheDay(150, 2000, 5, 30), 150 % 150);  // 150 days later
    EXPECT_EQ(puzzleOfTheDay(0, 2026, 1, 1), -1);
    // The same all day: morning and evening of one local day.
    std::tm morning{};
    morning.tm_year = 126, morning.tm_mon = 4, morning.tm_mday = 9, morning.tm_hour = 0;
    morning.tm_min = 1, morning.tm_isdst = -1;
    std::tm evening = morning;
    evening.tm_hour = 23, evening.tm_min = 59;
    EXPECT_EQ(puzzleOfTheDayAt(150, std::mktime(&morning)),
              puzzleOfTheDayAt(150, std::mktime(&evening)));
    EXPECT_EQ(puzzleOfTheDayAt(150, std::mktime(&morning)), puzzleOfTheDay(150, 2026, 5, 9));
}

TEST(Puzzles, PositionsHaveTheSideToPlay) {
    for (const Puzzle& puzzle : samplePuzzles()) {
        BoardState board;
        ASSERT_TRUE(puzzlePosition(puzzle, &board));
        int32_t owner = 0;
        BoardCell cell{};
        ASSERT_TRUE(lastMove(&board, &cell, &owner));
        EXPECT_EQ(owner, 3 - puzzle.side);  // the other side dropped last
        EXPECT_EQ(board.moveCount, puzzle.pegCount);
    }
}

// In every 2-move puzzle each drop is judged as the board itself says: solved on a line, kept
// when every reply leaves a win at once, otherwise slipped.
TEST(Puzzles, DropsOfTwoMovePuzzlesAreJudgedAsTheBoardSays) {
    int32_t slipped = 0, kept = 0;
    for (const Puzzle& puzzle : samplePuzzles()) {
        if (puzzle.moves != 2) continue;
        BoardState board;
        ASSERT_TRUE(puzzlePosition(puzzle, &board));
        for (int32_t peg = 0; peg < kPegCount; ++peg) {
            if (!drop(&board, puzzle.side, peg)) continue;
            PuzzleDrop expected = PuzzleDrop::slipped;
            if (findWins(&board) != 0) {
                expected = PuzzleDrop::solved;
            } else if (everyReplyLosesAtOnce(board, puzzle.side)) {
                expected = PuzzleDrop::kept;
            }
            EXPECT_EQ(judgePuzzleDrop(&board, puzzle.side, 2), expected) << peg;
            // With no move to spare only the line itself counts.
            EXPECT_EQ(judgePuzzleDrop(&board, puzzle.side, 1),
                      expected == PuzzleDrop::solved ? expected : PuzzleDrop::slipped);
            slipped += expected == PuzzleDrop::slipped;
            kept += expected == PuzzleDrop::kept;
            takeBackMove(&board, nullptr);
        }
    }
    EXPECT_GT(slipped, 0);
    EXPECT_GT(kept, 0);
}

// Every puzzle played out: the hint keeps the win at each step, the defence is the same each
// time, no defence blocks the line for good, and the side wins on its last allowed move.
TEST(Puzzles, HintsAgainstTheDefenceWinInTheStatedMoves) {
    for (const Puzzle& puzzle : samplePuzzles()) {
        BoardState board;
        ASSERT_TRUE(puzzlePosition(puzzle, &board));
        bool solved = false;
        for (int32_t left = puzzle.moves; left >= 1 && !solved; --left) {
            const int32_t hint = puzzleHintPeg(&board, puzzle.side, left);
            ASSERT_GE(hint, 0) << left;
            ASSERT_TRUE(drop(&board, puzzle.side, hint));
            const PuzzleDrop verdict = judgePuzzleDrop(&board, puzzle.side, left);
            ASSERT_NE(verdict, PuzzleDrop::slipped) << left;
            solved = verdict == PuzzleDrop::solved;
            // Only a hint from the last move on may finish: the puzzle takes n moves.
            EXPECT_EQ(solved, left == 1) << left;
            if (solved) break;
            const int32_t reply = puzzleDefence(&board, puzzle.side, left);
            ASSERT_GE(reply, 0);
            EXPECT_EQ(puzzleDefence(&board, puzzle.side, left), reply);
            ASSERT_TRUE(drop(&board, 3 - puzzle.side, reply));
            ASSERT_EQ(findWins(&board), 0);
        }
        EXPECT_TRUE(solved);
    }
}

// In a 2-move puzzle every reply loses at once, so the defence is the lowest free peg; with more
// moves left, a reply that leaves an immediate win is never the longest defence.
TEST(Puzzles, DefenceHoldsOutLongestAndTiesGoLow) {
    for (const Puzzle& puzzle : samplePuzzles()) {
        BoardState board;
        ASSERT_TRUE(puzzlePosition(puzzle, &board));
        const int32_t hint = puzzleHintPeg(&board, puzzle.side, puzzle.moves);
        ASSERT_TRUE(drop(&board, puzzle.side, hint));
        const int32_t reply = puzzleDefence(&board, puzzle.side, puzzle.moves);
        if (puzzle.moves == 2) {
            int32_t lowest = 0;
            while (isPegFull(&board, lowest % kBoardSize, lowest / kBoardSize)) ++lowest;
            EXPECT_EQ(reply, lowest);
            continue;
        }
        ASSERT_TRUE(drop(&board, 3 - puzzle.side, reply));
        EXPECT_FALSE(winsAtOnce(board, puzzle.side));
    }
}

TEST(Puzzles, SolvedMarksSurviveADamagedFile) {
    const std::vector<Puzzle> puzzles = samplePuzzles();
    ScratchDir dir;
    const std::string path = dir.path("puzzles_solved.txt");
    std::vector<bool> solved;
    EXPECT_FALSE(readPuzzlesSolved(path.c_str(), puzzles, &solved, nullptr));  // none yet
    EXPECT_EQ(solved, std::vector<bool>(puzzles.size(), false));

    ASSERT_TRUE(appendPuzzleSolved(path.c_str(), puzzles[2], 3, 1));
    // Foreign bytes, then a line cut short while it was written.
    writeBytes(path, readBytes(path) + "nonsense line\nobkldajh 1 0 0\nfgkj");
    ASSERT_TRUE(appendPuzzleSolved(path.c_str(), puzzles[20], 0, 0));
    int32_t skipped = -1;
    ASSERT_TRUE(readPuzzlesSolved(path.c_str(), puzzles, &solved, &skipped));
    EXPECT_EQ(skipped, 2);
    std::vector<bool> expected(puzzles.size(), false);
    expected[2] = expected[20] = true;
    expected[3] = true;  // "obkldajh 1", written by hand, is the same puzzle
    EXPECT_EQ(solved, expected);

    const std::string text = readBytes(path);
    EXPECT_NE(text.find("cipekheamefbjp 1 3 1\n"), std::string::npos);
    EXPECT_NE(text.find("fgkj\nljgkplfipkm 2 0 0\n"), std::string::npos);
}

TEST(Puzzles, SolvedLinesComeBackAsTheyWentOut) {
    const struct {
        const char* line;
        bool good;
    } cases[] = {
        {"obkldajh 1 0 0\n", true},      {"a 2 9999 12\n", true},
        {"obkldajh 3 0 0\n", false},     {"obkldajh 1 0\n", false},
        {"obkldajh 1 0 0 0\n", false},   {"obkldajh 1 -1 0\n", false},
        {"obkldajh 1 10000 0\n", false}, {"OBK 1 0 0\n", false},
    };
    for (const auto& c : cases) {
        PuzzleSolved solved{};
        const size_t length = std::strlen(c.line);
        EXPECT_EQ(parsePuzzleSolved(c.line, length - 1, &solved), c.good) << c.line;
        if (!c.good) continue;
        char line[100];
        EXPECT_EQ(formatPuzzleSolved(solved, line, sizeof line), length);
        EXPECT_STREQ(line, c.line);
    }
}

}  // namespace
