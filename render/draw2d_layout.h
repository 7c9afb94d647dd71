// The arithmetic of 2D drawing, kept apart from OpenGL: where each tile's quad goes and which
// texture coordinates it uses, and the row flip that turns a frame-buffer read (bottom row
// first) into a picture (top row first).
#pragma once
#include <cstddef>
#include <cstdint>

// One tile's quad: corners (x0, y0) top left to (x1, y1) bottom right in 2D units, texture
// coordinates (s0, t0) to (s1, t1), t = 0 being the top row of the tile.
struct TileQuad {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
};

// Without clamping to the edge, coordinates stay half a texel inside the tile so that
// sampling never reaches the texture's border.
TileQuad tileQuad(float penX, float penY, int32_t tileWidth, int32_t tileHeight, bool edgeClamp);

// Reverses the order of height rows of rowBytes each; spareRow (rowBytes) is the scratch.
void flipRows(uint8_t* rows, size_t rowBytes, int32_t height, uint8_t* spareRow);
