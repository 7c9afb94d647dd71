// The kinds of the winning lines as the manual shows them, read from the game's own line
// table: along a row, along a column, up a peg, a flat diagonal across one level, an upright
// diagonal climbing along a row or a column, and a space diagonal from corner to corner.
#pragma once
#include <cstdint>

#include "rules/board.h"

enum class LineKind : int32_t { row, column, peg, flatDiagonal, uprightDiagonal, spaceDiagonal };
inline constexpr int32_t kLineKindCount = 6;

// The kind of one line of the table, from its first two cells.
LineKind lineKindOf(const WinLine& line);
// How many of the game's lines are of each kind, indexed by LineKind.
void countLineKinds(int32_t counts[kLineKindCount]);
// The lines of that kind, four cells each in the line's order, in the table's order, at most
// capacity of them; returns how many were written.
int32_t linesOfKind(LineKind kind, BoardCell (*cells)[4], int32_t capacity);
// The kind's name in the manual's sources and picture files: "row", "column", "peg", "flat",
// "upright", "space".
const char* lineKindName(LineKind kind);
