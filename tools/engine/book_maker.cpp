#include "tools/engine/book_maker.h"

#include <map>
#include <string>
#include <utility>

#include "rules/master_book.h"
#include "rules/master_search.h"
#include "tools/engine/engine_protocol.h"

namespace {

// The classic levels the master meets, two games each (one a side) in turn.
constexpr int32_t kOpponentLevels[] = {4, 3};
constexpr int32_t kOpponentLevelCount = 2;

using Key = std::pair<uint64_t, uint64_t>;

struct Book {
    std::map<Key, int32_t> answers;  // the peg in the position's canonical image
    FILE* out;
    int32_t lines;
};

char letterOf(int32_t peg) { return static_cast<char>('a' + peg); }

std::string movesText(const BoardState& board) {
    if (board.moveCount == 0) return "-";
    std::string text;
    for (int32_t i = 0; i < board.moveCount; ++i)
        text += letterOf(board.history[i].x + kBoardSize * board.history[i].y);
    return text;
}

int32_t pegFromCanonical(int32_t canonicalPeg, int32_t symmetry) {
    for (int32_t peg = 0; peg < kPegCount; ++peg)
        if (symmetricPeg(peg, symmetry) == canonicalPeg) return peg;
    return -1;
}

// The master's peg: the book's when it has the position, else a deep search's, filed in it.
// Moves the master makes without searching (a win, a block, the last peg) are not filed.
bool masterPeg(const BoardState& board, const BookMaking& making, Book* book, int32_t* peg,
               FILE* progress) {
    const int32_t player = playerToMove(board);
    const BookPosition position = bookPosition(&board, player);
    const Key key{position.mine, position.theirs};
    const auto known = book->answers.find(key);
    if (known != book->answers.end()) {
        *peg = pegFromCanonical(known->second, position.symmetry);
        return *peg >= 0;
    }
    MasterLimits limits;
    limits.budgetMs = 0;
    limits.maxPositions = making.positions;
    limits.useBook = false;
    MasterStats stats{};
    masterClearMemory();
    if (!masterChoosePeg(&board, player, limits, nullptr, peg, &stats)) return false;
    if (stats.answeredAtOnce) return true;
    book->answers[key] = symmetricPeg(*peg, position.symmetry);
    // Written at once, so that a long run shows its lines as it goes.
    const std::string line = movesText(board) + ' ' + letterOf(*peg);
    std::fprintf(book->out, "%s\n", line.c_str());
    std::fflush(book->out);
    ++book->lines;
    if (progress)
        std::fprintf(progress, "%s (depth %d, score %d)\n", line.c_str(), stats.depth, stats.score);
    return true;
}

bool playBookGame(int32_t game, const BookMaking& making, Book* book, FILE* progress) {
    const int32_t masterPlayer = game % 2 + 1;
    const int32_t opponent = kOpponentLevels[game / 2 % kOpponentLevelCount];
    BoardState board{};
    while (board.moveCount < making.fewerThan && !isBoardFull(&board) &&
           (board.moveCount == 0 || findWins(&board) == 0)) {
        const int32_t player = playerToMove(board);
        int32_t peg = 0;
        const bool found = player == masterPlayer ? masterPeg(board, making, book, &peg, progress)
                                                  : chooseComputerPeg(&board, opponent, &peg);
        if (!found || !dropSphere(&board, player, peg & 3, peg >> 2, nullptr)) return false;
    }
    return true;
}

}  // namespace

bool makeMasterBook(const BookMaking& making, FILE* out, FILE* progress) {
    if (!out || making.games < 1 || making.positions < 1 || making.fewerThan < 1 ||
        making.fewerThan > kCellCount)
        return false;
    std::fprintf(out,
                 "; The master's opening book (rules/master_book.h): \"<moves> <peg>\", the pegs "
                 "played\n"
                 "; from the empty board (a = peg 0 .. p = peg 15) and the master's answer, "
                 "chosen by a\n"
                 "; search of %lld positions from clean tables. Made by\n"
                 ";   orbalon-engine book %d %u %lld %d > data/master_book.txt\n"
                 "; (games against levels 4 and 3, the game generator's seed, positions a move,\n"
                 "; the master's moves with fewer spheres down than this). Do not edit by hand.\n",
                 static_cast<long long>(making.positions), making.games, making.seed,
                 static_cast<long long>(making.positions), making.fewerThan);
    setGameRandomState(making.seed);
    Book book{{}, out, 0};
    for (int32_t game = 0; game < making.games; ++game) {
        if (!playBookGame(game, making, &book, progress)) return false;
        if (progress) std::fprintf(progress, "; game %d: %d lines\n", game + 1, book.lines);
    }
    return true;
}
