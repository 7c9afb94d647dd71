// The sizes a picture takes in OpenGL, as plain arithmetic: the target size of a loaded
// picture (scale, bound, power-of-two rounding) and the cutting of a tiled image into
// power-of-two tiles. No OpenGL here; the texture table applies these when it uploads.
#pragma once
#include <cstdint>

struct ImageLoadOptions;

// The power of two a side becomes within maxSize: the next one up, unless the side already
// equals maxSize or the next one up passes maxSize, then the next one down. 0 stays 0.
uint32_t powerOfTwoSide(uint32_t side, uint32_t maxSize);
// The size loadImage brings a width x height picture to under its options.
void imageTargetSize(uint32_t width, uint32_t height, const ImageLoadOptions& options,
                     uint32_t* targetWidth, uint32_t* targetHeight);

// One tile of a tiled image, in picture pixels.
struct TileRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    bool endOfRow;  // the last tile of its row
};

// Walks the tiles of an imageWidth x imageHeight picture row by row from the top, left to
// right: each row cut into falling powers of two no wider than maxSize; with a maximum of
// exactly 256, no tile wider than 8 times its height.
struct TileCursor {
    int32_t imageWidth;
    int32_t imageHeight;
    int32_t maxSize;
    int32_t x;
    int32_t y;
    int32_t tileWidth;
    int32_t tileHeight;
};
// False when there is nothing to cut (a side or maxSize below 1).
bool tileCursorStart(TileCursor* cursor, int32_t imageWidth, int32_t imageHeight, int32_t maxSize);
// The next tile; false after the last.
bool tileCursorNext(TileCursor* cursor, TileRect* tile);
