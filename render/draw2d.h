// Pictures in 2D: tiled images drawn pixel for pixel under set2DProjection, and rectangles of
// the frame buffer grabbed into new tiled images (the frozen background of requests, what lies
// under the cursor). The thread owning the OpenGL context only.
#pragma once
#include <cstdint>
#include "render/draw2d_layout.h"
#include "render/texture.h"

// Orthographic width x height with the origin at the top left and y growing downwards,
// depth -100..100, identity model-view.
void set2DProjection(uint16_t width, uint16_t height);
// set2DProjection of the layout space a base size takes on a window (layoutSpaceFor): one unit
// is as wide as it is high however the window is shaped. Returns the space.
LayoutSpace projectLayoutSpace(int32_t windowWidth, int32_t windowHeight, int32_t baseWidth,
                               int32_t baseHeight);

// Draws the picture with its top-left corner at the model-view origin, one unit per pixel.
// Changes no state but the bound texture: the caller enables texturing, chooses blending and
// sets the colour that modulates the picture. Unknown handles draw nothing.
void drawTiledImage(TextureHandle handle);

// A screen's background: opaque and flat (no alpha test, depth test, blending or fog; texturing
// on, smooth shading), under a projection of the part of the picture that has the window's
// shape (coverCrop), so that it fills the window at any size without being stretched,
// modulated by the grey level. Leaves that state and projection in force.
void drawBackgroundPicture(TextureHandle picture, float grey);

// One textured quad as laid out by tileQuad, in the current texture, colour and projection.
void drawTileQuad(const TileQuad& quad);

// Copies width x height pixels at (x, y) (top-left corner, y downwards) of readBuffer
// (GL_BACK) into a new unnamed tiled image, top row first. The caller releases it with
// releaseTiledImage. 0 on failure, nothing left behind.
TextureHandle grabScreen(uint32_t readBuffer, int32_t x, int32_t y, int32_t width, int32_t height);
// The window's size in pixels: grabScreen counts its rows down from its height, and a
// background is cropped to its shape. The window gives it whenever its size is set.
void setDrawWindowSize(int32_t width, int32_t height);
