// Keyboard play on the game screen as plain numbers: which peg an arrow key leads to, seen from
// where the player looks at the board. The screen feeds it its keys and the camera's turn.
#pragma once
#include <cstdint>

// The four arrow keys, as the viewer sees the board: away from the viewer, towards the viewer,
// to the left and to the right on the screen.
enum class BoardStep { away, towards, left, right };

// The peg next to peg (0..15) in the step's direction on a board turned by azimuth degrees (the
// camera's turn about the board's axis): the neighbour whose direction on the screen comes
// nearest the step's. peg itself at the board's edge; -1 for a peg out of range.
int32_t pegAfterStep(int32_t peg, BoardStep step, float azimuth);
