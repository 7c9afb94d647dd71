// The layer map's place in the window and its cells as plain numbers; layer_map_draw.cpp draws
// it. The grids go along the bottom, right of the board, which the board fit keeps clear of
// them and of the in-game menu at every turn and tilt.
#include "game/layer_map.h"

#include "rules/board.h"
#include "shell/settings.h"
#include "shell/video.h"

namespace {

// A cell is this part of the window's height, and the grids stand one cell apart and one cell
// from the window's right and bottom edges.
constexpr int32_t kCellsPerHeight = 48;
constexpr int32_t kGridCells = kBoardSize;
constexpr int32_t kLayers = kBoardSize;

}  // namespace

LayerMapLayout layerMapLayout(int32_t width, int32_t height) {
    LayerMapLayout layout{};
    layout.cell = height / kCellsPerHeight > 4 ? height / kCellsPerHeight : 4;
    layout.gap = layout.cell;
    layout.left = width - layout.cell - layerMapWidth(layout);
    layout.top = height - layout.cell - layerMapHeight(layout);
    return layout;
}

int32_t layerMapWidth(const LayerMapLayout& layout) {
    return kLayers * kGridCells * layout.cell + (kLayers - 1) * layout.gap;
}

int32_t layerMapHeight(const LayerMapLayout& layout) { return kGridCells * layout.cell; }

void layerMapCellCorner(const LayerMapLayout& layout, int32_t layer, int32_t peg, int32_t* x,
                        int32_t* y) {
    const int32_t gridLeft = layout.left + layer * (kGridCells * layout.cell + layout.gap);
    *x = gridLeft + (peg % kGridCells) * layout.cell;
    *y = layout.top + (peg / kGridCells) * layout.cell;
}

int32_t layerMapPegAt(const LayerMapLayout& layout, int32_t px, int32_t py) {
    if (layout.cell <= 0 || px < layout.left || py < layout.top) return -1;
    const int32_t gridStep = kGridCells * layout.cell + layout.gap;
    const int32_t layer = (px - layout.left) / gridStep;
    const int32_t inGridX = (px - layout.left) % gridStep;
    const int32_t row = (py - layout.top) / layout.cell;
    if (layer >= kLayers || inGridX >= kGridCells * layout.cell || row >= kGridCells) return -1;
    return inGridX / layout.cell + kGridCells * row;
}

bool layerMapShown() { return appSettings.layermap != 0; }
void layerMapToggle() { appSettings.layermap = !appSettings.layermap; }

int32_t layerMapPegUnderPointer(int32_t px, int32_t py) {
    if (!layerMapShown()) return -1;
    return layerMapPegAt(layerMapLayout(screenWidth(), screenHeight()), px, py);
}
