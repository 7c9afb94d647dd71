// The scene's sprite pictures: the halo ring round a winning sphere ("whitecircle.png"), the
// dashed ring round a threat a drop can fill now ("threatring.png"), the sparkle star
// ("smallstar.png") and each skin's falling-trail speck. All are white or tinted
// shapes in their alpha channel, drawn as billboards: the halo blended over its sphere, the
// stars and specks added onto the scene.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/datagen/common/image_file.h"
#include "tools/datagen/pictures/paint.h"

namespace {

constexpr float pi = 3.14159265f;

// Fades everything out before the picture's edge, so no billboard shows a square rim.
float edgeFade(float r) { return 1 - smoothStep(0.9f, 1.0f, r); }

// The sphere fills 0.85 of the halo's radius: the ring hugs that edge, glowing outwards.
void paintHalo(float u, float v, Colour* colour, float* alpha) {
    float r = std::hypot(u, v);
    float bright = clamp01(gaussian(r - 0.885f, 0.03f) + 0.4f * gaussian(r - 0.9f, 0.07f));
    // A thin dark seam just outside the bright ring: the ring alone vanishes against white
    // spheres and pale ice, the seam shows there, and on dark boards the ring does.
    float seam = 0.7f * gaussian(r - 0.945f, 0.022f);
    Colour light = mixColour(rgb(255, 246, 210), rgb(255, 255, 255), gaussian(r - 0.885f, 0.03f));
    *colour = mixColour(rgb(45, 32, 18), light, bright / std::fmax(bright + seam, 1e-6f));
    *alpha = std::fmax(bright, seam) * edgeFade(r);
}

// White dashes on a dark band: it shows on light and dark boards alike, and its dashes keep
// it from looking like the winning halo. The band reaches well past the dashes, so what
// filtering blends in at the ring's fading edges is the band's own dark colour.
void paintThreatRing(float u, float v, Colour* colour, float* alpha) {
    const float r = std::hypot(u, v);
    const float fromBand = std::fabs(r - 0.8f);
    const float dashes = smoothStep(-0.2f, 0.2f, std::cos(std::atan2(v, u) * 12));
    const float core = clamp01(1 - fromBand / 0.055f) * dashes;
    const float shade = 0.7f * clamp01((0.13f - fromBand) / 0.04f);
    *colour = mixColour(rgb(24, 20, 16), rgb(255, 255, 255), clamp01(2 * core));
    *alpha = std::fmax(core, shade) * edgeFade(r);
}

// A bright core with four long rays and four short diagonal ones.
void paintStar(float u, float v, Colour* colour, float* alpha) {
    float r = std::hypot(u, v);
    auto ray = [](float along, float across, float length, float width) {
        float fade = clamp01(1 - std::fabs(along) / length);
        return gaussian(across, width * (0.4f + fade)) * fade * fade;
    };
    float d1 = (u + v) * 0.7071f, d2 = (u - v) * 0.7071f;
    float rays = std::fmax(ray(u, v, 1.0f, 0.045f), ray(v, u, 1.0f, 0.045f));
    rays = std::fmax(rays, 0.6f * std::fmax(ray(d1, d2, 0.55f, 0.04f), ray(d2, d1, 0.55f, 0.04f)));
    float glow = gaussian(r, 0.14f) + 0.35f * gaussian(r, 0.4f);
    *colour = Colour{1, 1, 1};
    *alpha = std::fmax(rays, glow) * edgeFade(r);
}

// Garden: a warm pollen speck, white at the heart.
void paintGardenSpeck(float u, float v, Colour* colour, float* alpha) {
    float r = std::hypot(u, v);
    *colour = mixColour(rgb(255, 190, 90), rgb(255, 250, 228), gaussian(r, 0.3f));
    *alpha = (0.85f * gaussian(r, 0.38f) + 0.25f * gaussian(r, 0.75f)) * edgeFade(r);
}

// Winter: a cold glint with six faint points, like a tiny snow crystal.
void paintWinterSpeck(float u, float v, Colour* colour, float* alpha) {
    float r = std::hypot(u, v);
    float angle = std::atan2(v, u);
    float nearestPoint = std::fabs(std::remainder(angle, pi / 3)) * r;  // distance to a ray
    float points = 0.5f * gaussian(nearestPoint, 0.035f) * clamp01(1 - r);
    *colour = mixColour(rgb(140, 195, 255), rgb(240, 250, 255), gaussian(r, 0.28f));
    *alpha = std::fmax(0.8f * gaussian(r, 0.32f) + 0.2f * gaussian(r, 0.7f), points) * edgeFade(r);
}

bool writePicture(const std::string& folder, const char* name, int size, PixelPainter painter) {
    if (writePng(folder + "/" + name, paintPicture(size, painter))) return true;
    std::fprintf(stderr, "make_pictures: cannot write %s\n", name);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <Data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = writePicture(folder, "whitecircle.png", 128, paintHalo) &&
              writePicture(folder, "threatring.png", 128, paintThreatRing) &&
              writePicture(folder, "smallstar.png", 64, paintStar) &&
              writePicture(folder, "trail_garden.png", 64, paintGardenSpeck) &&
              writePicture(folder, "trail_winter.png", 64, paintWinterSpeck);
    return ok ? 0 : 1;
}
