#include "render/draw2d_layout.h"

#include <cstring>

TileQuad tileQuad(float penX, float penY, int32_t tileWidth, int32_t tileHeight, bool edgeClamp) {
    float insetS = edgeClamp ? 0.0f : 0.5f / float(tileWidth);
    float insetT = edgeClamp ? 0.0f : 0.5f / float(tileHeight);
    return TileQuad{penX,   penY,   penX + float(tileWidth), penY + float(tileHeight),
                    insetS, insetT, 1.0f - insetS,           1.0f - insetT};
}

void flipRows(uint8_t* rows, size_t rowBytes, int32_t height, uint8_t* spareRow) {
    for (int32_t k = 0; k < height / 2; k++) {
        uint8_t* top = rows + size_t(k) * rowBytes;
        uint8_t* bottom = rows + size_t(height - 1 - k) * rowBytes;
        std::memcpy(spareRow, top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, spareRow, rowBytes);
    }
}
