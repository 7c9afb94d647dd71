// Where the title logo and the version label land on the screen, as plain arithmetic that
// the drawing and the layout tests share.
#include <algorithm>
#include <cmath>

#include "screens/main_menu.h"
#include "render/draw2d_layout.h"
#include "screens/main_menu_draw.h"

namespace {

constexpr float degreesToRadians = 3.14159265358979f / 180.0f;

struct Bounds {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    void add(float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Adds the tilted corners of the rectangle (x, y, width, height) of the logo's own space,
// moved to the origin point at the given height.
void addTilted(Bounds* b, float x, float y, float width, float height, float originY) {
    const TitleLogoPlacement& p = titleLogoPlacement;
    const float c = std::cos(p.tiltDegrees * degreesToRadians);
    const float s = std::sin(p.tiltDegrees * degreesToRadians);
    const float xs[2] = {x, x + width};
    const float ys[2] = {y, y + height};
    for (float cx : xs)
        for (float cy : ys) b->add(p.originX + cx * c - cy * s, originY + cx * s + cy * c);
}

}  // namespace

float titleLogoBobOffset(float logoAngle) {
    return titleLogoPlacement.bob * std::sin(2.0f * logoAngle * degreesToRadians);
}

ScreenRect titleLogoBounds(const TitleLogoSizes& sizes, int32_t width, int32_t height) {
    const TitleLogoPlacement& p = titleLogoPlacement;
    const float part1W = float(sizes.part1Width), part1H = float(sizes.part1Height);
    const float part2W = float(sizes.part2Width), part2H = float(sizes.part2Height);
    Bounds b;
    for (float bob : {-p.bob, p.bob}) {
        const float originY = p.originY + bob;
        addTilted(&b, 0.0f, 0.0f, part1W, part1H, originY);
        addTilted(&b, p.logoOffset, p.logoOffset, part1W, part1H, originY);
        // Part 2 is placed from part 1's logo, which lies off part 1's shadow.
        const float shadow2X = p.logoOffset + p.part2X, shadow2Y = p.logoOffset + p.part2Y;
        addTilted(&b, shadow2X, shadow2Y, part2W, part2H, originY);
        addTilted(&b, shadow2X + p.logoOffset, shadow2Y + p.logoOffset, part2W, part2H, originY);
    }
    const LayoutSpace space = layoutSpaceFor(width, height, titleSpaceWidth, titleSpaceHeight);
    const float sx = float(width) / float(space.width);
    const float sy = float(height) / float(space.height);
    return {int32_t(std::floor(b.left * sx)), int32_t(std::floor(b.top * sy)),
            int32_t(std::ceil(b.right * sx)), int32_t(std::ceil(b.bottom * sy))};
}

ScreenRect versionLabelBounds(int32_t textWidth, int32_t textHeight, int32_t width,
                              int32_t height) {
    const int32_t left = width / 80;
    const int32_t bottom = 472 * height / 480;
    return {left, bottom - textHeight, left + textWidth, bottom};
}
