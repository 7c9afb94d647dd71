// The game screen's generated pictures, as the shipped skins file names them: what would
// spoil the look or the play if the generator went wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "render/texture.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "tests/support/scratch_dir.h"

namespace {

// The garden, winter and plain skins: coloured spheres, player 2's mark optional, textured
// grounds. The contrast skin after them pairs pure light and dark, always marked, on even
// dark grounds.
constexpr int32_t skinCount = 3;
constexpr int32_t contrastSkin = 3;
constexpr int32_t allSkins = 4;

struct Picture {
    ImageBuffer* image;
    explicit Picture(const char* name, bool alpha)
        : image(name ? loadImage(name, ImageLoadOptions{.alpha = alpha}) : nullptr) {}
    ~Picture() { freeImage(image); }
    int channels() const { return image->hasAlpha ? 4 : 3; }
    const uint8_t* at(int x, int y) const {
        return image->pixels + (size_t(y) * image->width + x) * channels();
    }
    int alpha(int x, int y) const { return image->hasAlpha ? at(x, y)[3] : 255; }
    float luma(int x, int y) const {
        const uint8_t* p = at(x, y);
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
};

// Mean colour (R, G, B) and lightness of the fully opaque pixels.
struct Mean {
    float rgb[3];
    float luma;
};
Mean opaqueMean(const Picture& p) {
    double sum[4] = {0, 0, 0, 0};
    long count = 0;
    for (int y = 0; y < p.image->height; ++y)
        for (int x = 0; x < p.image->width; ++x) {
            if (p.alpha(x, y) < 255) continue;
            for (int c = 0; c < 3; ++c) sum[c] += p.at(x, y)[c];
            sum[3] += p.luma(x, y);
            ++count;
        }
    if (count == 0) return Mean{{0, 0, 0}, 0};
    return Mean{{float(sum[0] / count), float(sum[1] / count), float(sum[2] / count)},
                float(sum[3] / count)};
}

float hueDegrees(const float rgb[3]) {
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    return std::atan2(std::sqrt(3.0f) * (g - b), 2 * r - g - b) * 180.0f / 3.14159265f;
}

// The shipped skins file and pictures, read from the build's Data folder.
class GamePictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        inData = new WorkingDirectory(ORBALON_DATA_DIR);
        appSettings.skin = 0;
        ASSERT_TRUE(skinsLoad());
    }
    static void TearDownTestSuite() {
        skinsFree();
        delete inData;
    }
    static const char* resourceOf(int32_t skin, const char* entry) {
        setCurrentSkin(skin);
        return skinResource(entry);
    }
    static WorkingDirectory* inData;
};
WorkingDirectory* GamePictures::inData = nullptr;

TEST_F(GamePictures, SpherePairsDifferClearlyInLightnessAndHue) {
    for (int32_t skin = 0; skin < skinCount; ++skin) {
        Picture one(resourceOf(skin, "sphere1"), true), two(resourceOf(skin, "sphere2"), true);
        ASSERT_TRUE(one.image && two.image) << "skin " << skin;
        const Mean a = opaqueMean(one), b = opaqueMean(two);
        // A fifth of the grey scale apart, whatever colours a player sees.
        EXPECT_GE(std::fabs(a.luma - b.luma), 255.0f / 5) << "skin " << skin;
        float hueApart = std::fabs(hueDegrees(a.rgb) - hueDegrees(b.rgb));
        hueApart = std::fmin(hueApart, 360 - hueApart);
        EXPECT_GE(hueApart, 60.0f) << "skin " << skin;
    }
}

// The mark must tell player 2's sphere apart by shape in grey alone: across its middle, a
// light ring stands out from the dark sphere, where the unmarked sphere stays dark, and
// nothing else of the sphere changes.
TEST_F(GamePictures, PlayerTwosMarkedSphereShowsALightRingInGrey) {
    for (int32_t skin = 0; skin < skinCount; ++skin) {
        Picture plain(resourceOf(skin, "sphere2"), true);
        Picture marked(resourceOf(skin, "sphere2marked"), true);
        ASSERT_TRUE(plain.image && marked.image) << "skin " << skin;
        ASSERT_EQ(plain.image->width, marked.image->width);
        ASSERT_EQ(plain.image->height, marked.image->height);
        const int w = marked.image->width, y = marked.image->height / 2;
        float ringLift = 0;
        for (int x = w / 2; x < w; ++x)
            ringLift = std::fmax(ringLift, marked.luma(x, y) - plain.luma(x, y));
        EXPECT_GE(ringLift, 100.0f) << "skin " << skin;
        // The middle and the rim are the plain sphere's.
        for (int x : {w / 2, w / 2 + 1, w - 8, w - 4})
            EXPECT_NEAR(marked.luma(x, y), plain.luma(x, y), 1.0f) << "skin " << skin << " x " << x;
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(marked.alpha(x, y), plain.alpha(x, y)) << "skin " << skin << " x " << x;
    }
}

// Hue of an (r, g, b) colour in degrees; none for a grey.
std::optional<float> hueOf(const float rgb[3]) {
    const float high = std::fmax(rgb[0], std::fmax(rgb[1], rgb[2]));
    const float low = std::fmin(rgb[0], std::fmin(rgb[1], rgb[2]));
    if (high <= 0 || (high - low) / high < 0.15f) return std::nullopt;
    return hueDegrees(rgb);
}

// For players who need contrast: the spheres half the grey scale apart with or without the
// sphere marks preference, player 2's always marked, and the won lines and ghosts in a hue
// neither sphere has.
TEST_F(GamePictures, TheContrastSkinsSpheresAreHalfTheGreyScaleApartAndItsMarksAHueApart) {
    Picture one(resourceOf(contrastSkin, "sphere1"), true);
    ASSERT_NE(one.image, nullptr);
    const Mean light = opaqueMean(one);
    for (const char* entry : {"sphere2", "sphere2marked"}) {
        Picture two(resourceOf(contrastSkin, entry), true);
        ASSERT_NE(two.image, nullptr) << entry;
        EXPECT_GE(light.luma - opaqueMean(two).luma, 255.0f / 2) << entry;
        // The mark: a light ring round the dark middle, along the middle row.
        const int w = two.image->width, y = two.image->height / 2;
        float ring = 0;
        for (int x = w / 2; x < w; ++x) ring = std::fmax(ring, two.luma(x, y));
        EXPECT_GE(ring - two.luma(w / 2, y), 100.0f) << entry;
    }
    setCurrentSkin(contrastSkin);
    const uint32_t mark = skinColour("markColour", 0);
    ASSERT_NE(mark & 0xFF, 0u) << "the skin gives no colour of its own";
    const float markRgb[3] = {float(mark >> 24), float((mark >> 16) & 0xFF),
                              float((mark >> 8) & 0xFF)};
    const std::optional<float> markHue = hueOf(markRgb);
    ASSERT_TRUE(markHue) << "the mark colour is a grey";
    for (const char* entry : {"sphere1", "sphere2"}) {
        Picture sphere(resourceOf(contrastSkin, entry), true);
        ASSERT_NE(sphere.image, nullptr) << entry;
        const std::optional<float> sphereHue = hueOf(opaqueMean(sphere).rgb);
        if (!sphereHue) continue;  // a grey: any hue is apart from it
        float apart = std::fabs(*markHue - *sphereHue);
        EXPECT_GE(std::fmin(apart, 360 - apart), 60.0f) << entry;
    }
}

TEST_F(GamePictures, SpheresAreRoundAndFillTheirSquare) {
    for (int32_t skin = 0; skin < allSkins; ++skin)
        for (const char* entry : {"sphere1", "sphere2", "sphere2marked"}) {
            Picture p(resourceOf(skin, entry), true);
            ASSERT_NE(p.image, nullptr) << skin << entry;
            const int w = p.image->width, h = p.image->height;
            ASSERT_EQ(w, h);
            const int last = w - 1;
            EXPECT_EQ(p.alpha(w / 2, h / 2), 255);
            for (auto [x, y] : {std::pair{w / 2, 0}, {0, h / 2}, {last, h / 2}, {w / 2, last}})
                EXPECT_GE(p.alpha(x, y), 128) << skin << entry << " edge " << x << "," << y;
            for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
                EXPECT_EQ(p.alpha(x, y), 0) << skin << entry << " corner";
            // Antialiased: the rim has partly transparent pixels.
            int partial = 0;
            for (int x = 0; x < w; ++x) partial += p.alpha(x, h / 4) % 255 != 0;
            EXPECT_GE(partial, 2) << skin << entry;
        }
}

// Texture filtering blends a visible texel with its transparent neighbours' colours: those
// must be about as light as the visible pixels beside them, or a dark rim shows. A drawn
// outline is no fault: a transparent pixel is only compared with the darkest visible pixel
// within two of it.
TEST_F(GamePictures, AlphaEdgesHaveNoDarkFringe) {
    std::vector<std::string> names = {"petal_crystal.png", "TitleLogo_Small.png", "threatring.png"};
    for (int32_t skin = 0; skin < allSkins; ++skin)
        for (const char* entry : {"sphere1", "sphere2", "sphere2marked", "petal", "flake"})
            names.push_back(resourceOf(skin, entry));
    for (const std::string& name : names) {
        Picture p(name.c_str(), true);
        ASSERT_NE(p.image, nullptr) << name;
        float worst = 0;
        for (int y = 0; y < p.image->height; ++y)
            for (int x = 0; x < p.image->width; ++x) {
                if (p.alpha(x, y) == 255) continue;
                float darkestVisible = 256;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= p.image->width || ny >= p.image->height ||
                            p.alpha(nx, ny) < 128)
                            continue;
                        darkestVisible = std::min(darkestVisible, p.luma(nx, ny));
                    }
                if (darkestVisible < 256) worst = std::max(worst, darkestVisible - p.luma(x, y));
            }
        EXPECT_LE(worst, 24.0f) << name << " has an edge darker than its picture";
    }
}

// Largest number of equal pixels in a row of any line: long runs show flat bands.
int longestFlatRun(const Picture& p) {
    int longest = 0;
    for (int y = 0; y < p.image->height; ++y) {
        int run = 1;
        for (int x = 1; x < p.image->width; ++x) {
            const uint8_t *a = p.at(x - 1, y), *b = p.at(x, y);
            run = (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) ? run + 1 : 1;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(GamePictures, BackgroundsFillTheScreenWithDitheredGradients) {
    for (int32_t skin = 0; skin < skinCount; ++skin) {
        Picture p(resourceOf(skin, "gamebg"), false);
        ASSERT_NE(p.image, nullptr) << "skin " << skin;
        EXPECT_GE(p.image->width, 800);
        EXPECT_GE(p.image->height, 600);
        EXPECT_EQ(p.image->width * 3, p.image->height * 4) << "skin " << skin << " is not 4:3";
        EXPECT_LT(longestFlatRun(p), 32) << "skin " << skin;
        float top = 0, bottom = 0;
        for (int x = 0; x < p.image->width; ++x) {
            top += p.luma(x, p.image->height / 8);
            bottom += p.luma(x, p.image->height * 7 / 8);
        }
        EXPECT_GE(std::fabs(top - bottom) / p.image->width, 8.0f) << "skin " << skin;
    }
}

// Each petal stands on its base at the heart of the flower, the bottom centre of the
// picture, and reaches up to its tip at the top centre. A garden petal is widest below its
// middle, nearer the heart.
TEST_F(GamePictures, PetalsHaveTheirBaseAtTheBottomAndTheirTipAtTheTop) {
    const struct Case {
        const char* name;
        bool widestBelowMiddle;
    } cases[] = {{"petal.png", true}, {"petal_crystal.png", false}};
    for (int32_t skin = 0; skin < skinCount; ++skin) {
        const std::string named = resourceOf(skin, "petal");
        EXPECT_TRUE(named == cases[0].name || named == cases[1].name) << named;
    }
    for (const Case& c : cases) {
        Picture p(c.name, true);
        ASSERT_NE(p.image, nullptr) << c.name;
        const int w = p.image->width, h = p.image->height;
        int top = h, bottom = -1, widestRow = 0, widest = 0;
        for (int y = 0; y < h; ++y) {
            int width = 0;
            for (int x = 0; x < w; ++x) width += p.alpha(x, y) >= 128;
            if (width == 0) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (width > widest) widest = width, widestRow = y;
        }
        EXPECT_LT(top, h / 10) << c.name;
        EXPECT_GE(p.alpha(w / 2, top), 128) << c.name << ": the tip is off centre";
        EXPECT_GE(p.alpha(w / 2, h - 2), 128) << c.name << ": no base at the heart";
        if (c.widestBelowMiddle) {
            EXPECT_GT(widestRow, h / 2) << c.name;
        }
    }
}

}  // namespace
