// Every picture the game shows: decoding image files into ImageBuffers, and the one table of
// 512 OpenGL textures shared by single textures (power-of-two sides, drawn with texture
// coordinates) and tiled images (any size, split into power-of-two tiles, drawn pixel for
// pixel). Both are cached by file name ignoring case and reference counted: every load is
// matched by one release. Handles are OpenGL texture names and survive the full-screen
// toggle, which re-uploads every named picture. The thread owning the OpenGL context only;
// loadImage, resampleImage and freeImage need no context.
#pragma once
#include "foundation/option_list.h"
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// A decoded picture: rows from the top, width * channels bytes each, no padding; channels
// R, G, B and A when hasAlpha. Owned by whoever loaded it; freed with freeImage.
struct ImageBuffer {
    uint8_t* pixels;
    uint16_t width;
    uint16_t height;
    int16_t hasAlpha;  // 0: RGB, 1: RGBA
};

struct ImageLoadOptions {
    float scale = 1.0f;        // applied to both sides first (truncated)
    uint16_t maxSize = 65535;  // bound for each side after scaling
    bool powerOfTwo = false;   // round each side to a power of two within maxSize
    bool alpha = false;        // keep the alpha channel
};

// Decodes an image file (PNG; anything SDL_image reads) and brings it to the size the
// options ask for. Null on any failure, including pictures wider or higher than 65535.
ImageBuffer* loadImage(const char* fileName, const ImageLoadOptions& options = {});
// The same from bytes in memory.
ImageBuffer* loadImageFromMemory(const void* data, size_t size,
                                 const ImageLoadOptions& options = {});
// Cubic B-spline resampling to the new size. False (image unchanged) when out of memory or
// a new side is 0.
bool resampleImage(ImageBuffer* image, uint16_t newWidth, uint16_t newHeight);
void freeImage(ImageBuffer* image);  // null is ignored

// An OpenGL texture name; 0 is no texture. For a tiled image, the name of its first tile.
using TextureHandle = uint32_t;

// The options of loadTexture, as (code, value) pairs built by the functions below.
enum class TextureOptionCode : uint8_t {
    end = 0,
    scale,    // float; default: the default texture scale
    maxSize,  // largest side in texels; default 256
    alpha,    // keep the alpha channel (RGBA); default off (RGB)
};
struct TextureOption {
    TextureOptionCode code;
    union {
        float number;
        uint32_t integer;
    };
};
constexpr TextureOption textureScale(float scale) {
    return optionWith(TextureOptionCode::scale, &TextureOption::number, scale);
}
constexpr TextureOption textureMaxSize(uint16_t maxSize) {
    return optionWith(TextureOptionCode::maxSize, &TextureOption::integer, maxSize);
}
constexpr TextureOption textureAlpha(bool alpha = true) {
    return optionWith(TextureOptionCode::alpha, &TextureOption::integer, alpha ? 1u : 0u);
}

// A single texture with power-of-two sides, resampled when needed. A second load of the same
// name (ignoring case) with the same alpha and scale returns the cached handle. 0 on failure.
TextureHandle loadTexture(const char* fileName, std::initializer_list<TextureOption> options = {});
// A picture at its own size as a tiled image; format is GL_RGB or GL_RGBA. Cached like
// loadTexture, by name and format. 0 on failure.
TextureHandle loadTiledImage(const char* fileName, uint32_t format);
// A new unnamed tiled image from tightly packed rows (top row first) of GL_RGB or GL_RGBA
// pixels; never cached nor restored by reloadAllTextures. 0 on failure, nothing left behind.
TextureHandle uploadTiledImage(const uint8_t* pixels, int32_t width, int32_t height,
                               uint32_t format);
// Drop one reference; the texture (every tile) is deleted with the last. Unknown handles
// and 0 are ignored.
void releaseTexture(TextureHandle handle);
void releaseTiledImage(TextureHandle handle);

// Size of this texture (a tiled image: its first tile); false when not in the table.
bool getTextureSize(TextureHandle handle, uint16_t* width, uint16_t* height);
// Full size of a tiled image; false, and 0 x 0, when not in the table.
bool getTiledImageSize(TextureHandle handle, int32_t* width, int32_t* height);

// After the OpenGL context was re-created: uploads every named picture again under its old
// handle. False when any of them failed (the caller then has no usable textures).
bool reloadAllTextures();
void setDefaultTextureScale(float scale);
