#include "render/texture_layout.h"

#include "render/texture.h"

namespace {

// The texture units of old cards sampled badly from very thin textures, so with the classic
// maximum of 256 tiles keep an aspect ratio of at most 8 to 1.
constexpr int32_t classicMaxSize = 256;
constexpr int32_t maxTileAspect = 8;

bool isPowerOfTwo(uint32_t value) { return (value & (value - 1)) == 0; }

uint32_t powerOfTwoAtOrBelow(uint32_t side) {
    uint32_t p = 1;
    while (p <= side / 2) p *= 2;
    return side == 0 ? 0 : p;
}

uint32_t powerOfTwoAtOrAbove(uint32_t side) {
    uint64_t p = 1;
    while (p < side) p *= 2;
    return p > 0x80000000u ? 0x80000000u : uint32_t(p);
}

// side * scale in float, truncated, kept within 0..maxSize even for odd scales (negative,
// NaN, huge). The product is rounded as a float before truncating: 10 * 0.7f gives 7.
uint32_t scaledSide(uint32_t side, float scale, uint32_t maxSize) {
    float scaled = float(side) * scale;
    if (!(scaled >= 1.0f)) return 0;
    if (scaled >= float(maxSize)) return maxSize;
    return uint32_t(scaled);
}

// The narrowest width of one row laid out from 256 down, halving only at the right edge.
int32_t narrowestRowWidth(int32_t imageWidth) {
    int32_t width = classicMaxSize;
    for (int32_t x = 0; x < imageWidth; x += width) {
        while (x + width > imageWidth) width /= 2;
    }
    return width;
}

int32_t startTileHeight(int32_t imageWidth, int32_t imageHeight, int32_t maxSize) {
    if (maxSize != classicMaxSize) return maxSize;
    int32_t firstHeight = classicMaxSize;
    while (firstHeight > imageHeight) firstHeight /= 2;
    int32_t narrowest = narrowestRowWidth(imageWidth);
    if (firstHeight > maxTileAspect * narrowest) return maxTileAspect * narrowest;
    return classicMaxSize;
}

}  // namespace

uint32_t powerOfTwoSide(uint32_t side, uint32_t maxSize) {
    if (isPowerOfTwo(side) && side <= maxSize) return side;
    if (side == maxSize) return powerOfTwoAtOrBelow(side);
    uint32_t up = powerOfTwoAtOrAbove(side);
    return up > maxSize ? powerOfTwoAtOrBelow(side) : up;
}

void imageTargetSize(uint32_t width, uint32_t height, const ImageLoadOptions& options,
                     uint32_t* targetWidth, uint32_t* targetHeight) {
    uint32_t w = scaledSide(width, options.scale, options.maxSize);
    uint32_t h = scaledSide(height, options.scale, options.maxSize);
    if (options.powerOfTwo) {
        w = powerOfTwoSide(w, options.maxSize);
        h = powerOfTwoSide(h, options.maxSize);
    }
    *targetWidth = w;
    *targetHeight = h;
}

bool tileCursorStart(TileCursor* cursor, int32_t imageWidth, int32_t imageHeight, int32_t maxSize) {
    if (imageWidth < 1 || imageHeight < 1 || maxSize < 1) return false;
    cursor->imageWidth = imageWidth;
    cursor->imageHeight = imageHeight;
    cursor->maxSize = maxSize;
    cursor->x = 0;
    cursor->y = 0;
    cursor->tileWidth = maxSize;
    cursor->tileHeight = startTileHeight(imageWidth, imageHeight, maxSize);
    return true;
}

bool tileCursorNext(TileCursor* cursor, TileRect* tile) {
    if (cursor->y >= cursor->imageHeight) return false;
    if (cursor->x == 0) {
        // A new row: the tile height only ever shrinks, to fit what is left of the picture.
        while (cursor->y + cursor->tileHeight > cursor->imageHeight) cursor->tileHeight /= 2;
        cursor->tileWidth = cursor->maxSize;
    }
    while (cursor->x + cursor->tileWidth > cursor->imageWidth) cursor->tileWidth /= 2;
    if (cursor->maxSize == classicMaxSize) {
        while (cursor->tileWidth > maxTileAspect * cursor->tileHeight) cursor->tileWidth /= 2;
    }
    tile->x = cursor->x;
    tile->y = cursor->y;
    tile->width = cursor->tileWidth;
    tile->height = cursor->tileHeight;
    cursor->x += cursor->tileWidth;
    tile->endOfRow = cursor->x >= cursor->imageWidth;
    if (tile->endOfRow) {
        cursor->x = 0;
        cursor->y += cursor->tileHeight;
    }
    return true;
}
