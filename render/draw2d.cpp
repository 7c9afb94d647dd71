// Playing tiled images back as textured quads, and grabbing the frame buffer into them.
#include "render/draw2d.h"

#include <GL/gl.h>

#include <cstdlib>

#include "render/texture_table.h"

namespace {

// Set by setDrawWindowSize and 0 until then; grabScreen and drawBackgroundPicture read them, while
// projectLayoutSpace takes its sizes as parameters.
int32_t windowWidth = 0;
int32_t windowHeight = 0;

}  // namespace

void set2DProjection(uint16_t width, uint16_t height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Giving height as the bottom and 0 as the top makes y grow downwards, as window pixels do.
    glOrtho(0, width, height, 0, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

LayoutSpace projectLayoutSpace(int32_t windowWidth, int32_t windowHeight, int32_t baseWidth,
                               int32_t baseHeight) {
    const LayoutSpace space = layoutSpaceFor(windowWidth, windowHeight, baseWidth, baseHeight);
    set2DProjection(space.width, space.height);
    return space;
}

void drawTileQuad(const TileQuad& q) {
    // Vertices go top-left, bottom-left, bottom-right, top-right, each after its texture
    // coordinate, since glTexCoord sets the coordinate the next vertex takes.
    glBegin(GL_QUADS);
    glTexCoord2f(q.s0, q.t0);
    glVertex2f(q.x0, q.y0);
    glTexCoord2f(q.s0, q.t1);
    glVertex2f(q.x0, q.y1);
    glTexCoord2f(q.s1, q.t1);
    glVertex2f(q.x1, q.y1);
    glTexCoord2f(q.s1, q.t0);
    glVertex2f(q.x1, q.y0);
    glEnd();
}

void drawTiledImage(TextureHandle handle) {
    const TextureSlot* tile = textureSlotByHandle(handle);
    const bool edgeClamp = edgeClampAvailable();
    float x = 0.0f;
    float y = 0.0f;
    // Tiles follow their next indices left to right; a tile marked endOfRow sends the pen back to
    // x 0 and down by its own height. The step count ends the walk after textureSlotCount tiles
    // even if a chain leads back on itself.
    for (int32_t steps = 0; tile && steps < textureSlotCount; steps++) {
        glBindTexture(GL_TEXTURE_2D, tile->glName);
        drawTileQuad(tileQuad(x, y, tile->width, tile->height, edgeClamp));
        x += float(tile->width);
        if (tile->endOfRow) {
            x = 0.0f;
            y += float(tile->height);
        }
        tile = tile->next >= 0 ? textureSlotAt(tile->next) : nullptr;
    }
}

TextureHandle grabScreen(uint32_t readBuffer, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width < 1 || height < 1) return 0;
    glReadBuffer(readBuffer);
    const size_t rowBytes = size_t(width) * 3;
    // One spare row past the picture for the flip.
    auto* pixels = static_cast<uint8_t*>(std::malloc(rowBytes * (size_t(height) + 1)));
    if (!pixels) return 0;
    clearGLErrors();
    // Rows of width * 3 bytes need not be multiples of 4, so packing is byte-aligned; the row
    // length is reset to 0 right after the read so later reads are unaffected.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, width);
    // glReadPixels counts rows up from the bottom, so the top-down y becomes windowHeight - y -
    // height: a 600-high window, y 100 and height 50 read from row 450.
    glReadPixels(x, windowHeight - y - height, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (glGetError() != GL_NO_ERROR) {
        std::free(pixels);
        return 0;
    }
    flipRows(pixels, rowBytes, height, pixels + rowBytes * size_t(height));
    TextureHandle handle = uploadTiledImage(pixels, width, height, GL_RGB);
    std::free(pixels);
    return handle;
}

void drawBackgroundPicture(TextureHandle picture, float grey) {
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    int32_t width = 0;
    int32_t height = 0;
    getTiledImageSize(picture, &width, &height);
    const PictureCrop crop = coverCrop(width, height, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The crop rectangle becomes the projection, so only that part of the picture, in picture
    // pixels, fills the window; top below bottom keeps y downwards.
    glOrtho(crop.left, crop.left + crop.width, crop.top + crop.height, crop.top, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(grey, grey, grey, 1.0f);
    drawTiledImage(picture);
}

void setDrawWindowSize(int32_t width, int32_t height) {
    windowWidth = width;
    windowHeight = height;
}
