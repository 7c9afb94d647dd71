// The manual's small pictures of the winning lines: the 4 x 4 board with its sixteen pegs
// seen from above and in front, turned a little so that no two kinds of line look alike, and
// the four cells of one line as shaded spheres joined by a stroke. Deterministic.
#pragma once
#include "rules/board.h"
#include "tools/datagen/common/image_file.h"

// The size the manual shows them at.
inline constexpr int kLinePictureWidth = 150;
inline constexpr int kLinePictureHeight = 160;

// A picture of width x height pixels (opaque, on the manual's figure colour).
RgbaImage sketchLine(const BoardCell cells[4], int width, int height);

// Of count lines, the one this view shows best: the longest on the picture, then the highest
// and nearest, so that pegs hide the least of it; the first of equals.
int32_t clearestLine(const BoardCell (*cells)[4], int32_t count);
