/*
 * Arithmetic for 2D drawing: tileQuad places one tile and insets its texture coordinates, flipRows
 * reverses a frame-buffer read, and layoutSpaceFor and coverCrop fit a fixed space or a picture to
 * the window's shape. None touches OpenGL or shared state, so they can be called in any order.
 */
#include "render/draw2d_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TileQuad tileQuad(float penX, float penY, int32_t tileWidth, int32_t tileHeight, bool edgeClamp) {
    float insetS = edgeClamp ? 0.0f : 0.5f / float(tileWidth);
    float insetT = edgeClamp ? 0.0f : 0.5f / float(tileHeight);
    return TileQuad{penX,   penY,   penX + float(tileWidth), penY + float(tileHeight),
                    insetS, insetT, 1.0f - insetS,           1.0f - insetT};
}

void flipRows(uint8_t* rows, size_t rowBytes, int32_t height, uint8_t* spareRow) {
    // An odd height leaves its middle row in place; heights 0 and 1 swap nothing.
    for (int32_t k = 0; k < height / 2; k++) {
        uint8_t* top = rows + size_t(k) * rowBytes;
        uint8_t* bottom = rows + size_t(height - 1 - k) * rowBytes;
        std::memcpy(spareRow, top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, spareRow, rowBytes);
    }
}

LayoutSpace layoutSpaceFor(int32_t windowWidth, int32_t windowHeight, int32_t baseWidth,
                           int32_t baseHeight) {
    // A window without a size falls back to the base space unchanged.
    if (windowWidth <= 0 || windowHeight <= 0) return {uint16_t(baseWidth), uint16_t(baseHeight)};
    // Example: base 640 x 480 on a 1280 x 720 window gives scale min(2, 1.5) = 1.5, so the space
    // is 853 x 480.
    const double scale =
        std::min(double(windowWidth) / baseWidth, double(windowHeight) / baseHeight);
    return {uint16_t(std::lround(windowWidth / scale)),
            uint16_t(std::lround(windowHeight / scale))};
}

PictureCrop coverCrop(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth,
                      int32_t windowHeight) {
    const float pw = float(pictureWidth), ph = float(pictureHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {0.0f, 0.0f, pw, ph};
    const float windowAspect = float(windowWidth) / float(windowHeight);
    float width = pw, height = ph;
    // Example: an 800 x 600 picture in a 1280 x 720 window: aspect 1.78 beats 1.33, so height is
    // 450 and top (600 - 450) / 2 = 75.
    if (windowAspect > pw / ph) {
        height = pw / windowAspect;  // a wider window: rows off the top and bottom
    } else {
        width = ph * windowAspect;  // a narrower one: columns off the sides
    }
    return {(pw - width) / 2.0f, (ph - height) / 2.0f, width, height};
}
