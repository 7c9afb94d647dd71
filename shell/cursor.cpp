// The pointer image and the background saved under it. The saved picture is a grab of the
// back buffer taken just before the pointer was drawn, at the same corner.
#include "shell/cursor.h"

#include <GL/gl.h>

#include "render/draw2d.h"
#include "render/texture.h"
#include "shell/input.h"
#include "shell/video.h"

namespace {

constexpr const char* cursorImageName = "cursor_1-4s.png";

struct CursorState {
    TextureHandle image = 0;
    int32_t x = 0, y = 0;  // the mouse position of this frame
    TextureHandle saved = 0;
    int32_t savedX = 0, savedY = 0;
};
CursorState cursor;

void releaseSaved() {
    releaseTiledImage(cursor.saved);
    cursor.saved = 0;
}

void windowProjection() { set2DProjection(uint16_t(screenWidth()), uint16_t(screenHeight())); }

void drawPointer(int32_t x0, int32_t y0, int32_t w, int32_t h) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, cursor.image);
    // Nearest texels keep the arrow's edges sharp; clamping keeps the far edge off the near one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    drawTileQuad({float(x0), float(y0), float(x0 + w), float(y0 + h), 0, 0, 1, 1});
}

}  // namespace

bool cursorLoad() {
    cursorFree();
    cursor.image = loadTexture(cursorImageName, {textureAlpha()});
    return cursor.image != 0;
}

void cursorFree() {
    releaseSaved();
    releaseTexture(cursor.image);
    cursor.image = 0;
}

void cursorUpdate() {
    uint32_t x = 0;
    uint32_t y = 0;
    mousePosition(&x, &y);
    cursor.x = int32_t(x);
    cursor.y = int32_t(y);
}

void cursorDraw() {
    uint16_t w = 0;
    uint16_t h = 0;
    if (!getTextureSize(cursor.image, &w, &h)) return;
    windowProjection();
    const int32_t x0 = cursor.x - cursorHotSpotX;
    const int32_t y0 = cursor.y - cursorHotSpotY;
    releaseSaved();
    cursor.saved = grabScreen(GL_BACK, x0, y0, w, h);
    cursor.savedX = x0;
    cursor.savedY = y0;
    drawPointer(x0, y0, w, h);
}

void cursorErase() {
    if (!cursor.saved) return;
    windowProjection();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTranslatef(float(cursor.savedX), float(cursor.savedY), 0.0f);
    drawTiledImage(cursor.saved);
    glLoadIdentity();
}
