// The layer map: the board as its four layers, four small 4 x 4 grids side by side in the
// game screen's free bottom-right corner, bottom layer first, so that no stack hides another.
// Each cell shows the sphere there in its player's picture; the newest sphere, the threat
// view's cells and the hovered peg are marked as on the board. A cell under the pointer is its
// peg for the board scene, so a click there drops exactly as a click on the peg. Shown while the
// "layermap" preference is on; its pictures live from layerMapEnter to layerMapLeave.
#pragma once
#include <cstdint>

// Where the map lies in a width x height window, in pixels (origin top left): the top-left
// corner of the bottom layer's grid, the side of a cell and the space between two grids.
struct LayerMapLayout {
    int32_t left, top;
    int32_t cell, gap;
};
LayerMapLayout layerMapLayout(int32_t width, int32_t height);
// The map's bounds in that layout (the four grids and the space between them).
int32_t layerMapWidth(const LayerMapLayout& layout);
int32_t layerMapHeight(const LayerMapLayout& layout);
// The top-left corner of the cell showing peg (0..15) in layer (0 the bottom, 3 the top).
void layerMapCellCorner(const LayerMapLayout& layout, int32_t layer, int32_t peg, int32_t* x,
                        int32_t* y);
// The peg of the cell under a window position, in any layer, or -1 (also between the grids).
int32_t layerMapPegAt(const LayerMapLayout& layout, int32_t px, int32_t py);

// The preference, and the peg under the pointer in the game's own window while the map shows
// (-1 otherwise).
bool layerMapShown();
void layerMapToggle();
int32_t layerMapPegUnderPointer(int32_t px, int32_t py);

// The sphere pictures of the current skin, loaded for the map (false when one fails: the map
// then draws its cells without spheres); released by layerMapLeave.
bool layerMapEnter();
void layerMapLeave();
// Those pictures of player (1 or 2), also shown by the banner of a game for two; 0 for none.
uint32_t layerMapSpherePicture(int32_t player);
// Draws the map, while it is shown, from the board scene's board, newest sphere, threat ghosts
// and hovered peg, under the window's 2D projection.
void layerMapDraw();
