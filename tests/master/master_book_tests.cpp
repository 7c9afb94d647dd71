// The master's opening book: its lines are read strictly, every built-in entry is a legal peg
// that the exact solver, as far as it reaches, does not prove lost, the master plays the book's
// peg in a position's every image and colours, and the book mends a move by which the master,
// searching within a move's positions, lost the same line again and again.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "rules/board.h"
#include "rules/exact_solver.h"
#include "rules/master_book.h"
#include "rules/master_search.h"
#include "tests/master/master_test_support.h"

namespace {

bool parses(const char* line, BookEntry* entry) {
    return parseBookLine(line, std::strlen(line), entry);
}

TEST(MasterBook, ReadsGoodLinesAndRefusesDamagedOnes) {
    BookEntry entry{};
    ASSERT_TRUE(parses("- a", &entry));
    EXPECT_EQ(entry.pegCount, 0);
    EXPECT_EQ(entry.peg, 0);
    ASSERT_TRUE(parses("afp k\r", &entry));
    EXPECT_EQ(entry.pegCount, 3);
    EXPECT_EQ(entry.pegs[1], 5);
    EXPECT_EQ(entry.peg, 10);
    const char* damaged[] = {
        "",           // blank
        "; a b",      // comment
        "a",          // no answer
        "a ",         // no answer after the space
        " a",         // no moves
        "ab cd",      // two answers
        "ab  c",      // two spaces
        "aq b",       // a letter beyond p
        "aB c",       // a capital
        "aaaaa b",    // a fifth sphere on a full peg
        "aaaa a",     // the answer on a full peg
        "abababa c",  // player 1 has filled peg a: the game is won
        "aebfcgd h",  // player 1 has completed the row a, b, c, d
        "-- a",       // not the empty board
    };
    for (const char* line : damaged) EXPECT_FALSE(parses(line, &entry)) << '"' << line << '"';
}

BoardState boardOf(const BookEntry& entry) {
    BoardState board{};
    for (int32_t i = 0; i < entry.pegCount; ++i)
        dropSphere(&board, i % 2 + 1, entry.pegs[i] & 3, entry.pegs[i] >> 2, nullptr);
    return board;
}

template <typename Visit>
void forBookEntries(Visit visit) {
    const char* text = masterBookText();
    int32_t lineNumber = 0;
    while (*text) {
        const char* end = std::strchr(text, '\n');
        const size_t length = end ? size_t(end - text) : std::strlen(text);
        ++lineNumber;
        const std::string line(text, length);
        if (!line.empty() && line[0] != ';') {
            BookEntry entry{};
            EXPECT_TRUE(parseBookLine(line.data(), line.size(), &entry))
                << "line " << lineNumber << ": " << line;
            visit(entry, line);
        }
        text += length + (end ? 1 : 0);
    }
}

TEST(MasterBook, EveryEntryIsALegalPegTheSolverDoesNotProveLost) {
    std::map<std::pair<uint64_t, uint64_t>, int32_t> filed;
    int32_t entries = 0;
    SolverLimits reach;
    reach.maxPositions = 4000;
    reach.horizonPlies = 12;
    solverClearMemory();
    forBookEntries([&](const BookEntry& entry, const std::string& line) {
        ++entries;
        BoardState board = boardOf(entry);
        const int32_t player = entry.pegCount % 2 + 1;
        const BookPosition position = bookPosition(&board, player);
        const int32_t canonicalPeg = symmetricPeg(entry.peg, position.symmetry);
        const auto [where, isNew] =
            filed.emplace(std::make_pair(position.mine, position.theirs), canonicalPeg);
        EXPECT_TRUE(isNew || where->second == canonicalPeg) << "another answer: " << line;
        EXPECT_EQ(winningPegs(board, 3 - player) & ~(1u << entry.peg), 0u)
            << "leaves a win to block: " << line;
        ASSERT_TRUE(dropSphere(&board, player, entry.peg & 3, entry.peg >> 2, nullptr)) << line;
        if (findWins(&board) != 0) return;
        SolvedPosition theirs{};
        ASSERT_TRUE(solvePosition(&board, 3 - player, reach, nullptr, &theirs, nullptr)) << line;
        EXPECT_NE(theirs.value, SolvedValue::win) << "proven lost: " << line;
    });
    EXPECT_EQ(entries, masterBookSize());
    EXPECT_GT(entries, 10);
}

// Whether the two pegs lead to the same position up to the square's symmetries.
bool sameMove(const BoardState& board, int32_t player, int32_t peg, int32_t other) {
    BoardState a = board, b = board;
    if (!dropSphere(&a, player, peg & 3, peg >> 2, nullptr)) return false;
    if (!dropSphere(&b, player, other & 3, other >> 2, nullptr)) return false;
    const BookPosition pa = bookPosition(&a, 3 - player), pb = bookPosition(&b, 3 - player);
    return pa.mine == pb.mine && pa.theirs == pb.theirs;
}

TEST(MasterBook, TheMasterPlaysTheBooksPegInEveryImageAndColours) {
    forBookEntries([&](const BookEntry& entry, const std::string& line) {
        const BoardState board = boardOf(entry);
        const int32_t player = entry.pegCount % 2 + 1;
        for (int32_t s = 0; s < kBoardSymmetryCount; ++s) {
            BoardState image{};
            ASSERT_TRUE(symmetricBoard(&board, s, &image));
            const int32_t expected = symmetricPeg(entry.peg, s);
            for (const bool exchanged : {false, true}) {
                const BoardState played = exchanged ? exchangeColours(image) : image;
                const int32_t side = exchanged ? 3 - player : player;
                int32_t peg = -1;
                MasterStats stats{};
                ASSERT_TRUE(masterChoosePeg(&played, side, MasterLimits{}, nullptr, &peg, &stats));
                EXPECT_TRUE(stats.fromBook) << line << " image " << s;
                // On a position that is its own image (the empty board) any image of the
                // book's peg is the same move.
                EXPECT_TRUE(sameMove(played, side, peg, expected))
                    << line << " image " << s << " exchanged " << exchanged << " peg " << peg;
            }
        }
    });
}

TEST(MasterBook, MendsTheMoveThatLostALineAgainstLevelFourAgainAndAgain) {
    // Beginning, the master searching 500 000 positions a move walked this line again and again
    // against level 4. Here its search sees the filling of the board won and plays f; a search
    // of 8 million positions sees that only d holds, and the book plays it.
    const char* line = "adpmggagpamann";
    BoardState board{};
    for (int32_t i = 0; line[i]; ++i)
        ASSERT_TRUE(
            dropSphere(&board, i % 2 + 1, (line[i] - 'a') & 3, (line[i] - 'a') >> 2, nullptr));
    MasterLimits asInAMatch;
    asInAMatch.budgetMs = 0;
    asInAMatch.maxPositions = 500000;
    asInAMatch.useBook = false;
    masterClearMemory();
    int32_t searched = -1, played = -1;
    MasterStats stats{};
    ASSERT_TRUE(masterChoosePeg(&board, 1, asInAMatch, nullptr, &searched, &stats));
    EXPECT_EQ(searched, 'f' - 'a') << "the master's own search";
    asInAMatch.useBook = true;
    ASSERT_TRUE(masterChoosePeg(&board, 1, asInAMatch, nullptr, &played, &stats));
    EXPECT_TRUE(stats.fromBook);
    EXPECT_EQ(played, 'd' - 'a');
}

TEST(MasterBook, IsNotConsultedWhereItHasNoEntryOrWhenSwitchedOff) {
    const BoardState late = randomGame(7, 30, 1);
    EXPECT_EQ(masterBookPeg(&late, sideToMove(late, 1)), -1);
    EXPECT_EQ(masterBookPeg(nullptr, 1), -1);
    const BoardState empty{};
    EXPECT_EQ(masterBookPeg(&empty, 0), -1);
    MasterLimits limits;
    limits.budgetMs = 0;
    limits.maxPositions = 2000;
    limits.useBook = false;
    int32_t peg = -1;
    MasterStats stats{};
    ASSERT_TRUE(masterChoosePeg(&empty, 1, limits, nullptr, &peg, &stats));
    EXPECT_FALSE(stats.fromBook);
    EXPECT_GT(stats.positions, 0);
}

}  // namespace
