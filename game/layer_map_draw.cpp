// Draws the layer map with OpenGL under the window's 2D projection: a dark panel per layer, the
// hovered peg's cells lit, each sphere in its player's picture, the threat view's ghosts faint
// and a ring round the newest sphere.
#include <GL/gl.h>

#include "game/board_scene.h"
#include "game/layer_map.h"
#include "render/draw2d.h"
#include "render/texture.h"
#include "shell/video.h"

namespace {

// The panels, hover light, grid lines and threat ghosts are drawn with these alphas under the
// blend that layerMapDraw sets; the ring is opaque RGBA.
constexpr float kPanelAlpha = 0.45f;
constexpr float kHoverAlpha = 0.35f;
constexpr float kGridLineAlpha = 0.25f;
constexpr float kGhostAlpha = 0.45f;
constexpr float kNewestRing[4] = {1.0f, 0.85f, 0.2f, 1.0f};

// One texture per player, indexed by player - 1; a 0 handle means no picture, which drawSphere
// skips and layerMapSpherePicture returns.
struct MapPictures {
    TextureHandle spheres[2] = {0, 0};
} pictures;

// A rectangle's corners as one primitive: GL_QUADS fills it, GL_LINE_LOOP outlines it.
void drawRect(GLenum mode, float x, float y, float w, float h) {
    glBegin(mode);
    glVertex2f(x, y);
    glVertex2f(x + w, y);
    glVertex2f(x + w, y + h);
    glVertex2f(x, y + h);
    glEnd();
}
void fillRect(float x, float y, float w, float h) { drawRect(GL_QUADS, x, y, w, h); }
void outlineRect(float x, float y, float w, float h) { drawRect(GL_LINE_LOOP, x, y, w, h); }

// A sphere picture filling the cell but for a one-pixel rim, at alpha.
void drawSphere(int32_t player, int32_t x, int32_t y, int32_t cell, float alpha) {
    // Callers pass only 1 or 2: an owner already checked, or the loop over both players.
    const TextureHandle picture = pictures.spheres[player - 1];
    if (!picture) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture);
    glColor4f(1, 1, 1, alpha);
    // For a 10-pixel cell at x = 100, the picture spans 101 to 109, a side of 8.
    const float x0 = float(x + 1), y0 = float(y + 1), side = float(cell - 2);
    drawTileQuad({x0, y0, x0 + side, y0 + side, 0, 0, 1, 1});
    glDisable(GL_TEXTURE_2D);
}

// Numbers the newest sphere as 16 * layer + peg, with peg = x + 4 * y, matching drawCell's
// numbering; for example h 2, y 1, x 3 gives 39, layer 2 peg 7. When there is no move it returns
// -1, which no cell matches.
int32_t newestCell() {
    BoardCell cell{};
    if (!lastMove(&sceneBoard(), &cell, nullptr)) return -1;
    return 16 * cell.h + 4 * cell.y + cell.x;
}

void drawPanels(const LayerMapLayout& layout) {
    glColor4f(0, 0, 0, kPanelAlpha);
    for (int32_t layer = 0; layer < kBoardSize; layer++) {
        int32_t x, y;
        layerMapCellCorner(layout, layer, 0, &x, &y);
        const float side = float(kBoardSize * layout.cell);
        // Peg 0's corner is the grid's top-left, so each panel reaches one pixel beyond its grid
        // on every side.
        fillRect(float(x) - 1, float(y) - 1, side + 2, side + 2);
    }
}

void drawCell(const LayerMapLayout& layout, int32_t layer, int32_t peg, int32_t newest) {
    int32_t x, y;
    layerMapCellCorner(layout, layer, peg, &x, &y);
    const float fx = float(x), fy = float(y), side = float(layout.cell);
    // The comparison ignores the layer, so the hovered peg's whole column lights up in all four
    // grids.
    if (peg == hoveredPeg()) {
        glColor4f(1, 1, 1, kHoverAlpha);
        fillRect(fx, fy, side, side);
    }
    glColor4f(1, 1, 1, kGridLineAlpha);
    // The half-pixel inset puts one-pixel lines on pixel centres, inside the cell.
    outlineRect(fx + 0.5f, fy + 0.5f, side - 1, side - 1);
    const int32_t cell = 16 * layer + peg;
    // occupancy is indexed by x, y and layer, with x = peg % 4 and y = peg / 4.
    const int32_t owner = sceneBoard().occupancy[peg % 4][peg / 4][layer];
    if (owner == 1 || owner == 2) drawSphere(owner, x, y, layout.cell, 1.0f);
    // Ghosts go only on empty cells; where both players threaten, both are drawn on top of each
    // other.
    for (int32_t player = 1; player <= 2; player++)
        if (owner == 0 && sceneThreatGhost(cell, player))
            drawSphere(player, x, y, layout.cell, kGhostAlpha);
    if (cell == newest) {
        glColor4fv(kNewestRing);
        glLineWidth(2.0f);
        outlineRect(fx + 1, fy + 1, side - 2, side - 2);
        glLineWidth(1.0f);
    }
}

}  // namespace

bool layerMapEnter() {
    // Releases the previous pictures first, so entering twice holds no old textures; a player
    // without a picture file keeps 0.
    layerMapLeave();
    for (int32_t player = 1; player <= 2; player++) {
        const char* file = sceneSpherePicture(player);
        pictures.spheres[player - 1] = file ? loadTexture(file, {textureAlpha()}) : 0;
    }
    return pictures.spheres[0] && pictures.spheres[1];
}

void layerMapLeave() {
    for (TextureHandle& picture : pictures.spheres) {
        releaseTexture(picture);
        picture = 0;
    }
}

uint32_t layerMapSpherePicture(int32_t player) {
    return player == 1 || player == 2 ? pictures.spheres[player - 1] : 0;
}

void layerMapDraw() {
    if (!layerMapShown() || !sceneBoardObject()) return;
    const LayerMapLayout layout = layerMapLayout(screenWidth(), screenHeight());
    // The saved state covers every enable, colour, blend, line-width and texture change below,
    // which glPopAttrib restores for the 3D scene.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT |
                 GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The panels come first so that the cells, spheres and rings are drawn over them.
    drawPanels(layout);
    const int32_t newest = newestCell();
    for (int32_t layer = 0; layer < kBoardSize; layer++)
        for (int32_t peg = 0; peg < kPegCount; peg++) drawCell(layout, layer, peg, newest);
    glPopAttrib();
}
