// The game's puzzles. Every puzzle shipped in the built Data/puzzles.txt is a well-formed line
// that replays to an undecided position where the side to play wins in exactly its n moves
// (a win the solver finds within 2n - 1 spheres and not within 2n - 3), without a threat to
// block first; the tiers come in order, well filled, and no position comes twice, turned,
// mirrored or with its colours exchanged. The generator's own pieces are checked on small
// hand-made positions: the judging of a puzzle, the canonical form, the choice and the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rules/exact_solver.h"
#include "rules/master_search.h"
#include "tests/support/scratch_dir.h"
#include "tools/datagen/puzzles/puzzle_check.h"
#include "tools/datagen/puzzles/puzzle_set.h"
#include "tools/engine/engine_protocol.h"

namespace {

const std::string kPuzzleFile = std::string(ORBALON_DATA_DIR) + "/" + kPuzzleFileName;

// Player 1 began. "bpckenih": player 1 holds pegs b, c (row y = 0) and e, i (column x = 0) on
// the ground, player 2 four scattered spheres; player 1 to play makes two threats at once with
// a (peg 0) and wins with its second sphere.
constexpr const char* kWinInTwo = "bpckenih";
// The same, but player 2's n, o, p leave m open: player 1 must block before anything else.
constexpr const char* kMustBlockFirst = "bpcoenih";
// Player 1's a, b, c on the ground: d wins at once.
constexpr const char* kWinAtOnce = "apbkcn";
// Eight scattered spheres, no forced win for anyone.
constexpr const char* kQuiet = "afkpdgjm";
// Met in the plan's games: player 1 wins in exactly 3 of its moves, player 1 in exactly 5.
constexpr const char* kWinInThree = "iencklpfkkfmfghgdggpillhdddnmemmiifcca";
constexpr const char* kWinInFive = "daofnmpheffnnopohedambbdbn";

// A puzzle record from a line's moves, side and n, without the generator's reader.
Puzzle puzzleFrom(const std::string& moves, int32_t side, int32_t ownMoves = 0,
                  int32_t winningFirstMoves = 0, int32_t game = 0) {
    Puzzle puzzle{};
    for (const char letter : moves) puzzle.pegs[puzzle.pegCount++] = letter - 'a';
    puzzle.side = side;
    puzzle.ownMoves = ownMoves;
    puzzle.winningFirstMoves = winningFirstMoves;
    puzzle.game = game;
    return puzzle;
}

BoardState boardOf(const std::string& moves, int32_t side) {
    BoardState board{};
    EXPECT_TRUE(puzzleBoard(puzzleFrom(moves, side), &board)) << moves;
    return board;
}

// A win the solver proves within plies spheres. The solver's table may also answer with a
// longer win it proved before, beyond the horizon asked: that one does not count.
bool solverWinsWithin(const BoardState& board, int32_t side, int32_t plies) {
    if (plies <= 0) return false;
    SolverLimits limits;
    limits.horizonPlies = plies;
    SolvedPosition result{};
    return solvePosition(&board, side, limits, nullptr, &result, nullptr) &&
           result.value == SolvedValue::win && result.plies <= plies;
}

struct ShippedLine {
    int32_t number;  // line of the file, from 1
    std::string moves;
    int32_t side;
    int32_t ownMoves;
};

// A tiny reader of the file's lines: "<moves> <side> <n>", letters a..p, side 1 or 2, n 2..5,
// single spaces, nothing else.
bool readPuzzleLine(const std::string& line, ShippedLine* read) {
    const size_t first = line.find(' ');
    if (first == std::string::npos || first == 0) return false;
    const std::string moves = line.substr(0, first);
    for (const char letter : moves)
        if (letter < 'a' || letter > 'p') return false;
    if (line.size() != first + 4 || line[first + 2] != ' ') return false;
    const char side = line[first + 1];
    const char n = line[first + 3];
    if ((side != '1' && side != '2') || n < '0' + kPuzzleFewestMoves || n > '0' + kPuzzleMostMoves)
        return false;
    read->moves = moves;
    read->side = side - '0';
    read->ownMoves = n - '0';
    return true;
}

std::vector<ShippedLine> shippedPuzzles() {
    const std::string text = readBytes(kPuzzleFile);
    EXPECT_FALSE(text.empty()) << kPuzzleFile;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    std::vector<ShippedLine> puzzles;
    std::istringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line[0] == ';') continue;
        ShippedLine read{number, "", 0, 0};
        EXPECT_TRUE(readPuzzleLine(line, &read)) << "line " << number << ": " << line;
        if (!read.moves.empty()) puzzles.push_back(read);
    }
    return puzzles;
}

TEST(ShippedPuzzles, EveryPuzzleIsAWinInExactlyItsMovesWithoutABlockFirst) {
    for (const ShippedLine& line : shippedPuzzles()) {
        SCOPED_TRACE("line " + std::to_string(line.number) + ": " + line.moves);
        BoardState board{};
        ASSERT_TRUE(puzzleBoard(puzzleFrom(line.moves, line.side), &board));
        EXPECT_EQ(findWins(&board), 0);
        EXPECT_FALSE(isBoardFull(&board));
        EXPECT_FALSE(mustBlock(&board, line.side));
        // Each puzzle from a cold table: what earlier searches left there cannot hide a
        // faster win.
        solverClearMemory();
        EXPECT_FALSE(solverWinsWithin(board, line.side, 2 * line.ownMoves - 3));
        EXPECT_TRUE(solverWinsWithin(board, line.side, 2 * line.ownMoves - 1));
    }
}

TEST(ShippedPuzzles, TheFileStartsWithItsHeaderAndHoldsWellFilledTiersInOrder) {
    EXPECT_EQ(readBytes(kPuzzleFile).rfind(";", 0), 0u);
    const std::vector<ShippedLine> puzzles = shippedPuzzles();
    EXPECT_GE(puzzles.size(), 150u);
    int32_t tiers[kPuzzleTierCount] = {};
    int32_t previousTier = 0;
    for (const ShippedLine& line : puzzles) {
        const int32_t tier = puzzleTier(line.ownMoves);
        ASSERT_GE(tier, 0);
        EXPECT_GE(tier, previousTier) << "line " << line.number << " comes after a later tier";
        previousTier = tier;
        ++tiers[tier];
    }
    for (int32_t tier = 0; tier < kPuzzleTierCount; ++tier)
        EXPECT_GE(tiers[tier], 40) << "tier " << tier;
}

TEST(ShippedPuzzles, NoPositionComesTwiceTurnedMirroredOrInTheOtherColours) {
    std::set<std::string> forms;
    for (const ShippedLine& line : shippedPuzzles()) {
        const BoardState board = boardOf(line.moves, line.side);
        char form[kPuzzleFormCapacity];
        puzzleCanonicalForm(&board, line.side, form);
        EXPECT_TRUE(forms.insert(form).second) << "line " << line.number << ": " << line.moves;
    }
}

struct JudgeCase {
    const char* moves;
    int32_t side;
    int32_t mostOwnMoves;  // the deepest win looked for
    int32_t fastest;       // own moves to the fastest forced win, 0 for none that close, -1 unasked
    bool mustBlock;
    int32_t puzzleMoves;  // the verdict: 0 for no puzzle
};

TEST(PuzzleJudge, OnlyAChosenWinOfTwoToFiveMovesWithinTheMovesAskedIsAPuzzle) {
    const JudgeCase cases[] = {
        {kWinInTwo, 1, 5, 2, false, 2},   {kMustBlockFirst, 1, 5, 0, true, 0},
        {kWinAtOnce, 1, 5, 1, false, 0},  {kQuiet, 1, 5, 0, false, 0},
        {"", 1, 5, 0, false, 0},          {kWinInTwo, 1, 1, 0, false, 0},
        {kWinInThree, 1, 5, 3, false, 3}, {kWinInThree, 1, 2, 0, false, 0},
        {kWinInFive, 1, 5, 5, false, 5},  {kWinInFive, 1, 4, 0, false, 0},
    };
    for (const JudgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.moves) + " within " + std::to_string(c.mostOwnMoves));
        const BoardState board = boardOf(c.moves, c.side);
        if (c.fastest >= 0) {
            EXPECT_EQ(fastestForcedWin(&board, c.side, c.mostOwnMoves), c.fastest);
        }
        EXPECT_EQ(mustBlock(&board, c.side), c.mustBlock);
        const PuzzleVerdict verdict = judgePuzzle(&board, c.side, c.mostOwnMoves);
        EXPECT_EQ(verdict.ownMoves, c.puzzleMoves);
        EXPECT_EQ(verdict.winningFirstMoves > 0, c.puzzleMoves > 0);
        EXPECT_EQ(verdict.forcedWin, c.fastest > 0);
    }
}

TEST(PuzzleJudge, AVerdictIsTheSameWhateverTheSolverSearchedBefore) {
    const char* const positions[] = {kWinInTwo, kWinInThree, kWinInFive, kQuiet};
    std::vector<PuzzleVerdict> cold;
    for (const char* moves : positions) {
        const BoardState board = boardOf(moves, 1);
        solverClearMemory();
        cold.push_back(judgePuzzle(&board, 1, kPuzzleMostMoves));
    }
    // Warm the table with the full solution of each position and of the next, then judge
    // again in the other order.
    for (int32_t i = int32_t(std::size(positions)) - 1; i >= 0; --i) {
        SCOPED_TRACE(positions[i]);
        const BoardState board = boardOf(positions[i], 1);
        SolvedPosition whole{};
        SolverLimits limits;
        limits.maxPositions = 200000;
        solvePosition(&board, 1, limits, nullptr, &whole, nullptr);
        const PuzzleVerdict warm = judgePuzzle(&board, 1, kPuzzleMostMoves);
        EXPECT_EQ(warm.ownMoves, cold[size_t(i)].ownMoves);
        EXPECT_EQ(warm.winningFirstMoves, cold[size_t(i)].winningFirstMoves);
        EXPECT_EQ(warm.forcedWin, cold[size_t(i)].forcedWin);
    }
}

TEST(PuzzleJudge, AWinInTwoIsNotAWinInExactlyOneOrThree) {
    const BoardState board = boardOf(kWinInTwo, 1);
    EXPECT_FALSE(forcesWinInExactly(&board, 1, 1));
    EXPECT_TRUE(forcesWinInExactly(&board, 1, 2));
    EXPECT_FALSE(forcesWinInExactly(&board, 1, 3));
    EXPECT_FALSE(forcesWinInExactly(&board, 2, 2));
    // Peg a makes both threats; no other sphere wins that fast.
    EXPECT_EQ(winningFirstMoves(&board, 1, 2), 1);
    EXPECT_EQ(winningFirstMoves(&board, 1, 1), 0);
}

TEST(PuzzleForm, TurnsMirrorsAndExchangedColoursShareOneFormAndAnotherPositionDoesNot) {
    const BoardState board = boardOf(kWinInTwo, 1);
    char form[kPuzzleFormCapacity];
    puzzleCanonicalForm(&board, 1, form);
    for (int32_t s = 0; s < kBoardSymmetryCount; ++s) {
        BoardState image;
        ASSERT_TRUE(symmetricBoard(&board, s, &image));
        char imageForm[kPuzzleFormCapacity];
        puzzleCanonicalForm(&image, 1, imageForm);
        EXPECT_STREQ(imageForm, form) << "symmetry " << s;
    }
    // The same moves with player 2 beginning: player 2 to play holds player 1's spheres.
    const BoardState exchanged = boardOf(kWinInTwo, 2);
    char exchangedForm[kPuzzleFormCapacity];
    puzzleCanonicalForm(&exchanged, 2, exchangedForm);
    EXPECT_STREQ(exchangedForm, form);
    // The other side to play on the very same spheres is another puzzle.
    char otherSide[kPuzzleFormCapacity];
    puzzleCanonicalForm(&board, 2, otherSide);
    EXPECT_STRNE(otherSide, form);
    const BoardState blocked = boardOf(kMustBlockFirst, 1);
    char blockedForm[kPuzzleFormCapacity];
    puzzleCanonicalForm(&blocked, 1, blockedForm);
    EXPECT_STRNE(blockedForm, form);
}

TEST(PuzzleChoice, SingleWinnersFirstOnePositionOnceOnePuzzleAGameAndMovesTiersInOrder) {
    // kWinInTwo's mirror image across the board's x axis: the same puzzle.
    std::string mirrored;
    for (const char letter : std::string(kWinInTwo)) {
        mirrored += char('a' + symmetricPeg(letter - 'a', 4));
    }
    const std::vector<Puzzle> candidates = {
        puzzleFrom("afkpdgjmb", 2, 3, 2, 0),  // several first moves: after the single winners
        puzzleFrom(kWinInTwo, 1, 2, 1, 1),
        puzzleFrom(mirrored, 1, 2, 1, 2),       // the same position again
        puzzleFrom("afkpdgjmbc", 1, 2, 1, 1),   // a second 2-move puzzle of game 1
        puzzleFrom("afkpdgjmbcd", 2, 4, 1, 1),  // game 1's 4-move puzzle
        puzzleFrom("afkpdgjmbcde", 1, 3, 1, 3),
        puzzleFrom("afkpdgjmbcdef", 2, 5, 1, 4),
        puzzleFrom("afkpdgjmbcdefg", 1, 6, 1, 5),  // beyond the tiers
    };
    std::vector<std::string> lines;
    for (const Puzzle& puzzle : choosePuzzles(candidates)) lines.push_back(puzzleLine(puzzle));
    const std::vector<std::string> expected = {std::string(kWinInTwo) + " 1 2", "afkpdgjmbcde 1 3",
                                               "afkpdgjmb 2 3", "afkpdgjmbcd 2 4",
                                               "afkpdgjmbcdef 2 5"};
    EXPECT_EQ(lines, expected);
}

struct ReplayCase {
    const char* moves;
    int32_t side;
    bool replays;
};

TEST(PuzzleLines, ALinesMovesReplayWithTheFirstSphereByParityAndBadOnesAreRefused) {
    const ReplayCase cases[] = {
        {"", 1, true},          {"a", 1, true},  // odd: player 2 began
        {"aaaa", 2, true},                       // a full peg
        {"aaaaa", 1, false},                     // a fifth sphere on one peg
        {"apbkcndo", 1, false},                  // a sphere after player 1's completed row
        {"ab", 0, false},       {"ab", 3, false},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.moves);
        BoardState board{};
        EXPECT_EQ(puzzleBoard(puzzleFrom(c.moves, c.side), &board), c.replays);
    }
    const BoardState odd = boardOf("a", 1);
    EXPECT_EQ(odd.occupancy[0][0][0], 2);
    const BoardState even = boardOf("ab", 2);
    EXPECT_EQ(even.occupancy[0][0][0], 2);
    EXPECT_EQ(even.occupancy[1][0][0], 1);
}

TEST(PuzzleLines, TheFileIsItsHeaderThenOneLineAPuzzle) {
    const std::vector<Puzzle> puzzles = {puzzleFrom(kWinInTwo, 1, 2, 1, 0),
                                         puzzleFrom("afkpdgjmb", 2, 4, 1, 0)};
    const std::string text = puzzleFileText(puzzles);
    const std::string tail = std::string(kWinInTwo) + " 1 2\nafkpdgjmb 2 4\n";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    std::istringstream lines(text.substr(0, text.size() - tail.size()));
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind(";", 0), 0u) << line;
}

std::vector<std::string> puzzleLinesOf(const std::vector<Puzzle>& puzzles) {
    std::vector<std::string> lines;
    for (const Puzzle& puzzle : puzzles)
        lines.push_back(puzzleLine(puzzle) + " " + std::to_string(puzzle.winningFirstMoves));
    return lines;
}

TEST(PuzzleGames, AGameOfThePlanFindsTheSamePuzzlesEachTimeWhateverTheMastersSettings) {
    // The master plays no part: however it is set, a game finds the same puzzles.
    const int64_t masterPositions[] = {0, 1, 50000};
    std::vector<std::string> first;
    for (const int64_t positions : masterPositions) {
        setEngineMasterPositions(positions);
        std::vector<Puzzle> found;
        ASSERT_TRUE(findPuzzlesInGame(plannedPuzzleGame(0), kPuzzleMostMoves, &found));
        ASSERT_FALSE(found.empty());
        if (first.empty()) first = puzzleLinesOf(found);
        EXPECT_EQ(puzzleLinesOf(found), first) << "master positions " << positions;
    }
    setEngineMasterPositions(0);
}

TEST(PuzzleGames, ThePlanPlaysOnlyTheClassicLevelsAndAShallowerSearchFindsTheShallowPuzzles) {
    for (int32_t number = 0; number < 64; ++number) {
        const PuzzleGame game = plannedPuzzleGame(number);
        for (const int32_t level : game.levels) {
            EXPECT_GE(level, 0) << "game " << number;
            EXPECT_LT(level, kMasterLevel) << "game " << number;
        }
    }
    std::vector<Puzzle> deep, shallow;
    ASSERT_TRUE(findPuzzlesInGame(plannedPuzzleGame(0), kPuzzleMostMoves, &deep));
    ASSERT_TRUE(findPuzzlesInGame(plannedPuzzleGame(0), 3, &shallow));
    std::vector<Puzzle> deepOnlyShallow;
    for (const Puzzle& puzzle : deep)
        if (puzzle.ownMoves <= 3) deepOnlyShallow.push_back(puzzle);
    EXPECT_EQ(puzzleLinesOf(shallow), puzzleLinesOf(deepOnlyShallow));
}

TEST(PuzzleGames, TheShippedSetFillsEveryTierAndEachShortTierIsStillWanted) {
    std::vector<Puzzle> shipped;
    for (const ShippedLine& line : shippedPuzzles())
        shipped.push_back(puzzleFrom(line.moves, line.side, line.ownMoves, 1, line.number));
    EXPECT_EQ(mostMovesStillWanted(shipped), 0);
    // Without one puzzle of a tier, the plan looks for that tier's deepest wins again.
    const int32_t dropped[] = {2, 3, 4, 5};
    const int32_t wanted[] = {2, 3, kPuzzleMostMoves, kPuzzleMostMoves};
    for (size_t i = 0; i < std::size(dropped); ++i) {
        std::vector<Puzzle> short_ = shipped;
        const auto gone = std::find_if(short_.begin(), short_.end(), [&](const Puzzle& puzzle) {
            return puzzle.ownMoves == dropped[i];
        });
        ASSERT_NE(gone, short_.end()) << "no shipped puzzle of " << dropped[i] << " moves";
        short_.erase(gone);
        EXPECT_EQ(mostMovesStillWanted(short_), wanted[i]) << "without a " << dropped[i];
    }
    EXPECT_EQ(mostMovesStillWanted({}), kPuzzleMostMoves);
}

}  // namespace
