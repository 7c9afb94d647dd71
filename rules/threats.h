#pragma once
// The threat view's reading of a board: the empty cells that would complete a line of four for
// a player, and the lines through a cell that only one player has started. Pure functions of a
// BoardState for the board scene to show; the computer's search never uses them.
#include <cstdint>

#include "rules/board.h"

// What filling each cell would do: bit (player - 1) of players is set when a sphere of that
// player there completes a line. nextFree marks the cells a drop fills now (the lowest empty
// cell of each peg). Occupied cells hold 0 and false.
struct ThreatMap {
    uint8_t players[kCellCount];
    bool nextFree[kCellCount];
};
void findThreats(const BoardState* board, ThreatMap* out);

// A line through a cell that holds spheres of one player only: its end cells, its owner and
// how many spheres it holds (1 to 3; 4 would be a finished line).
struct OpenLine {
    BoardCell ends[2];
    int32_t owner;
    int32_t count;
};
// The lines through an on-board cell that hold spheres of one player and none of the other,
// at most kMaxLinesPerCell; returns how many were written. The cell itself is counted as
// empty, so a cell a sphere would land in gives the lines that sphere would join or block.
int32_t openLinesThrough(const BoardState* board, const BoardCell& cell,
                         OpenLine out[kMaxLinesPerCell]);
