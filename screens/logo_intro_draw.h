// The intro's pictures and its drawing, shared by the two halves of the intro module.
#pragma once
#include "render/texture.h"
#include "screens/logo_intro.h"

struct IntroPictures {
    TextureHandle logo;    // tiled image, opaque
    TextureHandle clouds;  // two clouds, upper and lower half, with alpha
    TextureHandle sky;     // vertical gradient stretched over the band
};

void drawIntro(const IntroAnimation& animation, const IntroPictures& pictures);
