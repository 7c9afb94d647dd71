#pragma once
// The 76 lines of four as cell sets (bit 16*h + 4*y + x), and the lines through each cell, for
// the searches that keep the board as two 64-bit sets of spheres. Built once, on first use,
// from the board's thirteen directions; the order is fixed: by direction, then by first cell.
#include <cstdint>

#include "rules/board.h"

struct LineMasks {
    uint64_t line[kLineCount];
    int32_t cellLineCount[kCellCount];
    int32_t cellLines[kCellCount][kMaxLinesPerCell];  // line indices, in increasing order
};

const LineMasks& lineMasks();
