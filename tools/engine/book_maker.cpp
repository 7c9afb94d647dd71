#include "tools/engine/book_maker.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "rules/master_book.h"
#include "rules/master_search.h"
#include "tools/engine/engine_protocol.h"

namespace {

// The classic levels the master meets, two games each (one a side) in turn.
constexpr int32_t kOpponentLevels[] = {4, 3};
constexpr int32_t kOpponentLevelCount = 2;
// A deep search's score below this says the position is lost already (the filling of the board
// goes the other side's way, or worse): the mistake was made earlier.
constexpr int32_t kSeenLosing = -300;

using Key = std::pair<uint64_t, uint64_t>;

struct Book {
    std::map<Key, int32_t> answers;  // the peg in the position's canonical image
    FILE* out;
    FILE* progress;
    int32_t lines;
};

// A move the master searched in a game: the position and the peg it played.
struct SearchedMove {
    BoardState board;
    int32_t peg;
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

Key keyOf(const BookPosition& position) { return Key{position.mine, position.theirs}; }

// The book's peg for the position, or -1.
int32_t bookAnswer(const Book& book, const BoardState& board) {
    const BookPosition position = bookPosition(&board, playerToMove(board));
    const auto known = book.answers.find(keyOf(position));
    return known == book.answers.end() ? -1 : pegFromCanonical(known->second, position.symmetry);
}

void fileAnswer(Book* book, const BoardState& board, int32_t peg, const MasterStats& stats) {
    const BookPosition position = bookPosition(&board, playerToMove(board));
    book->answers[keyOf(position)] = symmetricPeg(peg, position.symmetry);
    // Written at once, so that a long run shows its lines as it goes.
    const std::string line = movesText(board) + ' ' + letterOf(peg);
    std::fprintf(book->out, "%s\n", line.c_str());
    std::fflush(book->out);
    ++book->lines;
    if (book->progress)
        std::fprintf(book->progress, "%s (depth %d, score %d)\n", line.c_str(), stats.depth,
                     stats.score);
}

MasterLimits positionLimit(int64_t positions) {
    MasterLimits limits;
    limits.budgetMs = 0;
    limits.maxPositions = positions;
    limits.useBook = false;  // the book being made, not the one built in
    return limits;
}

// The master's peg as in a match, the book made so far first; searched moves are kept.
bool masterPeg(const BoardState& board, const BookMaking& making, const Book& book, int32_t* peg,
               std::vector<SearchedMove>* searched) {
    *peg = bookAnswer(book, board);
    if (*peg >= 0) return true;
    MasterStats stats{};
    if (!masterChoosePeg(&board, playerToMove(board), positionLimit(making.playPositions), nullptr,
                         peg, &stats))
        return false;
    if (!stats.answeredAtOnce && board.moveCount < making.fewerThan)
        searched->push_back(SearchedMove{board, *peg});
    return true;
}

// Files the latest searched move that a deep search would have played otherwise, in a position
// it does not see going the other side's way; nothing when it agrees with every move.
bool mendLostGame(const std::vector<SearchedMove>& searched, const BookMaking& making, Book* book) {
    for (auto move = searched.rbegin(); move != searched.rend(); ++move) {
        masterClearMemory();
        int32_t peg = -1;
        MasterStats stats{};
        if (!masterChoosePeg(&move->board, playerToMove(move->board),
                             positionLimit(making.deepPositions), nullptr, &peg, &stats))
            return false;
        if (stats.score < kSeenLosing || peg == move->peg) continue;
        fileAnswer(book, move->board, peg, stats);
        return true;
    }
    return true;
}

bool playBookGame(int32_t game, const BookMaking& making, Book* book) {
    const int32_t masterPlayer = game % 2 + 1;
    const int32_t opponent = kOpponentLevels[game / 2 % kOpponentLevelCount];
    std::vector<SearchedMove> searched;
    BoardState board{};
    while (!isBoardFull(&board) && (board.moveCount == 0 || findWins(&board) == 0)) {
        const int32_t player = playerToMove(board);
        int32_t peg = 0;
        const bool found = player == masterPlayer ? masterPeg(board, making, *book, &peg, &searched)
                                                  : chooseComputerPeg(&board, opponent, &peg);
        if (!found || !dropSphere(&board, player, peg & 3, peg >> 2, nullptr)) return false;
    }
    const bool masterLost = findWins(&board) != 0 && playerToMove(board) == masterPlayer;
    return !masterLost || mendLostGame(searched, making, book);
}

}  // namespace

bool makeMasterBook(const BookMaking& making, FILE* out, FILE* progress) {
    if (!out || making.games < 1 || making.playPositions < 1 || making.deepPositions < 1 ||
        making.fewerThan < 1 || making.fewerThan > kCellCount)
        return false;
    std::fprintf(out,
                 "; The master's opening book (rules/master_book.h): \"<moves> <peg>\", the pegs "
                 "played\n"
                 "; from the empty board (a = peg 0 .. p = peg 15) and the master's answer: where "
                 "the master,\n"
                 "; searching %lld positions a move, lost a game, the latest of its moves that a "
                 "search of\n"
                 "; %lld positions would have played otherwise. Made by\n"
                 ";   orbalon-engine book %d %u %lld %lld %d > data/master_book.txt\n"
                 "; (games against levels 4 and 3, the game generator's seed, positions a move in "
                 "play and\n"
                 "; in the deep search, only positions with fewer spheres down than this). Do not "
                 "edit by hand.\n",
                 static_cast<long long>(making.playPositions),
                 static_cast<long long>(making.deepPositions), making.games, making.seed,
                 static_cast<long long>(making.playPositions),
                 static_cast<long long>(making.deepPositions), making.fewerThan);
    setGameRandomState(making.seed);
    Book book{{}, out, progress, 0};
    for (int32_t game = 0; game < making.games; ++game) {
        if (!playBookGame(game, making, &book)) return false;
        if (progress) std::fprintf(progress, "; game %d: %d lines\n", game + 1, book.lines);
    }
    return true;
}
