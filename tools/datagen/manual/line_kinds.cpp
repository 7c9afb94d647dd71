/*
 * Sorts each winning line of the game's table into a kind by which of the three coordinates change
 * between its first two cells, and gives counts, cell lists and names by kind. Every call reaches
 * the table through lineTable, which calls buildLineTable before returning searchBoard()->lines.
 */
#include "tools/datagen/manual/line_kinds.h"

namespace {

constexpr const char* kKindNames[kLineKindCount] = {"row",  "column",  "peg",
                                                    "flat", "upright", "space"};

BoardCell cellAt(int32_t index) {
    // The index runs x fastest, then y, then level: with a kBoardSize of 4, index 27 gives x 3, y
    // 2, h 1.
    return {index % kBoardSize, index / kBoardSize % kBoardSize, index / (kBoardSize * kBoardSize)};
}

const WinLine* lineTable() {
    buildLineTable();
    return searchBoard()->lines;
}

}  // namespace

LineKind lineKindOf(const WinLine& line) {
    const BoardCell a = cellAt(line.first), b = cellAt(line.first + line.step);
    const bool alongX = a.x != b.x, alongY = a.y != b.y, upright = a.h != b.h;
    // The number of axes that change picks the kind: three is a space diagonal, two is a diagonal
    // that is upright only if the level changes, and one is a straight line.
    const int32_t moving = int32_t(alongX) + int32_t(alongY) + int32_t(upright);
    if (moving == 3) return LineKind::spaceDiagonal;
    if (moving == 2) return upright ? LineKind::uprightDiagonal : LineKind::flatDiagonal;
    if (upright) return LineKind::peg;
    return alongX ? LineKind::row : LineKind::column;
}

void countLineKinds(int32_t counts[kLineKindCount]) {
    for (int32_t k = 0; k < kLineKindCount; ++k) counts[k] = 0;
    const WinLine* lines = lineTable();
    for (int32_t i = 0; i < kLineCount; ++i) counts[int32_t(lineKindOf(lines[i]))]++;
}

int32_t linesOfKind(LineKind kind, BoardCell (*cells)[4], int32_t capacity) {
    const WinLine* lines = lineTable();
    int32_t found = 0;
    // The loop stops once capacity lines are written, so a short buffer gets the first lines of
    // that kind in the table's order.
    for (int32_t i = 0; i < kLineCount && found < capacity; ++i) {
        if (lineKindOf(lines[i]) != kind) continue;
        for (int32_t k = 0; k < 4; ++k)
            cells[found][k] = cellAt(lines[i].first + k * lines[i].step);
        ++found;
    }
    return found;
}

const char* lineKindName(LineKind kind) { return kKindNames[int32_t(kind)]; }
