/*
 * Turns the built-in book text into a sorted table of positions and answers queries by binary
 * search. Each valid line is replayed from the empty board. The position is reduced to its
 * smallest image for the side to move, and the answer peg is carried into that image. A query
 * reduces the board the same way, finds the first matching entry and maps the stored peg back
 * through its own symmetry.
 */
#include "rules/master_book.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "rules/master_search.h"

namespace {

// One book position as its smallest image seen by the mover, with the answer peg in that image.
struct FiledAnswer {
    uint64_t mine;
    uint64_t theirs;
    int32_t peg;  // in the canonical image
};

// Compares the position only, not the peg, so stable_sort keeps file order among duplicates and
// lower_bound lands on the first line filed for a position.
bool operator<(const FiledAnswer& a, const FiledAnswer& b) {
    return a.mine != b.mine ? a.mine < b.mine : a.theirs < b.theirs;
}

int32_t pegOfLetter(char c) { return c >= 'a' && c <= 'p' ? c - 'a' : -1; }

// Keeps each cell's height bits and moves only its peg: cell 17 (height 1, peg 1) becomes 16 plus
// the image of peg 1.
uint64_t imageOfCells(uint64_t cells, int32_t symmetry) {
    uint64_t image = 0;
    for (; cells; cells &= cells - 1) {
        const int32_t cell = std::countr_zero(cells);
        image |= uint64_t{1} << ((cell & ~15) | symmetricPeg(cell & 15, symmetry));
    }
    return image;
}

// Cell bits are 16*h + 4*y + x, read from occupancy[x][y][h]; owners other than player and 3 -
// player go into neither set.
BookPosition canonicalOf(const BoardState& board, int32_t player) {
    uint64_t mine = 0, theirs = 0;
    for (int32_t cell = 0; cell < kCellCount; ++cell) {
        const int32_t owner = board.occupancy[cell & 3][(cell >> 2) & 3][cell >> 4];
        if (owner == player) mine |= uint64_t{1} << cell;
        if (owner == 3 - player) theirs |= uint64_t{1} << cell;
    }
    BookPosition best{mine, theirs, 0};
    // Symmetry 0 is the first candidate, and a later image replaces it only when strictly smaller,
    // so ties keep the lowest symmetry.
    for (int32_t s = 1; s < kBoardSymmetryCount; ++s) {
        const uint64_t m = imageOfCells(mine, s), t = imageOfCells(theirs, s);
        if (m < best.mine || (m == best.mine && t < best.theirs)) best = {m, t, s};
    }
    return best;
}

// Replays pegs from the empty board, player 1 first; false on a full peg or a move after a
// completed line.
bool replayPegs(const int32_t* pegs, int32_t count, BoardState* board) {
    clearBoard(board);
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && findWins(board) != 0) return false;
        if (!dropSphere(board, i % 2 + 1, pegs[i] & 3, pegs[i] >> 2, nullptr)) return false;
    }
    return true;
}

int32_t playerToMoveAfter(int32_t count) { return count % 2 + 1; }

FiledAnswer fileEntry(const BookEntry& entry) {
    BoardState board{};
    // The result is not checked here, because parseBookLine already replayed the same pegs.
    replayPegs(entry.pegs, entry.pegCount, &board);
    const BookPosition c = canonicalOf(board, playerToMoveAfter(entry.pegCount));
    return FiledAnswer{c.mine, c.theirs, symmetricPeg(entry.peg, c.symmetry)};
}

// The built-in book, sorted for look-ups; the first line of a position wins.
std::vector<FiledAnswer> readBook() {
    std::vector<FiledAnswer> book;
    const char* text = masterBookText();
    while (*text) {
        const char* end = std::strchr(text, '\n');
        const size_t length = end ? size_t(end - text) : std::strlen(text);
        BookEntry entry{};
        if (parseBookLine(text, length, &entry)) book.push_back(fileEntry(entry));
        // Steps past the newline as well, so a last line without one ends the loop at the
        // terminating zero.
        text += length + (end ? 1 : 0);
    }
    std::stable_sort(book.begin(), book.end());
    return book;
}

const std::vector<FiledAnswer>& builtInBook() {
    static const std::vector<FiledAnswer> book = readBook();
    return book;
}

}  // namespace

bool parseBookLine(const char* line, size_t length, BookEntry* entry) {
    if (!line || !entry) return false;
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length == 0 || line[0] == ';') return false;
    const char* space = static_cast<const char*>(std::memchr(line, ' ', length));
    // For "afk b" the space is at 3 and the length is 5, so 3 + 2 == 5: the answer is exactly one
    // letter after one space.
    if (!space || space == line || size_t(space - line) + 2 != length) return false;
    const size_t moves = size_t(space - line);
    BookEntry parsed{};
    // A lone "-" before the space stands for the empty board, which player 1 answers.
    const bool emptyBoard = moves == 1 && line[0] == '-';
    for (size_t i = 0; i < moves && !emptyBoard; ++i) {
        const int32_t peg = pegOfLetter(line[i]);
        // At most kCellCount - 1 moves are accepted, leaving at least one cell for the answer.
        if (peg < 0 || parsed.pegCount >= kCellCount - 1) return false;
        parsed.pegs[parsed.pegCount++] = peg;
    }
    parsed.peg = pegOfLetter(line[moves + 1]);
    BoardState board{};
    if (parsed.peg < 0 || !replayPegs(parsed.pegs, parsed.pegCount, &board)) return false;
    // The replay checks for a win only before each move, so the final position is checked here.
    if (parsed.pegCount > 0 && findWins(&board) != 0) return false;
    if (isPegFull(&board, parsed.peg & 3, parsed.peg >> 2)) return false;
    *entry = parsed;
    return true;
}

BookPosition bookPosition(const BoardState* board, int32_t player) {
    if (!board || (player != 1 && player != 2)) return BookPosition{0, 0, 0};
    return canonicalOf(*board, player);
}

int32_t masterBookSize() { return static_cast<int32_t>(builtInBook().size()); }

int32_t masterBookPeg(const BoardState* board, int32_t player) {
    if (!board || (player != 1 && player != 2)) return -1;
    const std::vector<FiledAnswer>& book = builtInBook();
    const BookPosition c = canonicalOf(*board, player);
    const FiledAnswer key{c.mine, c.theirs, 0};
    const auto found = std::lower_bound(book.begin(), book.end(), key);
    if (found == book.end() || found->mine != c.mine || found->theirs != c.theirs) return -1;
    // Undoes the query's symmetry: the board peg whose image is the filed peg is the answer here,
    // and -1 if that peg is full.
    for (int32_t peg = 0; peg < kPegCount; ++peg)
        if (symmetricPeg(peg, c.symmetry) == found->peg)
            return isPegFull(board, peg & 3, peg >> 2) ? -1 : peg;
    return -1;
}
