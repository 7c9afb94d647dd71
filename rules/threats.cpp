// The 76 lines are made once, at compile time, from the 13 directions: a line starts at each
// cell whose step back leaves the board and whose three steps forward stay on it.
#include "rules/threats.h"

namespace {

// The four cells of one line, from its start cell forward along its direction.
struct LineCells {
    BoardCell cells[4];
};

constexpr bool inVolume(const BoardCell& c) {
    return c.x >= 0 && c.x < kBoardSize && c.y >= 0 && c.y < kBoardSize && c.h >= 0 &&
           c.h < kBoardSize;
}

// The cell k steps from c along d; makeLines also passes k = -1 to look one step back.
constexpr BoardCell step(const BoardCell& c, const BoardDirection& d, int32_t k) {
    return BoardCell{c.x + k * d.dx, c.y + k * d.dy, c.h + k * d.dh};
}

struct LineTable {
    LineCells lines[kLineCount];
    int32_t count;
};

constexpr LineTable makeLines() {
    LineTable table{};
    for (const BoardDirection& d : kBoardDirections)
        for (int32_t cell = 0; cell < kCellCount; ++cell) {
            // Decodes the cell number as cellIndex below encodes it: cell 37 gives x 1, y 1, h 2,
            // and 16 * 2 + 4 * 1 + 1 is 37 again.
            const BoardCell start{cell % 4, (cell / 4) % 4, cell / 16};
            if (inVolume(step(start, d, -1)) || !inVolume(step(start, d, 3))) continue;
            for (int32_t k = 0; k < 4; ++k) table.lines[table.count].cells[k] = step(start, d, k);
            ++table.count;
        }
    return table;
}

constexpr LineTable kLines = makeLines();
static_assert(kLines.count == kLineCount);

int32_t cellIndex(const BoardCell& c) { return 16 * c.h + 4 * c.y + c.x; }

int32_t owner(const BoardState* board, const BoardCell& c) {
    return board->occupancy[c.x][c.y][c.h];
}

bool sameCell(const BoardCell& a, const BoardCell& b) {
    return a.x == b.x && a.y == b.y && a.h == b.h;
}

// Spheres of each player on a line, leaving out one cell (none when skip is off the board).
void countLine(const BoardState* board, const LineCells& line, const BoardCell& skip,
               int32_t counts[3]) {
    // counts[0] takes the empty cells, and counts[1] and counts[2] each player's spheres, so every
    // occupancy value must be 0, 1 or 2.
    counts[0] = counts[1] = counts[2] = 0;
    for (const BoardCell& c : line.cells)
        if (!sameCell(c, skip)) ++counts[owner(board, c)];
}

}  // namespace

void findThreats(const BoardState* board, ThreatMap* out) {
    *out = ThreatMap{};
    // Off the board, so sameCell matches no line cell and all four cells are counted.
    const BoardCell none{-1, -1, -1};
    for (const LineCells& line : kLines.lines) {
        int32_t counts[3];
        countLine(board, line, none, counts);
        // Only a line with exactly one empty cell can be completed by one drop; with three spheres
        // of a player, e.g. counts {1, 3, 0}, that cell gets the player's bit, and a cell on
        // several such lines may carry both bits.
        if (counts[0] != 1) continue;
        for (int32_t player = 1; player <= 2; ++player) {
            if (counts[player] != 3) continue;
            for (const BoardCell& c : line.cells)
                if (owner(board, c) == 0) out->players[cellIndex(c)] |= uint8_t(1 << (player - 1));
        }
    }
    for (int32_t x = 0; x < kBoardSize; ++x)
        for (int32_t y = 0; y < kBoardSize; ++y) {
            const int32_t h = topHeight(board, x, y);
            if (h < kBoardSize) out->nextFree[cellIndex(BoardCell{x, y, h})] = true;
        }
}

int32_t openLinesThrough(const BoardState* board, const BoardCell& cell,
                         OpenLine out[kMaxLinesPerCell]) {
    if (!inVolume(cell)) return 0;
    int32_t found = 0;
    for (const LineCells& line : kLines.lines) {
        bool through = false;
        for (const BoardCell& c : line.cells) through = through || sameCell(c, cell);
        if (!through) continue;
        int32_t counts[3];
        countLine(board, line, cell, counts);
        // The owner is 1 when player 1 has any sphere here, else 2; empty or mixed lines are
        // skipped, so counts {1, 0, 2} gives owner 2 with count 2.
        const int32_t player = counts[1] > 0 ? 1 : 2;
        if (counts[1] + counts[2] == 0 || counts[3 - player] > 0) continue;
        // Further lines are dropped, never written.
        if (found == kMaxLinesPerCell) break;
        out[found++] = OpenLine{{line.cells[0], line.cells[3]}, player, counts[player]};
    }
    return found;
}
