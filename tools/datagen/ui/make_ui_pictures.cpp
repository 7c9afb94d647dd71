// Draws the interface pictures into the data directory given as the only argument. Shapes are
// tested at 4 x 4 points per pixel so their edges are smooth; the output depends on nothing but
// this code.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/datagen/common/image_file.h"

namespace {

// 4 x 4 gives 16 sample points per pixel, so coverage comes in steps of 1/16.
constexpr int samplesPerSide = 4;

// Straight (not premultiplied) components from 0 to 1, and blend reads them that way.
struct Colour {
    float r, g, b, a;
};
struct Point {
    float x, y;
};
using Shape = std::function<bool(float x, float y)>;

// Composites a colour over the pixel with the given coverage (0..1).
void blend(RgbaImage& image, int x, int y, Colour c, float coverage) {
    uint8_t* p = image.at(x, y);
    // Source-over compositing with straight alpha. White at coverage 0.5 over a transparent pixel
    // gives outA 0.5 and colour 1 * 0.5 / 0.5 = 1, so the result is white at half alpha.
    const float srcA = c.a * coverage;
    const float dstA = p[3] / 255.0f;
    const float outA = srcA + dstA * (1.0f - srcA);
    // Skips the pixel when both source and destination are transparent, which keeps the division
    // below from dividing by zero.
    if (outA <= 0.0f) return;
    const float src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; i++) {
        const float dst = p[i] / 255.0f;
        p[i] = channelByte((src[i] * srcA + dst * dstA * (1.0f - srcA)) / outA);
    }
    p[3] = channelByte(outA);
}

// Fills the shape inside the box [x0, x1) x [y0, y1) of the picture.
void paint(RgbaImage& image, const Shape& inside, Colour c, int x0, int y0, int x1, int y1) {
    // The box is clipped to the image, so a shape may extend past the picture's edges.
    for (int y = std::max(0, y0); y < std::min(image.height, y1); y++) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); x++) {
            int hits = 0;
            for (int sy = 0; sy < samplesPerSide; sy++) {
                // Sample points sit at 1/8, 3/8, 5/8 and 7/8 of the pixel on each axis.
                const float sampleY = y + (sy + 0.5f) / samplesPerSide;
                for (int sx = 0; sx < samplesPerSide; sx++)
                    hits += inside(x + (sx + 0.5f) / samplesPerSide, sampleY);
            }
            // Pixels with no hits are left untouched; the others are blended by the fraction of
            // points inside the shape.
            if (hits) blend(image, x, y, c, float(hits) / (samplesPerSide * samplesPerSide));
        }
    }
}
void paint(RgbaImage& image, const Shape& inside, Colour c) {
    paint(image, inside, c, 0, 0, image.width, image.height);
}

bool insidePolygon(const std::vector<Point>& poly, float x, float y) {
    bool inside = false;
    // Even-odd rule: each edge that crosses a horizontal ray running right from the point flips
    // the result. j trails i, so the last edge joins the last vertex back to the first.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // The first test requires the edge to straddle y, which also guarantees that b.y differs
        // from a.y before the division. The second test requires the crossing to lie to the right
        // of x.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float distanceToSegment(Point a, Point b, float x, float y) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // The point is projected onto the segment's line, and the clamp keeps the nearest point
    // between the segment's two ends.
    float t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

float distanceToOutline(const std::vector<Point>& poly, float x, float y) {
    // Starts far away, and each edge, including the closing edge, can lower the result.
    float best = 1e9f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        best = std::min(best, distanceToSegment(poly[j], poly[i], x, y));
    return best;
}

// Takes the polygon by value, so the caller's points are not changed.
std::vector<Point> moved(std::vector<Point> poly, float dx, float dy) {
    for (Point& p : poly) p = {p.x + dx, p.y + dy};
    return poly;
}

// Reports the failure and returns, so main can go on to the remaining pictures.
bool write(const std::string& dir, const char* name, const RgbaImage& image) {
    if (writePng(dir + "/" + name, image)) return true;
    std::fprintf(stderr, "make_ui_pictures: cannot write %s/%s\n", dir.c_str(), name);
    return false;
}

// ---- the menu panel: plain white, tinted by the panel colour ----

RgbaImage squareWhite() {
    // Every channel, alpha included, is set to 255, so every pixel is opaque white.
    RgbaImage image(8, 8);
    std::fill(image.pixels.begin(), image.pixels.end(), uint8_t(255));
    return image;
}

// ---- the mouse pointer: a white arrow with a black rim; its tip is pixel (2, 4) ----

RgbaImage cursorArrow() {
    RgbaImage image(32, 32);
    const float tipX = 2.0f;
    const float tipY = 4.0f;
    // The polygon's (0, 0) vertex is its tip, so moving it by (tipX, tipY) puts the tip at pixel
    // (2, 4).
    const std::vector<Point> arrow = moved({{0, 0},
                                            {0, 17.5f},
                                            {4.2f, 13.6f},
                                            {7.2f, 20.4f},
                                            {10.2f, 19.1f},
                                            {7.3f, 12.5f},
                                            {12.6f, 12.5f}},
                                           tipX, tipY);
    // The shadow is painted first, offset 1.5 px down and right at 35% alpha; the arrow is painted
    // over it.
    const std::vector<Point> shadow = moved(arrow, 1.5f, 1.5f);
    paint(image, [&](float x, float y) { return insidePolygon(shadow, x, y); }, {0, 0, 0, 0.35f});
    // The rim lies along the outline, half a pixel outside it and one inside.
    paint(image,
          [&](float x, float y) {
              return insidePolygon(arrow, x, y) || distanceToOutline(arrow, x, y) < 0.5f;
          },
          {0, 0, 0, 1});
    // White covers only points more than a pixel inside the outline, so black stays around it as a
    // rim.
    paint(image,
          [&](float x, float y) {
              return insidePolygon(arrow, x, y) && distanceToOutline(arrow, x, y) > 1.0f;
          },
          {1, 1, 1, 1});
    return image;
}

// ---- the pearl: a lit sphere with a soft rim, the sliders' knob and the window icon ----

Colour pearlShade(float nx, float ny, float nz) {
    // This light vector has length just under one (0.2025 + 0.3025 + 0.49 = 0.995).
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;  // light from the upper left
    const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // Blinn highlight with the viewer on the z axis.
    float hx = lx, hy = ly, hz = lz + 1.0f;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl, hy /= hl, hz /= hl;
    // An exponent of 40 keeps the highlight a small spot.
    const float specular = std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), 40.0f);
    // A faint sheen from pink towards blue across the face, as nacre has.
    const float sheen = 0.5f + 0.5f * ny;
    // 0.30 is an ambient floor, so the unlit side is not black.
    const float light = 0.30f + 0.62f * diffuse;
    Colour c{light * (0.97f - 0.06f * sheen), light * 0.93f, light * (0.92f + 0.07f * sheen), 1};
    c.r = std::min(1.0f, c.r + specular);
    c.g = std::min(1.0f, c.g + specular);
    c.b = std::min(1.0f, c.b + specular);
    return c;
}

RgbaImage pearl() {
    constexpr int size = 32;
    RgbaImage image(size, size);
    const float centre = size / 2.0f;
    // A radius of 15 around centre 16 leaves a one-pixel margin for the antialiased edge.
    const float radius = size / 2.0f - 1.0f;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            Colour sum{0, 0, 0, 0};
            int hits = 0;
            for (int sy = 0; sy < samplesPerSide; sy++) {
                for (int sx = 0; sx < samplesPerSide; sx++) {
                    const float nx = (x + (sx + 0.5f) / samplesPerSide - centre) / radius;
                    const float ny = (y + (sy + 0.5f) / samplesPerSide - centre) / radius;
                    const float rr = nx * nx + ny * ny;
                    // Points outside the unit disc fall off the sphere and add nothing to the
                    // pixel.
                    if (rr > 1.0f) continue;
                    // For a point on the unit sphere, nz = sqrt(1 - nx^2 - ny^2) completes the
                    // surface normal.
                    const Colour c = pearlShade(nx, ny, std::sqrt(1.0f - rr));
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
                    hits++;
                }
            }
            if (!hits) continue;
            const Colour mean{sum.r / hits, sum.g / hits, sum.b / hits, 1};
            // The mean colour of the covered points, blended by their share of the 16, gives a lit
            // interior and a smooth rim.
            blend(image, x, y, mean, float(hits) / (samplesPerSide * samplesPerSide));
        }
    }
    return image;
}

// ---- the volume sliders' atlas ----
// Rows 0-34: the music slider, rows 35-69: the sound slider, each 128 x 35 with the mute box
// at the left and a widening wedge for the bar (the knob travels from x 26 to 122 at y 9.5 to
// 21.5). Rows 70-93, columns 0-20: the mute cross, drawn over the box at (4, 4).

constexpr int sliderRows = 35;
constexpr Colour ink{1, 1, 1, 1};
constexpr Colour faint{1, 1, 1, 0.35f};
constexpr Colour rimShade{0, 0, 0, 0.55f};

bool insideRoundedBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    // Clamping to the rectangle shrunk by r finds the nearest corner-circle centre. Points inside
    // the inner rectangle clamp to themselves and have distance 0.
    const float cx = std::clamp(x, x0 + r, x1 - r);
    const float cy = std::clamp(y, y0 + r, y1 - r);
    return std::hypot(x - cx, y - cy) <= r;
}

void muteBox(RgbaImage& image, int top) {
    const float y0 = top + 3.0f, y1 = top + 29.0f;
    // A dark rim half a pixel larger than the box is painted first, so the white outline reads on
    // light backgrounds.
    paint(
        image,
        [&](float x, float y) {
            return insideRoundedBox(x, y, 2.5f, y0 - 0.5f, 26.5f, y1 + 0.5f, 5.0f);
        },
        rimShade, 0, top, 32, top + sliderRows);
    paint(
        image,
        [&](float x, float y) {
            // The outline is the ring between an outer box and an inner box 1.5 px smaller, with
            // the corner radius shrinking from 4.5 to 3.
            return insideRoundedBox(x, y, 3, y0, 26, y1, 4.5f) &&
                   !insideRoundedBox(x, y, 4.5f, y0 + 1.5f, 24.5f, y1 - 1.5f, 3.0f);
        },
        ink, 0, top, 32, top + sliderRows);
    paint(
        image,
        [&](float x, float y) {
            return insideRoundedBox(x, y, 4.5f, y0 + 1.5f, 24.5f, y1 - 1.5f, 3.0f);
        },
        {1, 1, 1, 0.15f}, 0, top, 32, top + sliderRows);
}

void musicNote(RgbaImage& image, int top) {
    const float t = float(top);
    auto head = [&](float x, float y, float cx, float cy) {
        const float dx = (x - cx) / 3.4f, dy = (y - cy) / 2.5f;
        // Tilted a little, as printed notes are.
        const float u = dx * 0.94f + dy * 0.34f, v = -dx * 0.34f + dy * 0.94f;
        return u * u + v * v <= 1.0f;
    };
    paint(
        image,
        [&](float x, float y) {
            const bool heads = head(x, y, 10.0f, t + 21.5f) || head(x, y, 18.5f, t + 19.5f);
            const bool stems = (x >= 12.3f && x <= 13.8f && y >= t + 9.0f && y <= t + 21.0f) ||
                               (x >= 20.8f && x <= 22.3f && y >= t + 7.0f && y <= t + 19.0f);
            // The beam's edges fall by 0.2 per pixel, so over the 10 px between the stems it rises
            // by 2 px: from 9–12 at the first stem to 7–10 at the second, matching the stem tops.
            const bool beam = x >= 12.3f && x <= 22.3f && y >= t + 9.0f - (x - 12.3f) * 0.2f &&
                              y <= t + 12.0f - (x - 12.3f) * 0.2f;
            return heads || stems || beam;
        },
        ink, 0, top, 32, top + sliderRows);
}

void speaker(RgbaImage& image, int top) {
    const float t = float(top);
    // A rectangle joined to a cone that flares from 6 px tall to 15 px tall at x = 15.
    const std::vector<Point> body = {{7, t + 13},     {10, t + 13}, {15, t + 8.5f},
                                     {15, t + 23.5f}, {10, t + 19}, {7, t + 19}};
    paint(
        image, [&](float x, float y) { return insidePolygon(body, x, y); }, ink, 0, top, 32,
        top + sliderRows);
    // Two sound waves to the right of the cone.
    paint(
        image,
        [&](float x, float y) {
            const float d = std::hypot(x - 15.0f, y - (t + 16.0f));
            // Keeps points to the right of x = 16.5 within a sector of slope 1.2 (about 50 degrees
            // either side), so the rings show as arcs.
            const bool rightSide = x > 16.5f && std::fabs(y - (t + 16.0f)) < (x - 15.0f) * 1.2f;
            // Two arcs, each 1.4 px thick, centred on the cone's tip.
            return rightSide && ((d > 3.8f && d < 5.2f) || (d > 6.8f && d < 8.2f));
        },
        ink, 0, top, 32, top + sliderRows);
}

void wedge(RgbaImage& image, int top) {
    const float centreY = top + 15.5f;
    // The half height grows from 1 at x = 31 to 8 at x = 126, so the bar widens from 2 px to 16
    // px.
    auto halfHeight = [](float x) { return 1.0f + (x - 31.0f) * 7.0f / 95.0f; };
    paint(
        image,
        [&](float x, float y) {
            // The shade is one pixel larger on each side and sits under the faint fill.
            return x >= 30.0f && x <= 127.0f && std::fabs(y - centreY) <= halfHeight(x) + 1.0f;
        },
        rimShade, 28, top, 128, top + sliderRows);
    paint(
        image,
        [&](float x, float y) {
            return x >= 31.0f && x <= 126.0f && std::fabs(y - centreY) <= halfHeight(x);
        },
        faint, 28, top, 128, top + sliderRows);
    // A bright line along the wedge's lower edge, where the knob rolls.
    paint(
        image,
        [&](float x, float y) {
            const float edge = centreY + halfHeight(x);
            // A 1.2 px strip along the lower edge of the wedge.
            return x >= 31.0f && x <= 126.0f && y <= edge && y >= edge - 1.2f;
        },
        ink, 28, top, 128, top + sliderRows);
}

void muteCross(RgbaImage& image, int top) {
    const Colour red{1.0f, 0.25f, 0.2f, 1};
    const Point a{2.5f, top + 2.5f}, b{18.5f, top + 21.5f};
    const Point c{18.5f, top + 2.5f}, d{2.5f, top + 21.5f};
    paint(
        image,
        [&](float x, float y) {
            // The black strokes have a half width of 2.8 and the red strokes 1.8, which leaves a
            // one-pixel dark border around the red. Painting is clipped to the 21 x 24 cell.
            return distanceToSegment(a, b, x, y) < 2.8f || distanceToSegment(c, d, x, y) < 2.8f;
        },
        {0, 0, 0, 0.6f}, 0, top, 21, top + 24);
    paint(
        image,
        [&](float x, float y) {
            return distanceToSegment(a, b, x, y) < 1.8f || distanceToSegment(c, d, x, y) < 1.8f;
        },
        red, 0, top, 21, top + 24);
}

RgbaImage sliderAtlas() {
    // The atlas is 128 x 128. Its rows 0–93 are used: two 35-row sliders and the 24-row cross.
    RgbaImage image(128, 128);
    const int musicTop = 0;
    const int soundTop = sliderRows;
    const int crossTop = 2 * sliderRows;
    // In each slider, the box, then the icon, then the wedge are painted, so later shapes blend
    // over earlier ones.
    muteBox(image, musicTop);
    musicNote(image, musicTop);
    wedge(image, musicTop);
    muteBox(image, soundTop);
    speaker(image, soundTop);
    wedge(image, soundTop);
    muteCross(image, crossTop);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with 2 on wrong usage, and with 1 if any picture fails to write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ui_pictures <data directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = write(dir, "square_white.png", squareWhite());
    // write comes before && ok, so every picture is still attempted after an earlier failure.
    ok = write(dir, "cursor_1-4s.png", cursorArrow()) && ok;
    ok = write(dir, "volume3_deltacross.png", sliderAtlas()) && ok;
    ok = write(dir, "perle_1a.png", pearl()) && ok;
    return ok ? 0 : 1;
}
