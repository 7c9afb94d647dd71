// The board of each skin, its marker round the peg under the pointer, and the soft shadow
// under each peg's bottom sphere, with their textures. The board scene scales the board by
// (6, 3, 6), the marker by 3 and the shadow by 0.875, so the boards are designed in world
// units and divided by that scale when written. Garden, plain and contrast boards go out as
// LWO2, the winter board and the shadow as text meshes, so both readers serve shipped data.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/datagen/common/image_file.h"
#include "tools/datagen/meshes/mesh_writer.h"
#include "tools/datagen/pictures/paint.h"

namespace {

constexpr float pi = 3.14159265f;
constexpr int textureSize = 256;
constexpr int topPixels = 224;      // the board's top face: pixels 0..223 in both directions
constexpr float halfBoard = 12.3f;  // world units: the pegs' squares cover -12..12
constexpr float plateDepth = 0.75f;
constexpr float boardScaleXZ = 6, boardScaleY = 3;

struct Point {
    float x, y, z;
};

// ---- geometry ---------------------------------------------------------------------------

class MeshBuild {
public:
    explicit MeshBuild(Point scale) : scale_(scale) {}

    uint16_t vertex(Point p, float s, float t) {
        mesh_.vertices.push_back(MeshVertex{p.x / scale_.x, p.y / scale_.y, p.z / scale_.z, s, t});
        return uint16_t(mesh_.vertices.size() - 1);
    }

    // A convex polygon as a fan, wound so that its front faces `outward`.
    void polygon(std::vector<uint16_t> corners, Point outward) {
        if (facing(corners[0], corners[1], corners[2], outward) < 0)
            std::reverse(corners.begin(), corners.end());
        for (size_t i = 2; i < corners.size(); ++i)
            mesh_.triangles.push_back({corners[0], corners[i - 1], corners[i]});
    }

    BuiltMesh finish(const std::string& texture, bool alpha) {
        mesh_.texture = texture;
        mesh_.textureAlpha = alpha;
        return mesh_;
    }

private:
    float facing(uint16_t a, uint16_t b, uint16_t c, Point outward) const {
        const MeshVertex &va = mesh_.vertices[a], &vb = mesh_.vertices[b], &vc = mesh_.vertices[c];
        float ux = vb.x - va.x, uy = vb.y - va.y, uz = vb.z - va.z;
        float wx = vc.x - va.x, wy = vc.y - va.y, wz = vc.z - va.z;
        Point n{uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
        return n.x * outward.x + n.y * outward.y + n.z * outward.z;
    }

    Point scale_;
    BuiltMesh mesh_;
};

float topCoordinate(float world) {
    return (world + halfBoard) / (2 * halfBoard) * topPixels / textureSize;
}

struct BoardShape {
    float cornerCut;   // world units cut off each corner (0: square)
    int pegSides;      // 4 or 5
    float pegAngle;    // degrees the peg's cross-section is turned
    bool pointedPegs;  // an apex on top, else a flat cap
    float pegRadius;
    float pegHeight;
};

// The outline of the plate, counter-clockwise seen from above, as (x, z) pairs.
std::vector<Point> plateOutline(const BoardShape& shape) {
    const float w = halfBoard, c = shape.cornerCut;
    if (c <= 0) return {{-w, 0, -w}, {-w, 0, w}, {w, 0, w}, {w, 0, -w}};
    return {{-w, 0, -w + c}, {-w, 0, w - c}, {-w + c, 0, w}, {w - c, 0, w},
            {w, 0, w - c},   {w, 0, -w + c}, {w - c, 0, -w}, {-w + c, 0, -w}};
}

void addPlate(MeshBuild* build, const BoardShape& shape) {
    std::vector<Point> outline = plateOutline(shape);
    std::vector<uint16_t> top;
    for (const Point& p : outline)
        top.push_back(build->vertex(p, topCoordinate(p.x), topCoordinate(p.z)));
    build->polygon(top, {0, 1, 0});
    const float sideTop = float(topPixels + 1) / textureSize;
    for (size_t i = 0; i < outline.size(); ++i) {
        Point a = outline[i], b = outline[(i + 1) % outline.size()];
        Point outward{(a.x + b.x) / 2, 0, (a.z + b.z) / 2};  // the plate is centred on 0
        Point a2{a.x, -plateDepth, a.z}, b2{b.x, -plateDepth, b.z};
        build->polygon({build->vertex(a, 0, sideTop), build->vertex(b, 1, sideTop),
                        build->vertex(b2, 1, 1), build->vertex(a2, 0, 1)},
                       outward);
    }
}

// A peg: a prism whose ring vertices its sides share (smooth shading round it), closed by
// an apex or a flat cap. Its texture varies only along its height, so there is no seam.
void addPeg(MeshBuild* build, const BoardShape& shape, float cx, float cz) {
    const float s = (textureSize - 16) / float(textureSize);  // the middle of the peg strip
    const int n = shape.pegSides;
    std::vector<uint16_t> bottom, top;
    for (int i = 0; i < n; ++i) {
        float angle = (shape.pegAngle + 360.0f * i / n) * pi / 180;
        float x = cx + shape.pegRadius * std::cos(angle),
              z = cz + shape.pegRadius * std::sin(angle);
        bottom.push_back(build->vertex({x, 0, z}, s, float(topPixels - 1) / textureSize));
        top.push_back(build->vertex({x, shape.pegHeight, z}, s, 8.0f / textureSize));
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        float mid = (shape.pegAngle + 360.0f * (i + 0.5f) / n) * pi / 180;
        build->polygon({bottom[i], bottom[j], top[j], top[i]}, {std::cos(mid), 0, std::sin(mid)});
    }
    if (!shape.pointedPegs) {
        build->polygon(top, {0, 1, 0});
        return;
    }
    uint16_t apex = build->vertex({cx, shape.pegHeight + 2 * shape.pegRadius, cz}, s, 0);
    for (int i = 0; i < n; ++i) {
        float mid = (shape.pegAngle + 360.0f * (i + 0.5f) / n) * pi / 180;
        build->polygon({top[i], top[(i + 1) % n], apex}, {std::cos(mid), 1, std::sin(mid)});
    }
}

float pegCentre(int index) { return (index - 1.5f) * 6; }

BuiltMesh boardMesh(const BoardShape& shape, const std::string& texture) {
    MeshBuild build({boardScaleXZ, boardScaleY, boardScaleXZ});
    addPlate(&build, shape);  // first: with no depth test, the pegs must be drawn over it
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) addPeg(&build, shape, pegCentre(x), pegCentre(y));
    return build.finish(texture, false);
}

// A flat ring round the peg under the pointer, between two radii in world units: usually
// thin (1.3 to 1.75), since with no depth test its far side is drawn across the foot of the
// peg; the contrast skin's is thick, to be seen first. Each skin paints its own glow on it.
struct MarkerRadii {
    float inner, outer;
};
constexpr MarkerRadii thinMarker{1.3f, 1.75f};
constexpr MarkerRadii thickMarker{1.0f, 2.2f};

BuiltMesh markerMesh(const std::string& texture, MarkerRadii radii = thinMarker) {
    MeshBuild build({3, 3, 3});
    constexpr int segments = 24;
    std::vector<uint16_t> inner, outer;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * pi * i / segments, c = std::cos(a), s = std::sin(a);
        inner.push_back(build.vertex({radii.inner * c, 0, radii.inner * s}, 0.02f, 0.5f));
        outer.push_back(build.vertex({radii.outer * c, 0, radii.outer * s}, 0.98f, 0.5f));
    }
    for (int i = 0; i < segments; ++i) {
        int j = (i + 1) % segments;
        build.polygon({inner[i], outer[i], outer[j], inner[j]}, {0, 1, 0});
    }
    return build.finish(texture, false);
}

// A square under a sphere (0.875 across its radius), its roundness all in the texture.
BuiltMesh shadowMesh() {
    MeshBuild build({0.875f, 0.875f, 0.875f});
    const float h = 0.96f;
    build.polygon({build.vertex({-h, 0, -h}, 0, 0), build.vertex({-h, 0, h}, 0, 1),
                   build.vertex({h, 0, h}, 1, 1), build.vertex({h, 0, -h}, 1, 0)},
                  {0, 1, 0});
    return build.finish("shadow.png", true);
}

// ---- board textures ---------------------------------------------------------------------

struct BoardLook {
    std::function<Colour(float x, float z)> surface;  // the top's material at world (x, z)
    std::function<Colour(float s, float t)> side;
    std::function<Colour(float height)> peg;  // 0 at the foot, 1 at the tip
    Colour inlay;       // the line round the border and the lips of the grooves
    float borderShade;  // the frame is this much darker than the playing area
};

// How far inside the plate's outline a point lies, in world units.
float insideOutline(const BoardShape& shape, float x, float z) {
    float ax = std::fabs(x), az = std::fabs(z);
    float edge = halfBoard - std::fmax(ax, az);
    if (shape.cornerCut <= 0) return edge;
    return std::fmin(edge, (2 * halfBoard - shape.cornerCut - ax - az) * 0.70710678f);
}

// Grooves between the pegs' squares, socket rings round each peg, a contact shadow at its
// foot and a framed border: the same carving on every skin's material.
Colour carveTop(const BoardShape& shape, const BoardLook& look, float x, float z) {
    Colour c = look.surface(x, z);
    float light = 0, dark = 0;
    if (std::fabs(x) < 12 && std::fabs(z) < 12) {
        for (float g : {-6.0f, 0.0f, 6.0f}) {
            for (float d : {std::fabs(x - g), std::fabs(z - g)}) {
                dark += 0.35f * gaussian(d, 0.08f);
                light += 0.12f * gaussian(d - 0.17f, 0.06f);
            }
        }
    }
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px) {
            float r = std::hypot(x - pegCentre(px), z - pegCentre(py));
            dark += 0.3f * gaussian(r, 0.8f) + 0.3f * gaussian(r - 1.15f, 0.07f);
            light += 0.14f * gaussian(r - 1.3f, 0.06f);
        }
    c = scaleColour(c, 1 - clamp01(dark));
    c = mixColour(c, look.inlay, clamp01(light));
    float edge = insideOutline(shape, x, z);
    if (edge < 1.1f) c = scaleColour(c, look.borderShade);
    c = mixColour(c, look.inlay, 0.8f * gaussian(edge - 0.6f, 0.07f));
    c = mixColour(c, Colour{1, 1, 1}, 0.25f * gaussian(edge, 0.1f));  // the worn top edge
    return c;
}

RgbaImage boardTexture(const BoardShape& shape, const BoardLook& look) {
    RgbaImage image(textureSize, textureSize);
    for (int y = 0; y < textureSize; ++y)
        for (int x = 0; x < textureSize; ++x) {
            Colour c;
            if (x < topPixels && y < topPixels) {
                float wx = (x + 0.5f) / topPixels * 2 * halfBoard - halfBoard;
                float wz = (y + 0.5f) / topPixels * 2 * halfBoard - halfBoard;
                c = carveTop(shape, look, wx, wz);
            } else if (y >= topPixels) {
                c = look.side((x + 0.5f) / textureSize,
                              (y - topPixels + 0.5f) / (textureSize - topPixels));
            } else {
                c = look.peg(1 - (y + 0.5f) / topPixels);
            }
            putPixel(&image, x, y, c);
        }
    return image;
}

BoardLook gardenLook() {
    BoardLook look;
    look.surface = [](float x, float z) {
        int plank = int(std::floor((x + 12.3f) / 3));  // planks 3 units wide, along z
        float tone = valueNoise(float(plank) * 7.1f, 0.5f, 11) * 0.25f;
        float warp = fractalNoise(x * 0.3f, z * 0.08f, 3, 12) * 4;
        float rings = 0.5f + 0.5f * std::sin((x * 1.7f + warp) * 6);
        float fibre = fractalNoise(x * 6, z * 0.35f, 3, 13);
        Colour light = rgb(206, 156, 98), dark = rgb(158, 106, 60);
        Colour c = mixColour(light, dark, clamp01(0.45f * rings + 0.45f * fibre + tone));
        float seam = std::fabs(std::remainder(x + 12.3f, 3.0f));
        return scaleColour(c, 1 - 0.25f * gaussian(seam, 0.05f));
    };
    look.side = [](float s, float t) {
        float grain = fractalNoise(s * 60, t * 3, 3, 14);
        return scaleColour(mixColour(rgb(150, 98, 54), rgb(118, 74, 40), grain), 1 - 0.3f * t);
    };
    look.peg = [](float h) {
        Colour c = mixColour(rgb(96, 58, 30), rgb(170, 112, 62), smoothStep(0, 1, h));
        return mixColour(c, rgb(230, 190, 120), 0.5f * gaussian(h - 0.97f, 0.03f));
    };
    look.inlay = rgb(238, 206, 136);
    look.borderShade = 0.74f;
    return look;
}

BoardLook winterLook() {
    BoardLook look;
    look.surface = [](float x, float z) {
        float cloud = fractalNoise(x * 0.22f, z * 0.22f, 5, 21);
        // Mid ice blue, not white: the pale player's spheres stand out from it.
        Colour c = mixColour(rgb(146, 188, 230), rgb(212, 232, 250), cloud);
        float crack = std::fabs(fractalNoise(x * 0.35f + 40, z * 0.35f, 4, 22) - 0.5f);
        c = mixColour(c, Colour{1, 1, 1}, 0.7f * gaussian(crack, 0.012f));
        float frost = fractalNoise(x * 4, z * 4, 2, 23);
        return mixColour(c, rgb(250, 253, 255), 0.25f * frost);
    };
    look.side = [](float s, float t) {
        float streak = fractalNoise(s * 40, t * 2, 3, 24);
        return mixColour(rgb(150, 192, 230), rgb(96, 140, 190), clamp01(0.6f * t + 0.3f * streak));
    };
    look.peg = [](float h) {
        Colour c = mixColour(rgb(150, 196, 236), rgb(240, 250, 255), smoothStep(0.2f, 1, h));
        return mixColour(c, Colour{1, 1, 1}, 0.4f * gaussian(std::remainder(h * 5, 1.0f), 0.08f));
    };
    look.inlay = rgb(255, 255, 255);
    look.borderShade = 0.86f;
    return look;
}

BoardLook plainLook() {
    BoardLook look;
    look.surface = [](float x, float z) {
        float mottle = fractalNoise(x * 0.18f, z * 0.18f, 4, 31);
        float grit = fractalNoise(x * 5, z * 5, 2, 32);
        Colour c =
            mixColour(rgb(118, 124, 132), rgb(150, 156, 163), clamp01(0.7f * mottle + 0.3f * grit));
        // Fine pale veins, and the candle's warm reflection across the polished top.
        float vein = std::fabs(fractalNoise(x * 0.2f + 17, z * 0.3f, 4, 34) - 0.5f);
        c = mixColour(c, rgb(196, 200, 206), 0.3f * gaussian(vein, 0.009f));
        return mixColour(c, rgb(255, 232, 196), 0.22f * gaussian((x + z) * 0.7071f - 4, 7));
    };
    look.side = [](float s, float t) {
        return scaleColour(
            mixColour(rgb(104, 108, 116), rgb(92, 96, 104), fractalNoise(s * 50, t * 4, 2, 33)),
            1 - 0.2f * t);
    };
    look.peg = [](float h) { return mixColour(rgb(120, 124, 130), rgb(196, 200, 206), h); };
    look.inlay = rgb(196, 202, 210);
    look.borderShade = 0.8f;
    return look;
}

// The contrast skin: an even dark slate top without grain, its grooves and the border's
// inlay a calm mid grey, and light pegs that stand out from it and from the dark spheres.
BoardLook contrastLook() {
    BoardLook look;
    look.surface = [](float, float) { return rgb(46, 50, 58); };
    look.side = [](float, float t) { return scaleColour(rgb(36, 38, 44), 1 - 0.2f * t); };
    look.peg = [](float h) { return mixColour(rgb(206, 208, 214), rgb(250, 250, 252), h); };
    look.inlay = rgb(128, 134, 146);
    look.borderShade = 0.8f;
    return look;
}

// ---- small textures ---------------------------------------------------------------------

// The marker ring's glow across its width (u runs from the inner to the outer edge); LWO2
// textures load without alpha. Each glow keeps a dark, saturated rim against its board, so
// the ring shows on the pale ice as well as on the wood and the stone.
void paintMarker(float u, float, Colour* colour, float* alpha) {
    *colour = mixColour(rgb(214, 128, 22), rgb(255, 248, 196), gaussian(u, 0.56f));
    *alpha = 1;
}

// Cold light in ice: deep blue at the rims, a white-cyan core.
void paintWinterMarker(float u, float, Colour* colour, float* alpha) {
    *colour = mixColour(rgb(22, 70, 190), rgb(214, 246, 255), gaussian(u, 0.5f));
    *alpha = 1;
}

// A candle's flame on the stone: amber rims round a pale golden core.
void paintPlainMarker(float u, float, Colour* colour, float* alpha) {
    *colour = mixColour(rgb(176, 96, 20), rgb(255, 226, 150), gaussian(u, 0.6f));
    *alpha = 1;
}

// The contrast skin's ring: bright yellow through, a paler core.
void paintContrastMarker(float u, float, Colour* colour, float* alpha) {
    *colour = mixColour(rgb(255, 212, 0), rgb(255, 250, 170), gaussian(u, 0.45f));
    *alpha = 1;
}

// Black is painted by the scene (it colours the shadow (0, 0, 0, 0.85)): only alpha matters.
void paintShadow(float u, float v, Colour*, float* alpha) {
    float r = std::hypot(u, v);
    *alpha = 0.85f * gaussian(r, 0.62f) * (1 - smoothStep(0.8f, 1.0f, r));
}

// ---- files ------------------------------------------------------------------------------

bool writeBytes(const std::string& path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

bool writeLwo2(const std::string& folder, const char* name, const BuiltMesh& mesh) {
    Bytes bytes = lwo2Mesh(mesh, "Images/" + mesh.texture);
    return writeBytes(folder + "/" + name, bytes.data(), bytes.size());
}

bool writeText(const std::string& folder, const char* name, const BuiltMesh& mesh) {
    std::string text = textMesh(mesh, name);
    return writeBytes(folder + "/" + name, text.data(), text.size());
}

bool report(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "make_meshes: cannot write %s\n", what);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_meshes <Data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const BoardShape garden{0, 5, 90, true, 0.33f, 6.6f};
    const BoardShape winter{3, 4, 45, true, 0.36f, 6.6f};
    const BoardShape plain{0, 5, 90, false, 0.3f, 6.7f};
    const BoardShape contrast{0, 4, 45, false, 0.38f, 6.6f};
    bool ok =
        report(writeLwo2(folder, "board.lwo", boardMesh(garden, "board_garden.png")),
               "board.lwo") &&
        report(writeText(folder, "board_winter.pouet", boardMesh(winter, "board_winter.png")),
               "board_winter.pouet") &&
        report(writeLwo2(folder, "board_plain.lwo", boardMesh(plain, "board_plain.png")),
               "board_plain.lwo") &&
        report(writeLwo2(folder, "marker.lwo", markerMesh("marker.png")), "marker.lwo") &&
        report(writeLwo2(folder, "marker_winter.lwo", markerMesh("marker_winter.png")),
               "marker_winter.lwo") &&
        report(writeLwo2(folder, "marker_plain.lwo", markerMesh("marker_plain.png")),
               "marker_plain.lwo") &&
        report(writeLwo2(folder, "board_contrast.lwo", boardMesh(contrast, "board_contrast.png")),
               "board_contrast.lwo") &&
        report(writeLwo2(folder, "marker_contrast.lwo",
                         markerMesh("marker_contrast.png", thickMarker)),
               "marker_contrast.lwo") &&
        report(writeText(folder, "Shadow.pouet", shadowMesh()), "Shadow.pouet") &&
        report(writePng(folder + "/board_garden.png", boardTexture(garden, gardenLook())),
               "board_garden.png") &&
        report(writePng(folder + "/board_winter.png", boardTexture(winter, winterLook())),
               "board_winter.png") &&
        report(writePng(folder + "/board_plain.png", boardTexture(plain, plainLook())),
               "board_plain.png") &&
        report(writePng(folder + "/marker.png", paintPicture(64, paintMarker)), "marker.png") &&
        report(writePng(folder + "/marker_winter.png", paintPicture(64, paintWinterMarker)),
               "marker_winter.png") &&
        report(writePng(folder + "/marker_plain.png", paintPicture(64, paintPlainMarker)),
               "marker_plain.png") &&
        report(writePng(folder + "/board_contrast.png", boardTexture(contrast, contrastLook())),
               "board_contrast.png") &&
        report(writePng(folder + "/marker_contrast.png", paintPicture(64, paintContrastMarker)),
               "marker_contrast.png") &&
        report(writePng(folder + "/shadow.png", paintPicture(64, paintShadow)), "shadow.png");
    return ok ? 0 : 1;
}
