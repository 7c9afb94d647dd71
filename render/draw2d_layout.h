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

// A fixed layout space (the title's 640 x 480, the snow's 800 x 600) shown on a window of any
// shape: scaled by the same factor in both directions, as large as fits, so nothing is
// stretched; the window's extra length on its long side widens (or lengthens) the space.
struct LayoutSpace {
    uint16_t width, height;
};
LayoutSpace layoutSpaceFor(int32_t windowWidth, int32_t windowHeight, int32_t baseWidth,
                           int32_t baseHeight);

// The part of a picture that covers a window of another shape without distortion: the
// window's proportions, as large as the picture allows, centred. In picture pixels.
struct PictureCrop {
    float left, top, width, height;
};
PictureCrop coverCrop(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                      int32_t windowHeight);

// Reverses the order of height rows of rowBytes each; spareRow (rowBytes) is the scratch.
void flipRows(uint8_t* rows, size_t rowBytes, int32_t height, uint8_t* spareRow);
