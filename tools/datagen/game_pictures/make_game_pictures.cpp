// The game screen's pictures, per skin as the skins file names them: the backgrounds
// (garden daylight, winter night with frost, polished stone by candlelight, the contrast
// skin's even dark), the two
// players' spheres and player 2's sphere with its mark, the flowers' petal and the winter crystal arm, the snowflake, and the
// small "Orbalon" title logo of the in-game menu.
//
// Player 1's sphere is always the light one and player 2's the dark one, in clearly
// different hues, so players who confuse red and green still tell them apart by lightness.
// Pictures with alpha give their transparent pixels the colour of the nearest visible ones,
// so filtering at the edge never blends in black.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datagen/common/image_file.h"
#include "tools/datagen/pictures/paint.h"

namespace {

constexpr float pi = 3.14159265f;
constexpr int backgroundWidth = 800;
constexpr int backgroundHeight = 600;
constexpr int sphereSize = 128;
constexpr int petalSize = 128;
constexpr int flakeSize = 32;
const char* const logoFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int logoWidestText = 140;  // the logo is this plus its margins, about 150 px
constexpr int logoMargin = 5;

Colour addColour(const Colour& a, const Colour& b) {
    return Colour{a.r + b.r, a.g + b.g, a.b + b.b};
}
Colour multiplyColour(const Colour& a, const Colour& b) {
    return Colour{a.r * b.r, a.g * b.g, a.b * b.b};
}

// A fixed pseudo-random value in 0..1 for each pixel (value noise sampled on its lattice).
float pixelHash(int x, int y, uint32_t seed) { return valueNoise(float(x), float(y), seed); }

// Writes an opaque pixel with up to a step of noise in each channel (triangular dither),
// so slow gradients show no bands.
void putDithered(RgbaImage* image, int x, int y, const Colour& c) {
    auto dither = [x, y](uint32_t seed) {
        return (pixelHash(x, y, seed) + pixelHash(x, y, seed + 1) - 1.0f) / 255.0f;
    };
    putPixel(image, x, y, Colour{c.r + dither(901), c.g + dither(903), c.b + dither(905)});
}

// The soft edge of a shape whose signed distance is given in pixels (negative inside).
float coverage(float distancePixels) { return clamp01(0.5f - distancePixels); }

// ---- Backgrounds: x and y in 0..1 across the picture, y downwards.

// A hill's antialiased cover: 1 below its ridge line, 0 above.
float below(float y, float ridge) { return coverage((ridge - y) * backgroundHeight); }

Colour gardenBackground(float x, float y) {
    // Daylight sky, warm near the horizon, with the sun's glow at the upper left.
    Colour c = mixColour(rgb(112, 168, 222), rgb(250, 232, 196), smoothStep(0.0f, 0.5f, y));
    const float sun = gaussian(std::hypot((x - 0.16f) * 1.33f, y - 0.06f), 0.32f);
    c = mixColour(c, rgb(255, 246, 214), 0.75f * sun);
    const float cloud = smoothStep(0.55f, 0.8f, fractalNoise(x * 5, y * 14, 5, 11));
    c = mixColour(c, rgb(255, 255, 250), 0.45f * cloud * (1 - smoothStep(0.2f, 0.45f, y)));
    // Hazy far hills, then the near meadow.
    const float far = 0.47f + 0.035f * std::sin(x * 7 + 1) + 0.03f * fractalNoise(x * 4, 0, 3, 12);
    Colour farGreen =
        mixColour(rgb(160, 192, 132), rgb(128, 168, 104), smoothStep(far, far + 0.15f, y));
    c = mixColour(c, farGreen, below(y, far));
    const float near = 0.6f + 0.06f * std::sin(x * 3.4f + 2.2f) + 0.03f * std::sin(x * 9 + 0.5f);
    const float grass = fractalNoise(x * 60, y * 18, 4, 13);
    Colour meadow = mixColour(rgb(104, 158, 72), rgb(64, 118, 48), smoothStep(near, 1.05f, y));
    meadow = scaleColour(meadow, 0.9f + 0.2f * grass);
    c = mixColour(c, meadow, below(y, near));
    // Sunlight softly falling on the meadow, and a light darkening towards the corners.
    c = mixColour(c, rgb(255, 236, 170), 0.18f * gaussian(std::hypot(x - 0.3f, y - 0.7f), 0.35f));
    return scaleColour(c, 1 - 0.22f * std::pow(std::hypot(x - 0.5f, y - 0.5f), 2.0f));
}

// Frost creeps in from the corners: 0 in the middle, 1 deep in a corner, with a ragged edge.
float frostCover(float x, float y) {
    const float corner = std::fmax(std::fabs(x - 0.5f) * 1.33f, 0.0f) + std::fabs(y - 0.5f);
    const float ragged = 0.25f * fractalNoise(x * 9, y * 9, 5, 21);
    return smoothStep(0.95f, 1.2f, corner + ragged);
}

// Thin bright veins, as ice crystals grow: ridges of noise.
float frostVeins(float x, float y) {
    const float n = fractalNoise(x * 40, y * 40, 4, 22);
    return std::pow(1 - std::fabs(2 * n - 1), 10.0f);
}

Colour winterBackground(float x, float y) {
    Colour c = mixColour(rgb(6, 14, 46), rgb(28, 62, 120), smoothStep(0.0f, 0.85f, y));
    c = mixColour(c, rgb(70, 118, 178), 0.35f * gaussian(y - 0.62f, 0.14f));  // cold glow low
    const float ground = 0.8f + 0.04f * std::sin(x * 4 + 0.7f) + 0.02f * std::sin(x * 13);
    const float drift = fractalNoise(x * 20, y * 30, 4, 23);
    Colour snow = mixColour(rgb(150, 182, 224), rgb(86, 118, 176), smoothStep(ground, 1.1f, y));
    snow = scaleColour(snow, 0.92f + 0.14f * drift);
    c = mixColour(c, snow, below(y, ground));
    const float frost = frostCover(x, y);
    const Colour ice = mixColour(rgb(150, 190, 232), rgb(232, 244, 255), frostVeins(x, y));
    return mixColour(c, ice, 0.7f * frost);
}

Colour plainBackground(float x, float y) {
    // Dark polished stone with pale veins.
    const float warp = fractalNoise(x * 3, y * 3, 5, 31);
    const float vein =
        std::pow(1 - std::fabs(std::sin((x * 3 + y * 1.5f + warp * 2.5f) * pi)), 6.0f);
    Colour stone = mixColour(rgb(62, 54, 48), rgb(48, 42, 38), fractalNoise(x * 12, y * 12, 4, 32));
    stone = mixColour(stone, rgb(128, 114, 98), 0.16f * vein);  // faint: calm, not cracked
    // The candle stands off the upper right: its warm light falls off across the stone and
    // shows as a soft reflection in the polish.
    const float distance = std::hypot((x - 0.86f) * 1.33f, y - 0.12f);
    const float light = 0.38f + 0.95f * gaussian(distance, 0.75f);
    Colour c = multiplyColour(scaleColour(stone, light), rgb(255, 226, 186));
    const float gloss = gaussian(std::hypot((x - 0.8f) * 0.8f, (y - 0.2f) * 1.2f), 0.3f);
    c = addColour(c, scaleColour(rgb(255, 196, 120), 0.1f * gloss));
    return scaleColour(c, 1 - 0.35f * std::pow(std::hypot(x - 0.5f, y - 0.5f), 2.0f));
}

template <typename Painter>
RgbaImage paintBackground(Painter painter) {
    RgbaImage image(backgroundWidth, backgroundHeight);
    for (int y = 0; y < backgroundHeight; ++y)
        for (int x = 0; x < backgroundWidth; ++x)
            putDithered(&image, x, y,
                        painter((x + 0.5f) / backgroundWidth, (y + 0.5f) / backgroundHeight));
    return image;
}

// The contrast skin's ground: one even dark tone without texture, behind a plain board.
Colour contrastBackground(float, float) { return rgb(16, 18, 22); }

// ---- Spheres: lit from the upper left, with a highlight and a little light bounced back
// from below; the disc fills the square.

struct SphereLook {
    Colour base;
    float gloss;    // strength of the highlight
    float texture;  // strength of the surface's mottling
    uint32_t seed;
};

Colour sphereColour(const SphereLook& look, float u, float v) {
    const float r = std::fmin(std::hypot(u, v), 0.995f);
    const float angle = std::atan2(v, u);
    const float nx = r * std::cos(angle), ny = -r * std::sin(angle);
    const float nz = std::sqrt(1 - r * r);
    const float lx = -0.48f, ly = 0.56f, lz = 0.67f;  // towards the light, unit length
    const float diffuse = std::fmax(nx * lx + ny * ly + nz * lz, 0.0f);
    const float bounce = std::fmax(-ny * 0.8f + nz * 0.2f, 0.0f);
    const float mottle =
        1 + look.texture * (fractalNoise(u * 3 + 5, v * 3 + 5, 4, look.seed) - 0.5f);
    Colour c = scaleColour(look.base, (0.3f + 0.8f * diffuse + 0.12f * bounce) * mottle);
    // The highlight: light reflected towards the viewer.
    const float reflect = 2 * (nx * lx + ny * ly + nz * lz) * nz - lz;
    const float highlight = look.gloss * std::pow(std::fmax(reflect, 0.0f), 36.0f);
    return mixColour(c, Colour{1, 1, 1}, clamp01(highlight));
}

// The mark on player 2's sphere, for players who do not tell the colours apart and for
// greyscale pictures: a broad pale ring painted on the dark sphere, lit like the sphere itself,
// so the two players differ by shape as well as by colour and lightness.
constexpr float markRadius = 0.5f;  // the ring's middle, of the sphere's radius
constexpr float markHalfWidth = 0.12f;
const Colour markColour = rgb(250, 246, 236);

float markCover(float u, float v) {
    return coverage((std::fabs(std::hypot(u, v) - markRadius) - markHalfWidth) * sphereSize / 2);
}

RgbaImage paintSphere(const SphereLook& look, bool marked = false) {
    const SphereLook markLook{markColour, look.gloss, 0.0f, look.seed};
    RgbaImage image(sphereSize, sphereSize);
    for (int y = 0; y < sphereSize; ++y)
        for (int x = 0; x < sphereSize; ++x) {
            const float u = centred(x, sphereSize), v = centred(y, sphereSize);
            const float edge = (std::hypot(u, v) - 1) * sphereSize / 2;
            Colour c = sphereColour(look, u, v);
            if (marked) c = mixColour(c, sphereColour(markLook, u, v), markCover(u, v));
            putPixel(&image, x, y, c, coverage(edge));
        }
    return image;
}

// ---- Petals: the base at the bottom centre (the flower's heart), the tip at the top.

// Half the petal's width at a point t of its length (0 base, 1 tip), in -1..1 units.
float petalHalfWidth(float t) {
    if (t <= 0 || t >= 1) return 0;
    return 0.6f * std::pow(std::sin(pi * std::pow(t, 0.72f)), 0.75f);
}

void paintPetal(float u, float v, Colour* colour, float* alpha) {
    const float t = (1 - v) / 2;
    const float halfWidth = petalHalfWidth(t);
    *alpha = coverage((std::fabs(u) - halfWidth) * petalSize / 2);
    const float across = halfWidth > 0 ? std::fmin(std::fabs(u) / halfWidth, 1.0f) : 1.0f;
    // Pale pink, a golden blush at the heart, white towards the tip; fine veins lengthwise.
    Colour c = mixColour(rgb(255, 226, 150), rgb(250, 206, 222), smoothStep(0.04f, 0.3f, t));
    c = mixColour(c, rgb(255, 248, 252), smoothStep(0.45f, 0.95f, t) * 0.8f);
    const float veins = std::pow(std::fabs(std::cos(across * 7 * pi / 2)), 24.0f);
    c = scaleColour(c, 1 - 0.07f * veins * (1 - t) - 0.06f * across * across);
    *colour = c;
}

// Distance in -1..1 units to an ice arm along +a from the origin: a spine of the given length
// with pairs of branches leaning 60 degrees towards its tip.
float iceArmDistance(float across, float along, float length, float branchScale) {
    float d = segmentDistance(across, along, 0, 0, 0, length);
    const float sin60 = 0.866f;
    for (float at : {0.32f, 0.52f, 0.7f, 0.85f}) {
        const float branch = branchScale * (1.05f - at) * length;
        const float side = std::fabs(across);  // both sides alike
        d = std::fmin(d, segmentDistance(side, along, 0, at * length, branch * sin60,
                                         at * length + branch * 0.5f));
    }
    return d;
}

void paintCrystalArm(float u, float v, Colour* colour, float* alpha) {
    const float along = 1 - v;  // 0 at the heart, 2 at the top edge
    const float d = iceArmDistance(u, along, 1.88f, 0.7f);
    const float width = 0.05f * (1 - 0.45f * along / 2);
    const float body = coverage((d - width) * petalSize / 2);
    const float glow = 0.35f * gaussian(d - width, 0.08f);
    *alpha = std::fmax(body, glow) * (1 - smoothStep(1.9f, 2.0f, along));
    *colour = mixColour(rgb(196, 230, 255), rgb(250, 253, 255), gaussian(d, width * 0.9f));
}

// Six arms with small branches, and a soft glow; added onto the picture, so white.
void paintFlake(float u, float v, Colour* colour, float* alpha) {
    const float r = std::hypot(u, v);
    const float angle = std::atan2(v, u);
    const float sector = std::remainder(angle, pi / 3);  // angle from the nearest arm
    const float along = r * std::cos(sector), across = r * std::sin(sector);
    const float d = iceArmDistance(across, along, 0.88f, 0.5f);
    const float arms = coverage((d - 0.045f) * flakeSize / 2);
    const float glow = 0.7f * gaussian(r, 0.22f) + 0.25f * gaussian(r, 0.55f);
    *colour = Colour{1, 1, 1};
    *alpha = std::fmax(arms, glow) * (1 - smoothStep(0.9f, 1.0f, r));
}

// ---- The small title logo: gold letters with a dark outline and a soft shadow.

struct Coverage {
    int width = 0, height = 0;
    std::vector<float> values;  // 0..1, rows from the top
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return values[size_t(y) * width + x];
    }
};

// The text's coverage at a pixel size, with margin pixels around it; false when FreeType fails.
bool renderText(FT_Face face, const char* text, int pixels, int margin, Coverage* out) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) return false;
    const int ascent = int((face->size->metrics.ascender + 63) >> 6);
    const int descent = int((-face->size->metrics.descender + 63) >> 6);
    int width = 0;
    for (const char* c = text; *c; ++c) {
        if (FT_Load_Char(face, FT_ULong(*c), FT_LOAD_DEFAULT)) return false;
        width += int((face->glyph->advance.x + 32) >> 6);
    }
    out->width = width + 2 * margin;
    out->height = ascent + descent + 2 * margin;
    out->values.assign(size_t(out->width) * out->height, 0.0f);
    int penX = margin;
    for (const char* c = text; *c; ++c) {
        if (FT_Load_Char(face, FT_ULong(*c), FT_LOAD_RENDER)) return false;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = penX + g->bitmap_left + int(col);
                const int y = margin + ascent - g->bitmap_top + int(row);
                if (x < 0 || y < 0 || x >= out->width || y >= out->height) continue;
                float& value = out->values[size_t(y) * out->width + x];
                value = std::fmax(value, g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f);
            }
        penX += int((g->advance.x + 32) >> 6);
    }
    return true;
}

// The strongest coverage within a disc of the radius round each pixel: the outline.
float grown(const Coverage& c, int x, int y, float radius) {
    float best = 0;
    const int reach = int(std::ceil(radius));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const float falloff = clamp01(radius + 0.5f - std::hypot(float(dx), float(dy)));
            best = std::fmax(best, c.at(x + dx, y + dy) * falloff);
        }
    return best;
}

RgbaImage paintLogo(const Coverage& letters) {
    const Colour outlineColour = rgb(64, 34, 12);
    RgbaImage image(letters.width, letters.height);
    for (int y = 0; y < letters.height; ++y)
        for (int x = 0; x < letters.width; ++x) {
            const float fill = letters.at(x, y);
            const float outline = clamp01(2 * grown(letters, x, y, 1.6f));
            const float shadow = 0.5f * grown(letters, x - 1, y - 2, 2.5f);
            // Gold, bright at the top of the letters, deeper towards their feet.
            const float t = float(y) / letters.height;
            Colour gold =
                mixColour(rgb(255, 236, 150), rgb(214, 140, 30), smoothStep(0.25f, 0.8f, t));
            const float under = std::fmax(outline, shadow);
            const float alpha = fill + under * (1 - fill);
            const Colour c =
                alpha > 0 ? mixColour(outlineColour, gold, fill / alpha) : outlineColour;
            putPixel(&image, x, y, c, alpha);
        }
    return image;
}

bool makeLogo(RgbaImage* logo) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, logoFace, 0, &face) == 0;
    if (!ok) std::fprintf(stderr, "make_game_pictures: cannot open %s\n", logoFace);
    Coverage letters;
    // The largest size whose text fits the width.
    for (int pixels = 48; ok && pixels > 8; --pixels) {
        ok = renderText(face, "Orbalon", pixels, logoMargin, &letters);
        if (ok && letters.width - 2 * logoMargin <= logoWidestText) break;
    }
    if (ok) *logo = paintLogo(letters);
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

bool write(const std::string& folder, const char* name, const RgbaImage& image) {
    if (writePng(folder + "/" + name, image)) return true;
    std::fprintf(stderr, "make_game_pictures: cannot write %s\n", name);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_game_pictures <Data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The contrast skin pairs a pure light sphere with a pure dark one that always carries
    // its mark, so the players differ in lightness and in shape whatever a player sees.
    const struct {
        const char* name;
        SphereLook look;
        bool alwaysMarked = false;
    } spheres[] = {
        {"sphere_garden_1.png", {rgb(246, 190, 52), 0.9f, 0.1f, 41}},    // sunflower gold
        {"sphere_garden_2.png", {rgb(112, 34, 92), 0.8f, 0.1f, 42}},     // plum
        {"sphere_winter_1.png", {rgb(206, 238, 252), 1.0f, 0.12f, 43}},  // pale ice
        {"sphere_winter_2.png", {rgb(158, 20, 52), 0.9f, 0.1f, 44}},     // winter berry
        {"sphere_plain_1.png", {rgb(238, 226, 200), 0.7f, 0.25f, 45}},   // ivory
        {"sphere_plain_2.png", {rgb(24, 98, 108), 0.7f, 0.25f, 46}},     // dark jade
        // Lit beyond white, so that even its shaded side stays light.
        {"sphere_contrast_1.png", {scaleColour(rgb(255, 255, 255), 1.4f), 0.6f, 0.0f, 47}},
        {"sphere_contrast_2.png", {rgb(22, 22, 24), 0.4f, 0.0f, 48}, true},
    };
    bool ok = write(folder, "bg_garden_game.png", paintBackground(gardenBackground)) &&
              write(folder, "bg_winter_game.png", paintBackground(winterBackground)) &&
              write(folder, "bg_plain_game.png", paintBackground(plainBackground)) &&
              write(folder, "bg_contrast_game.png", paintBackground(contrastBackground));
    for (const auto& sphere : spheres)
        ok = ok && write(folder, sphere.name, paintSphere(sphere.look, sphere.alwaysMarked));
    // Player 2's spheres with their marks: "sphere_<skin>_2.png" becomes "..._2_marked.png".
    for (const auto& sphere : spheres) {
        const std::string name = sphere.name;
        if (name.find("_2.png") == std::string::npos || sphere.alwaysMarked) continue;
        const std::string marked = name.substr(0, name.size() - 4) + "_marked.png";
        ok = ok && write(folder, marked.c_str(), paintSphere(sphere.look, true));
    }
    ok = ok && write(folder, "petal.png", paintPicture(petalSize, paintPetal)) &&
         write(folder, "petal_crystal.png", paintPicture(petalSize, paintCrystalArm)) &&
         write(folder, "flake.png", paintPicture(flakeSize, paintFlake));
    RgbaImage logo;
    ok = ok && makeLogo(&logo) && write(folder, "TitleLogo_Small.png", logo);
    return ok ? 0 : 1;
}
