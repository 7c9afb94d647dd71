#include "tools/datagen/puzzles/puzzle_set.h"

#include <algorithm>
#include <set>
#include <utility>

#include "rules/master_search.h"
#include "tools/datagen/puzzles/puzzle_check.h"
#include "tools/engine/engine_protocol.h"

namespace {

// The pairings the plan cycles through: the classic levels against each other, where the
// weaker side's slips leave the stronger one forced wins several moves deep. Only the classic
// levels play: their moves never change, so neither does the set. The strongest level searches
// longest, so it plays only now and then.
constexpr int32_t kPairings[][2] = {{2, 2}, {2, 3}, {3, 2}, {2, 1}, {1, 2},
                                    {3, 1}, {1, 3}, {3, 3}, {4, 3}};
constexpr int32_t kPairingCount = int32_t(sizeof kPairings / sizeof kPairings[0]);
// Forced wins within five moves do not arise on a board this empty.
constexpr int32_t kFewestJudgedSpheres = 8;
constexpr int32_t kFewestRandomSpheres = 2;
constexpr int32_t kMostRandomSpheres = 6;

int32_t pegOf(const PegPosition& position) { return position.x + kBoardSize * position.y; }

bool dropOnPeg(BoardState* board, int32_t peg) {
    return dropSphere(board, playerToMove(*board), peg % kBoardSize, peg / kBoardSize, nullptr);
}

bool gameOver(const BoardState& board) { return findWins(&board) != 0 || isBoardFull(&board); }

Puzzle puzzleOf(const BoardState& board, int32_t game, const PuzzleVerdict& verdict) {
    Puzzle puzzle{};
    for (int32_t i = 0; i < board.moveCount; ++i) puzzle.pegs[i] = pegOf(board.history[i]);
    puzzle.pegCount = board.moveCount;
    puzzle.side = playerToMove(board);
    puzzle.ownMoves = verdict.ownMoves;
    puzzle.winningFirstMoves = verdict.winningFirstMoves;
    puzzle.game = game;
    return puzzle;
}

std::string canonicalForm(const Puzzle& puzzle) {
    BoardState board;
    if (!puzzleBoard(puzzle, &board)) return std::string();
    char form[kPuzzleFormCapacity];
    puzzleCanonicalForm(&board, puzzle.side, form);
    return form;
}

bool singleWinner(const Puzzle& puzzle) { return puzzle.winningFirstMoves == 1; }

}  // namespace

int32_t puzzleTier(int32_t ownMoves) {
    if (ownMoves < kPuzzleFewestMoves || ownMoves > kPuzzleMostMoves) return -1;
    return std::min(ownMoves - kPuzzleFewestMoves, kPuzzleTierCount - 1);
}

PuzzleGame plannedPuzzleGame(int32_t number) {
    const int32_t* levels = kPairings[number % kPairingCount];
    const uint32_t draw = mixedNumber(uint32_t(number) ^ 0x5EEDu);
    const int32_t spread = kMostRandomSpheres - kFewestRandomSpheres + 1;
    return {number, {levels[0], levels[1]}, kFewestRandomSpheres + int32_t(draw % spread)};
}

bool findPuzzlesInGame(const PuzzleGame& game, int32_t mostOwnMoves, std::vector<Puzzle>* found) {
    // Each game on its own: the classic levels draw from a generator set by the game's number.
    setGameRandomState(mixedNumber(uint32_t(game.number) + 1u));
    BoardState board;
    clearBoard(&board);
    while (board.moveCount < game.randomOpening && !gameOver(board))
        dropOnPeg(&board, seededRandomPeg(board, game.number));
    while (!gameOver(board)) {
        int32_t peg = -1;
        if (!chooseComputerPeg(&board, game.levels[playerToMove(board) - 1], &peg) ||
            !dropOnPeg(&board, peg))
            return false;
    }
    if (findWins(&board) == 0) return true;  // a full board: nobody had a win to find
    // Back from the winning sphere over the winner's turns, while the winner held a forced win
    // within reach: proving a win is cheap, ruling one out is not, and the winner's last
    // positions are where the deep wins lie.
    const int32_t winner = 3 - playerToMove(board);
    std::vector<Puzzle> chain;
    takeBackMove(&board, nullptr);
    while (board.moveCount >= kFewestJudgedSpheres) {
        // A block first is no puzzle, but the winner's forced win may go back further still.
        if (!mustBlock(&board, winner)) {
            const PuzzleVerdict verdict = judgePuzzle(&board, winner, mostOwnMoves);
            if (!verdict.forcedWin) break;
            if (verdict.ownMoves > 0) chain.push_back(puzzleOf(board, game.number, verdict));
        }
        if (!takeBackMove(&board, nullptr) || !takeBackMove(&board, nullptr)) break;
    }
    found->insert(found->end(), chain.rbegin(), chain.rend());
    return true;
}

std::vector<Puzzle> choosePuzzles(const std::vector<Puzzle>& candidates) {
    std::vector<size_t> ranked;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (puzzleTier(candidates[i].ownMoves) >= 0) ranked.push_back(i);
    std::stable_sort(ranked.begin(), ranked.end(), [&](size_t a, size_t b) {
        const Puzzle& pa = candidates[a];
        const Puzzle& pb = candidates[b];
        if (puzzleTier(pa.ownMoves) != puzzleTier(pb.ownMoves))
            return puzzleTier(pa.ownMoves) < puzzleTier(pb.ownMoves);
        return singleWinner(pa) && !singleWinner(pb);
    });

    std::set<std::string> forms;
    std::set<std::pair<int32_t, int32_t>> gameAndMoves;
    int32_t taken[kPuzzleTierCount] = {};
    std::vector<Puzzle> chosen;
    for (const size_t i : ranked) {
        const Puzzle& puzzle = candidates[i];
        const int32_t tier = puzzleTier(puzzle.ownMoves);
        if (taken[tier] >= kPuzzlesPerTier[tier]) continue;
        if (gameAndMoves.count({puzzle.game, puzzle.ownMoves})) continue;
        const std::string form = canonicalForm(puzzle);
        if (form.empty() || !forms.insert(form).second) continue;
        gameAndMoves.insert({puzzle.game, puzzle.ownMoves});
        ++taken[tier];
        chosen.push_back(puzzle);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Puzzle& a, const Puzzle& b) { return a.ownMoves < b.ownMoves; });
    return chosen;
}

int32_t mostMovesStillWanted(const std::vector<Puzzle>& candidates) {
    int32_t singles[kPuzzleTierCount] = {};
    for (const Puzzle& puzzle : choosePuzzles(candidates))
        if (singleWinner(puzzle)) ++singles[puzzleTier(puzzle.ownMoves)];
    for (int32_t moves = kPuzzleMostMoves; moves >= kPuzzleFewestMoves; --moves) {
        const int32_t tier = puzzleTier(moves);
        if (singles[tier] < kPuzzlesPerTier[tier]) return moves;
    }
    return 0;
}

bool puzzleBoard(const Puzzle& puzzle, BoardState* board) {
    if (!board || puzzle.pegCount < 0 || puzzle.pegCount > kCellCount ||
        (puzzle.side != 1 && puzzle.side != 2))
        return false;
    BoardState replay;
    clearBoard(&replay);
    int32_t player = puzzle.pegCount % 2 == 0 ? puzzle.side : 3 - puzzle.side;
    for (int32_t i = 0; i < puzzle.pegCount; ++i) {
        const int32_t peg = puzzle.pegs[i];
        if (peg < 0 || peg >= kPegCount || findWins(&replay) != 0 ||
            !dropSphere(&replay, player, peg % kBoardSize, peg / kBoardSize, nullptr))
            return false;
        player = 3 - player;
    }
    *board = replay;
    return true;
}

std::string puzzleLine(const Puzzle& puzzle) {
    std::string line;
    for (int32_t i = 0; i < puzzle.pegCount; ++i) line += char('a' + puzzle.pegs[i]);
    line += ' ';
    line += char('0' + puzzle.side);
    line += ' ';
    line += std::to_string(puzzle.ownMoves);
    return line;
}

std::string puzzleFileText(const std::vector<Puzzle>& puzzles) {
    std::string text =
        "; Orbalon's puzzles: positions where the side to play forces a win.\n"
        "; One puzzle a line: <moves> <side> <n>\n"
        ";   moves: the pegs in the order played from the empty board, a = peg 0 .. p = peg 15\n"
        ";          (peg x + 4*y); the first sphere is the side's when the number of moves is\n"
        ";          even, the other side's when it is odd\n"
        ";   side:  1 or 2, the side to play\n"
        ";   n:     2 to 5: the side wins with its n-th sphere from here whatever the defence,\n"
        ";          and cannot win sooner\n"
        "; In the order of the tiers: 2 moves, 3 moves, then 4 and 5 moves.\n";
    for (const Puzzle& puzzle : puzzles) text += puzzleLine(puzzle) + '\n';
    return text;
}
