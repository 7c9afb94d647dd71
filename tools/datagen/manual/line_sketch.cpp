#include "tools/datagen/manual/line_sketch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/datagen/pictures/paint.h"

namespace {

constexpr int kSamples = 3;  // samples per pixel along each side, for smooth edges
// The view: the board turned by this angle about its upright axis, its depth squeezed to
// this share, and its levels this far apart, in units of the picture's width.
constexpr float kTurnDegrees = 28.0f;
constexpr float kDepthShare = 0.6f;
constexpr float kUnit = 0.17f;
constexpr float kLevelStep = 0.6f;  // of a unit
constexpr float kPlateLevel = -0.45f;
constexpr float kPegTop = 3.4f;
constexpr float kSphereRadius = 0.3f;    // of a unit
constexpr float kCellDotRadius = 0.09f;  // the empty cells
constexpr float kPegHalfWidth = 0.035f;
constexpr float kStrokeHalfWidth = 0.06f;
constexpr float kCentreY = 0.465f;  // of the height: the board's middle, so that all of it shows

const Colour kBackground = rgb(246, 242, 232);
const Colour kPlate = rgb(214, 178, 126);
const Colour kPlateEdge = rgb(150, 112, 70);
const Colour kPeg = rgb(160, 132, 98);
const Colour kLinePeg = rgb(120, 30, 20);  // the pegs that hold the line
const Colour kCellDot = rgb(140, 118, 90);
const Colour kSphere = rgb(214, 64, 40);
const Colour kStroke = rgb(120, 30, 20);

struct Point {
    float x, y;
};

// A canvas of kSamples x kSamples colour samples a pixel, painted in layers.
struct Canvas {
    int width, height;  // in samples
    std::vector<Colour> samples;
    Colour& at(int x, int y) { return samples[size_t(y) * width + x]; }
};

struct View {
    float unit;  // one cell step, in samples
    Point centre;
    float cosTurn, sinTurn;
};

// Where a board point (x and y of the pegs, h of the levels, all 0..3) lands, and how near
// the viewer it is (larger is nearer).
Point project(const View& v, float x, float y, float h, float* nearness = nullptr) {
    const float bx = x - 1.5f, by = y - 1.5f;
    const float across = v.cosTurn * bx - v.sinTurn * by;
    const float towards = v.sinTurn * bx + v.cosTurn * by;
    if (nearness) *nearness = towards + 0.01f * h;
    return {v.centre.x + across * v.unit,
            v.centre.y + (towards * kDepthShare - (h - 1.5f) * kLevelStep) * v.unit};
}

float cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

void fillQuad(Canvas* c, const Point q[4], const Colour& colour) {
    for (int y = 0; y < c->height; ++y)
        for (int x = 0; x < c->width; ++x) {
            const Point p{x + 0.5f, y + 0.5f};
            bool inside = true;
            float sign = 0;
            for (int i = 0; i < 4 && inside; ++i) {
                const float s = cross(q[i], q[(i + 1) % 4], p);
                if (sign == 0) sign = s;
                inside = s * sign >= 0;
            }
            if (inside) c->at(x, y) = colour;
        }
}

float distanceToSegment(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

void strokeSegment(Canvas* c, Point a, Point b, float halfWidth, const Colour& colour,
                   float opacity = 1.0f) {
    const int x0 = std::max(0, int(std::min(a.x, b.x) - halfWidth - 1));
    const int x1 = std::min(c->width, int(std::max(a.x, b.x) + halfWidth + 2));
    const int y0 = std::max(0, int(std::min(a.y, b.y) - halfWidth - 1));
    const int y1 = std::min(c->height, int(std::max(a.y, b.y) + halfWidth + 2));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (distanceToSegment({x + 0.5f, y + 0.5f}, a, b) <= halfWidth)
                c->at(x, y) = mixColour(c->at(x, y), colour, opacity);
}

// A disc, flat or shaded as a sphere lit from the upper left.
void fillDisc(Canvas* c, Point centre, float radius, const Colour& colour, bool shaded) {
    const int x0 = std::max(0, int(centre.x - radius - 1));
    const int x1 = std::min(c->width, int(centre.x + radius + 2));
    const int y0 = std::max(0, int(centre.y - radius - 1));
    const int y1 = std::min(c->height, int(centre.y + radius + 2));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float u = (x + 0.5f - centre.x) / radius, v = (y + 0.5f - centre.y) / radius;
            const float r2 = u * u + v * v;
            if (r2 > 1) continue;
            if (!shaded) {
                c->at(x, y) = colour;
                continue;
            }
            const float nz = std::sqrt(1 - r2);
            const float lit = std::max(0.0f, -0.5f * u - 0.55f * v + 0.67f * nz);
            const Colour body = scaleColour(colour, 0.45f + 0.7f * lit);
            const float shine = std::pow(std::max(0.0f, lit), 24.0f);
            c->at(x, y) = mixColour(body, Colour{1, 1, 1}, clamp01(0.8f * shine));
        }
}

void drawPlate(Canvas* c, const View& v) {
    const float lo = -0.5f, hi = 3.5f;
    const Point plate[4] = {project(v, lo, lo, kPlateLevel), project(v, hi, lo, kPlateLevel),
                            project(v, hi, hi, kPlateLevel), project(v, lo, hi, kPlateLevel)};
    fillQuad(c, plate, kPlate);
    for (int i = 0; i < 4; ++i)
        strokeSegment(c, plate[i], plate[(i + 1) % 4], 0.025f * v.unit, kPlateEdge);
}

bool holdsLine(int x, int y, const BoardCell cells[4]) {
    for (int k = 0; k < 4; ++k)
        if (cells[k].x == x && cells[k].y == y) return true;
    return false;
}

// The pegs far to near, each with its four cells as small dots; the pegs that hold the line
// stand out, so that its spheres' places read in depth.
void drawPegs(Canvas* c, const View& v, const BoardCell cells[4]) {
    struct Peg {
        float nearness;
        int x, y;
    };
    std::vector<Peg> pegs;
    for (int y = 0; y < kBoardSize; ++y)
        for (int x = 0; x < kBoardSize; ++x) {
            float nearness = 0;
            project(v, float(x), float(y), 0, &nearness);
            pegs.push_back({nearness, x, y});
        }
    std::stable_sort(pegs.begin(), pegs.end(),
                     [](const Peg& a, const Peg& b) { return a.nearness < b.nearness; });
    for (const Peg& p : pegs) {
        const float x = float(p.x), y = float(p.y);
        const bool holding = holdsLine(p.x, p.y, cells);
        strokeSegment(c, project(v, x, y, kPlateLevel), project(v, x, y, kPegTop),
                      (holding ? 1.5f : 1.0f) * kPegHalfWidth * v.unit, holding ? kLinePeg : kPeg);
        for (int h = 0; h < kBoardSize; ++h)
            fillDisc(c, project(v, x, y, float(h)), kCellDotRadius * v.unit, kCellDot, false);
    }
}

void drawLine(Canvas* c, const View& v, const BoardCell cells[4]) {
    auto at = [&](const BoardCell& cell, float* nearness = nullptr) {
        return project(v, float(cell.x), float(cell.y), float(cell.h), nearness);
    };
    strokeSegment(c, at(cells[0]), at(cells[3]), kStrokeHalfWidth * v.unit, kStroke, 0.85f);
    int order[4] = {0, 1, 2, 3};
    float nearness[4];
    for (int k = 0; k < 4; ++k) at(cells[k], &nearness[k]);
    std::stable_sort(order, order + 4, [&](int a, int b) { return nearness[a] < nearness[b]; });
    for (int k : order) fillDisc(c, at(cells[k]), kSphereRadius * v.unit, kSphere, true);
}

RgbaImage averageSamples(const Canvas& c, int width, int height) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Colour sum{0, 0, 0};
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    const Colour& s =
                        c.samples[size_t(y * kSamples + j) * c.width + size_t(x * kSamples + i)];
                    sum = Colour{sum.r + s.r, sum.g + s.g, sum.b + s.b};
                }
            putPixel(&image, x, y, scaleColour(sum, 1.0f / (kSamples * kSamples)));
        }
    return image;
}

View viewOf(int width, int height) {
    const float turn = kTurnDegrees * std::numbers::pi_v<float> / 180.0f;
    return {kUnit * float(width),
            {0.5f * float(width), kCentreY * float(height)},
            std::cos(turn),
            std::sin(turn)};
}

// How well a line shows: its length on the picture in whole samples first, then its height and
// nearness.
float showing(const BoardCell cells[4]) {
    const View v = viewOf(kLinePictureWidth, kLinePictureHeight);
    const Point a = project(v, float(cells[0].x), float(cells[0].y), float(cells[0].h));
    const Point b = project(v, float(cells[3].x), float(cells[3].y), float(cells[3].h));
    float heightAndNearness = 0;
    for (int k = 0; k < 4; ++k) {
        float nearness = 0;
        project(v, float(cells[k].x), float(cells[k].y), float(cells[k].h), &nearness);
        heightAndNearness += float(cells[k].h) + nearness;
    }
    return std::round(std::hypot(b.x - a.x, b.y - a.y)) * 100.0f + heightAndNearness;
}

}  // namespace

int32_t clearestLine(const BoardCell (*cells)[4], int32_t count) {
    int32_t best = 0;
    for (int32_t i = 1; i < count; ++i)
        if (showing(cells[i]) > showing(cells[best])) best = i;
    return best;
}

RgbaImage sketchLine(const BoardCell cells[4], int width, int height) {
    Canvas canvas{width * kSamples, height * kSamples, {}};
    canvas.samples.assign(size_t(canvas.width) * canvas.height, kBackground);
    const View view = viewOf(canvas.width, canvas.height);
    drawPlate(&canvas, view);
    drawPegs(&canvas, view, cells);
    drawLine(&canvas, view, cells);
    return averageSamples(canvas, width, height);
}
