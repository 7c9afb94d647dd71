// The texture table as the 2D drawing and the tests read it: one record per OpenGL texture,
// single textures and the tiles of tiled images alike. Records are owned by the texture
// module; a pointer is valid until the next load or release.
#pragma once
#include <cstdint>

constexpr int32_t textureSlotCount = 512;
constexpr int32_t slotSingleTexture = -2;  // TextureSlot::next of a single texture
constexpr int32_t slotLastTile = -1;       // TextureSlot::next of the last tile of an image

struct TextureSlot {
    uint32_t glName;   // 0: a free slot
    char* name;        // the file name as the caller spelled it; null on further tiles and grabs
    int32_t refCount;  // meaningful on single textures and first tiles
    int32_t width;     // of this texture or tile, in texels
    int32_t height;
    float scale;  // a single texture's scale option (part of its cache key)
    int16_t hasAlpha;
    int16_t endOfRow;    // 1 on the last tile of each row
    int32_t next;        // slotSingleTexture, slotLastTile, or the index of the next tile
    int32_t imageWidth;  // full size of the tiled image, on every tile
    int32_t imageHeight;
};

// The slot holding handle (0 and unknown handles: null), and the slot at index (null
// outside the table).
const TextureSlot* textureSlotByHandle(uint32_t handle);
const TextureSlot* textureSlotAt(int32_t index);
int32_t textureSlotsInUse();
// Set once a tiled upload found OpenGL 1.2 or later: tiles then clamp to their edge.
bool edgeClampAvailable();
// Forgets errors left by earlier OpenGL calls, so that the next check sees only its own.
void clearGLErrors();
