// The main menu's pictures and its frame, shared by the parts of the main menu module: the
// logic fills a MainMenuFrame, the drawing plays it back.
#pragma once
#include <cstdint>

#include "render/texture.h"

struct BitmapFont;
struct Menu;

// The decoration alive in a visit of the menu.
constexpr int32_t noDecoration = -1;
// Each is drawn in its layout space (layoutSpaceFor) on the window: the flowers keep to the
// bottom right corner of theirs, the snow's picture repeats across a wide one.
constexpr int32_t flowerDecoration = 0;   // the garden's flowers, in a 640 x 480 space
constexpr int32_t snowDecoration = 1;     // the winter's snow, in 800 x 600
constexpr int32_t titleSpaceWidth = 640;  // the title logo's space
constexpr int32_t titleSpaceHeight = 480;

// The title logo in its 640 x 480 space, scaled alike in both directions to the window
// (layoutSpaceFor) and so kept at the top left: the shadows' corner sits at the origin point, which
// bobs by bob units; the pictures are tilted by tiltDegrees about it, each logo part lies
// 2 units up and left of its shadow, and part 2's shadow 120 right and 60 down of part 1's logo.
struct TitleLogoPlacement {
    float originX = 96.0f;
    float originY = 88.0f;
    float bob = 8.0f;
    float tiltDegrees = -10.0f;
    float logoOffset = -2.0f;
    float part2X = 120.0f;
    float part2Y = 60.0f;
};
constexpr TitleLogoPlacement titleLogoPlacement{};
// How far the origin is moved down at this logo angle (degrees; one bob takes 12 seconds).
float titleLogoBobOffset(float logoAngle);

struct MainMenuPictures {
    TextureHandle background;  // the skin's "menubg", opaque
    TextureHandle logo[2];     // the title in two parts, with alpha
    TextureHandle shadow[2];
    BitmapFont* versionFont;
};

struct MainMenuFrame {
    const MainMenuPictures* pictures;
    const Menu* page;
    bool credits;  // the credits scroll over the page
    int32_t decoration;
    float logoAngle;
};

void drawMainMenu(const MainMenuFrame& frame);
