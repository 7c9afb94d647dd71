// Drawing of the decorations, apart from their logic: plays back flowers and flakes as
// textured quads in the caller's 2D projection.
#pragma once
#include <cstdint>

#include "render/texture.h"
#include "ui/decorations.h"

// A decoration's picture and its half-texel insets, which keep the texture coordinates off
// the picture's outer edge.
struct DecorationTexture {
    TextureHandle handle;
    float du, dv;
};

// Each flower as a ring of petal quads, tinted by its colour at its current alpha.
void drawFlowers(Flower* const* flowers, uint32_t count, const DecorationTexture& petal,
                 int32_t skin);
// Every flake as a 16 x 16 square added onto the picture, in one batch.
void drawSnowflakes(const Snowflake* flakes, int32_t count, const DecorationTexture& flake);
