// Decoding pictures into ImageBuffers and resampling them; no window needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <tuple>
#include <vector>

#include "render/texture.h"
#include "tests/gl/gl_window.h"

namespace {

uint32_t quadrants(int32_t x, int32_t y) {
    // Each quadrant also has its own alpha, so a test can tell whether alpha was kept or dropped.
    static const uint32_t colours[4] = {0xFF000080, 0x00FF00FF, 0x0000FF40, 0xFFFFFF00};
    // A 5x4 picture splits at x = 3 and y = 2, so the four quadrants differ in size.
    return colours[(y >= 2 ? 2 : 0) + (x >= 3 ? 1 : 0)];
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string writeBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    std::string path = scratchDirectory() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// An ImageBuffer owning a copy of pixels, as loadImage would hand it out.
ImageBuffer* imageFrom(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                       int32_t channels) {
    auto* image = static_cast<ImageBuffer*>(std::malloc(sizeof(ImageBuffer)));
    image->pixels = static_cast<uint8_t*>(std::malloc(pixels.size()));
    std::memcpy(image->pixels, pixels.data(), pixels.size());
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    // The channel count is kept only as this flag: 4 channels set it and 3 leave it clear.
    image->hasAlpha = channels == 4 ? 1 : 0;
    return image;
}

TEST(LoadImage, KeepsRowsFromTheTopAndTheAlphaOnlyWhenAsked) {
    TestPicture picture = makePicture(5, 4, quadrants);
    std::string path = writeTestPng(picture, "quadrants.png");
    for (bool alpha : {false, true}) {
        ImageLoadOptions options;
        options.alpha = alpha;
        ImageBuffer* image = loadImage(path.c_str(), options);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 5);
        EXPECT_EQ(image->height, 4);
        EXPECT_EQ(image->hasAlpha, alpha ? 1 : 0);
        const size_t channels = alpha ? 4 : 3;
        // The loop covers all 20 pixels of the 5x4 picture. Pixel i of the decoded buffer, at a
        // stride of 3 or 4 bytes, must match pixel i of the RGBA source. This shows the rows run
        // from the top and RGB loading drops the fourth byte.
        for (int32_t i = 0; i < 20; i++) {
            ASSERT_EQ(
                std::memcmp(image->pixels + i * channels, &picture.rgba[size_t(i) * 4], channels),
                0)
                << "pixel " << i << (alpha ? " RGBA" : " RGB");
        }
        freeImage(image);
    }
}

uint32_t crc32Of(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; i++) {
        crc ^= bytes[i];
        // The term 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // PNG CRC-32 polynomial 0xEDB88320 is xored in only after shifting out a 1 bit.
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    // The register starts at all ones and is inverted at the end, as PNG's CRC requires.
    return ~crc;
}

// A well-formed PNG header (with a valid checksum) that states another width.
std::vector<uint8_t> withStatedWidth(std::vector<uint8_t> png, uint32_t width) {
    const uint8_t bytes[4] = {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8),
                              uint8_t(width)};
    // The 8-byte PNG signature is followed by IHDR's length (bytes 8 to 11) and type (bytes 12 to
    // 15). The big-endian width therefore occupies bytes 16 to 19.
    std::memcpy(&png[16], bytes, 4);
    // IHDR's type and its 13 data bytes run from byte 12 to byte 28, which makes 17 bytes.
    uint32_t crc = crc32Of(&png[12], 17);  // chunk type and data of IHDR
    const uint8_t crcBytes[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8),
                                 uint8_t(crc)};
    // The CRC follows the data, at bytes 29 to 32.
    std::memcpy(&png[29], crcBytes, 4);
    return png;
}

TEST(LoadImage, RefusesWhatIsNotAPicture) {
    std::vector<uint8_t> png = fileBytes(writeTestPng(makePicture(16, 16, quadrants), "ok.png"));
    ASSERT_GT(png.size(), 40u);
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<uint8_t> corrupt = png;
    // Bytes 0 to 39 are left alone, keeping the signature, IHDR and the next chunk's length and
    // type intact, so the failure has to come from the scrambled data after them.
    for (size_t i = 40; i < corrupt.size(); i++) corrupt[i] ^= 0x5A;
    // The header claims 70000 pixels across: refused before anything is decoded.
    std::vector<uint8_t> tooWide = withStatedWidth(png, 70000);
    // A chunk said to run far past the end of the file: the decoder would read on through
    // a gigabyte of nothing.
    std::vector<uint8_t> overlong = png;
    const uint8_t gigabyte[4] = {0x40, 0x00, 0x00, 0x00};
    // The value 0x40000000 is 1,073,741,824, written big-endian.
    std::memcpy(&overlong[33], gigabyte, 4);  // the length of the chunk after IHDR
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"truncated.png", truncated},
        {"overlong.png", overlong},
        {"corrupt.png", corrupt},
        {"too_wide.png", tooWide},
        {"empty.png", {}},
        {"text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
    };
    // Each bad input must be refused both when read from a file and when passed from memory.
    for (const auto& [name, bytes] : cases) {
        std::string path = writeBytes(bytes, name);
        EXPECT_EQ(loadImage(path.c_str()), nullptr) << name;
        EXPECT_EQ(loadImageFromMemory(bytes.data(), bytes.size()), nullptr) << name;
    }
    // A missing file and a null path are both refused with null.
    EXPECT_EQ(loadImage((scratchDirectory() + "/missing.png").c_str()), nullptr);
    EXPECT_EQ(loadImage(nullptr), nullptr);
}

// SDL 1.2 keeps a row's length in bytes in 16 bits, so long rows fail in the decoder already;
// columns reach the limit of our own 16-bit sides.
TEST(LoadImage, AcceptsSidesUpTo65535) {
    // The sides are held in uint16_t, so 65535 is the largest that fits. The value 65536 is
    // refused whether it is the width or the height.
    for (auto [width, height, loads] :
         {std::tuple{1, 65535, true}, std::tuple{1, 65536, false}, std::tuple{65536, 1, false}}) {
        std::string path = writeTestPng(makePicture(width, height, quadrants), "long.png");
        ImageBuffer* image = loadImage(path.c_str());
        EXPECT_EQ(image != nullptr, loads) << width << "x" << height;
        if (image) {
            // The height comes back whole, at 65535 and not cut short.
            EXPECT_EQ(image->height, height);
            freeImage(image);
        }
    }
}

TEST(LoadImage, BringsThePictureToThePowerOfTwoSize) {
    std::string path = writeTestPng(makePicture(300, 100, quadrants), "wide.png");
    ImageLoadOptions options;
    options.maxSize = 256;
    options.powerOfTwo = true;
    ImageBuffer* image = loadImage(path.c_str(), options);
    ASSERT_NE(image, nullptr);
    // The width of 300 is cut to the 256 cap.
    EXPECT_EQ(image->width, 256);
    // The height of 100 ends at 128, a power of two above it.
    EXPECT_EQ(image->height, 128);
    freeImage(image);
}

// The spline weight as written: [P(t+2)^3 - 4 P(t+1)^3 + 6 P(t)^3 - 4 P(t-1)^3] / 6.
float referenceWeight(float t) {
    // This is the cube of the positive part, with 0 for u <= 0.
    auto p3 = [](float u) { return u > 0 ? u * u * u : 0.0f; };
    // At t = 0 the weight is (8 - 4) / 6 = 2/3. At t = 1 it is (27 - 32 + 6) / 6 = 1/6, and at t =
    // -1 it is 1/6. At t = 2 it is (64 - 108 + 48 - 4) / 6 = 0. So a sample that lands exactly on
    // a pixel mixes in only its two neighbours.
    return (p3(t + 2) - 4 * p3(t + 1) + 6 * p3(t) - 4 * p3(t - 1)) / 6;
}

// The resampling computed pixel by pixel, straight from its definition.
std::vector<uint8_t> referenceResample(const std::vector<uint8_t>& pixels, int32_t width,
                                       int32_t height, int32_t channels, int32_t newWidth,
                                       int32_t newHeight) {
    std::vector<uint8_t> out(size_t(newWidth) * newHeight * channels);
    // Indices outside the image repeat the edge pixel.
    auto clampIndex = [](int32_t i, int32_t size) { return i < 0 ? 0 : i >= size ? size - 1 : i; };
    for (int32_t i = 0; i < newHeight; i++) {
        for (int32_t j = 0; j < newWidth; j++) {
            // The source coordinate is j * width / newWidth, with no half-pixel offset. For
            // example, output column 1 of a 4-to-2 shrink reads source x = 2.
            float x = float(j) * float(width) / float(newWidth);
            float y = float(i) * float(height) / float(newHeight);
            // Both coordinates are non-negative, so truncation here is the floor.
            int32_t ix = int32_t(x), iy = int32_t(y);
            float dx = x - float(ix), dy = y - float(iy);
            float sums[4] = {0, 0, 0, 0};
            // The neighbourhood is a 4x4 block of pixels, running from one before the sample to
            // two after it on each axis.
            for (int32_t m = -1; m <= 2; m++) {
                for (int32_t n = -1; n <= 2; n++) {
                    const uint8_t* p = &pixels[(size_t(clampIndex(iy + m, height)) * width +
                                                size_t(clampIndex(ix + n, width))) *
                                               channels];
                    for (int32_t c = 0; c < channels; c++)
                        sums[c] += float(p[c]) * referenceWeight(float(n) - dx) *
                                   referenceWeight(dy - float(m));
                }
            }
            for (int32_t c = 0; c < channels; c++)
                out[(size_t(i) * newWidth + j) * channels + c] = uint8_t(int32_t(sums[c]));
        }
    }
    return out;
}

TEST(ResampleImage, MatchesTheSplineDefinitionExactly) {
    struct Case {
        int32_t width, height, channels, newWidth, newHeight;
    };
    // The cases cover a shrink, enlargements, a 1x1 source, a single row and an unchanged size.
    const Case cases[] = {
        {300, 100, 3, 256, 128}, {7, 5, 4, 16, 8}, {64, 64, 3, 32, 32},
        {1, 1, 4, 4, 2},         {33, 1, 3, 8, 1}, {5, 9, 4, 5, 9},
    };
    // A fixed seed makes the random pixels the same on every run.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " -> " << c.newWidth << "x" << c.newHeight);
        std::vector<uint8_t> pixels(size_t(c.width) * c.height * c.channels);
        for (uint8_t& p : pixels) p = uint8_t(random());
        ImageBuffer* image = imageFrom(pixels, c.width, c.height, c.channels);
        ASSERT_TRUE(resampleImage(image, uint16_t(c.newWidth), uint16_t(c.newHeight)));
        ASSERT_EQ(image->width, c.newWidth);
        ASSERT_EQ(image->height, c.newHeight);
        std::vector<uint8_t> expected =
            referenceResample(pixels, c.width, c.height, c.channels, c.newWidth, c.newHeight);
        // There is no tolerance here, so any difference in rounding or weights fails the test.
        EXPECT_EQ(std::memcmp(image->pixels, expected.data(), expected.size()), 0);
        freeImage(image);
    }
}

TEST(ResampleImage, KeepsTheImageWhenTheNewSizeIsEmpty) {
    const uint8_t bytes[3] = {1, 2, 3};
    ImageBuffer* image = imageFrom({1, 2, 3}, 1, 1, 3);
    // An empty target size and a null image are both refused, and the image keeps its size and
    // bytes.
    EXPECT_FALSE(resampleImage(image, 0, 4));
    EXPECT_FALSE(resampleImage(nullptr, 4, 4));
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(std::memcmp(image->pixels, bytes, 3), 0);
    freeImage(image);
    // freeImage accepts null.
    freeImage(nullptr);
}

TEST(ResampleImage, SmoothsAStepWithTheSplineWeights) {
    // A 4-pixel grey ramp halved: the weights 1/6, 2/3, 1/6 around each sampled pixel.
    ImageBuffer* image = imageFrom({0, 0, 0, 60, 60, 60, 120, 120, 120, 180, 180, 180}, 4, 1, 3);
    // Output pixel 0 samples source x = 0 and output pixel 1 samples source x = 1 * 4 / 2 = 2. The
    // single row is clamped vertically, so the vertical weights sum to 1.
    ASSERT_TRUE(resampleImage(image, 2, 1));
    EXPECT_NEAR(image->pixels[0], 10, 1);   // 0/6 + 0*2/3 + 60/6
    EXPECT_NEAR(image->pixels[3], 120, 1);  // 60/6 + 120*2/3 + 180/6
    freeImage(image);
}

}  // namespace
