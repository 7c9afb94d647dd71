/*
 * Builds, once, the mask of every four-cell line through the cube, and for each cell the indices
 * of the lines that pass through it.
 */
#include "rules/line_masks.h"

namespace {

bool isOnBoard(int32_t x, int32_t y, int32_t h) {
    return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize && h >= 0 && h < kBoardSize;
}

// x counts fastest, then y, then h: x 1, y 2, h 3 is cell 57, and buildLineMasks splits a cell
// back with & 3, >> 2 and >> 4.
int32_t cellAt(int32_t x, int32_t y, int32_t h) { return 16 * h + 4 * y + x; }

// A line starts at a cell when the step back leaves the board and three steps on stay on it.
LineMasks buildLineMasks() {
    LineMasks masks{};
    int32_t count = 0;
    for (const BoardDirection& d : kBoardDirections)
        for (int32_t cell = 0; cell < kCellCount; ++cell) {
            const int32_t x = cell & 3, y = (cell >> 2) & 3, h = cell >> 4;
            // Requiring the step back to leave the board keeps a line from being counted again
            // from its second cell.
            if (isOnBoard(x - d.dx, y - d.dy, h - d.dh)) continue;
            if (!isOnBoard(x + 3 * d.dx, y + 3 * d.dy, h + 3 * d.dh)) continue;
            uint64_t mask = 0;
            for (int32_t k = 0; k < 4; ++k)
                mask |= uint64_t{1} << cellAt(x + k * d.dx, y + k * d.dy, h + k * d.dh);
            masks.line[count++] = mask;
        }
    for (int32_t line = 0; line < kLineCount; ++line)
        for (uint64_t m = masks.line[line]; m; m &= m - 1) {
            const int32_t cell = __builtin_ctzll(m);
            masks.cellLines[cell][masks.cellLineCount[cell]++] = line;
        }
    return masks;
}

}  // namespace

const LineMasks& lineMasks() {
    // A function-local static is built on the first call and initialized only once, even when
    // threads race.
    static const LineMasks masks = buildLineMasks();
    return masks;
}
