// The texture table with a real OpenGL context: the cache, reference counts, the 512-slot
// limit, and that a failed load leaves nothing behind.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/draw2d.h"
#include "render/texture.h"
#include "render/texture_table.h"
#include "tests/gl/gl_window.h"

namespace {

using TextureTableTest = GlWindowTest<640, 480>;

// Test picture: in alternating 4×4 squares, (x/4 + y/4) odd gives the fixed colour 0xFF2040FF, and
// even squares put x*3 in the top byte and y*5 in the next one with the low byte 0xFF. For
// example, (0,0) gives 0x000000FF and (4,0) gives 0xFF2040FF, so the pixel values change with
// position rather than repeating one colour.
uint32_t checker(int32_t x, int32_t y) {
    return ((x / 4 + y / 4) % 2) ? 0xFF2040FF
                                 : uint32_t(x * 3) << 24 | uint32_t(y * 5) << 16 | 0xFF;
}

// A handle without a slot reports 0, so a released texture and an unknown handle read the same.
int32_t refCountOf(TextureHandle handle) {
    const TextureSlot* slot = textureSlotByHandle(handle);
    return slot ? slot->refCount : 0;
}

// The same directory, the file name in capitals: the cache must not care.
std::string upperCaseFileName(const std::string& path) {
    std::string result = path;
    // rfind returns npos when there is no slash, and npos + 1 wraps to 0, so the whole string is
    // uppercased. Otherwise only the part after the last slash changes and the directory part
    // keeps its case.
    for (size_t i = path.rfind('/') + 1; i < result.size(); i++)
        result[i] = char(std::toupper(static_cast<unsigned char>(result[i])));
    return result;
}

TEST_F(TextureTableTest, CachesByNameIgnoringCaseWithTheSameOptions) {
    std::string path = writeTestPng(makePicture(16, 16, checker), "ball.png");
    // Counting against the slots already taken lets the test run after others without assuming an
    // empty table.
    const int32_t before = textureSlotsInUse();
    TextureHandle first = loadTexture(path.c_str());
    ASSERT_NE(first, 0u);
    // The second load returns the cached handle and raises its count instead of taking a new slot.
    TextureHandle again = loadTexture(upperCaseFileName(path).c_str());
    EXPECT_EQ(again, first);
    EXPECT_EQ(refCountOf(first), 2);

    // Other options or the other kind of texture are other textures.
    TextureHandle withAlpha = loadTexture(path.c_str(), {textureAlpha()});
    TextureHandle halfSize = loadTexture(path.c_str(), {textureScale(0.5f)});
    TextureHandle tiled = loadTiledImage(path.c_str(), GL_RGB);
    TextureHandle tiledAgain = loadTiledImage(upperCaseFileName(path).c_str(), GL_RGB);
    for (TextureHandle other : {withAlpha, halfSize, tiled}) {
        EXPECT_NE(other, 0u);
        EXPECT_NE(other, first);
    }
    EXPECT_EQ(tiledAgain, tiled);
    EXPECT_EQ(refCountOf(tiled), 2);
    uint16_t w = 0, h = 0;
    // A 16×16 picture at scale 0.5 reports 8×8.
    EXPECT_TRUE(getTextureSize(halfSize, &w, &h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);

    // Two loads need two releases: the first release leaves one reference and the second frees the
    // slot.
    releaseTexture(first);
    EXPECT_EQ(refCountOf(first), 1);
    releaseTexture(first);
    EXPECT_EQ(textureSlotByHandle(first), nullptr);
    releaseTexture(withAlpha);
    releaseTexture(halfSize);
    // tiled was loaded twice (once under the uppercase name), so it is released twice.
    releaseTiledImage(tiled);
    releaseTiledImage(tiled);
    EXPECT_EQ(textureSlotsInUse(), before);
    // Releasing a freed handle or 0 must leave the slot count unchanged.
    releaseTexture(first);  // already gone: ignored
    releaseTexture(0);
    releaseTiledImage(0);
    EXPECT_EQ(textureSlotsInUse(), before);
}

TEST_F(TextureTableTest, SingleTexturesGetPowerOfTwoSides) {
    struct Case {
        int32_t width, height;
        uint16_t expectedWidth, expectedHeight;
    };
    // 300×100 comes out 256×128: the width is cut to 256 and the height is rounded up from 100 to
    // 128. Sides that are already powers of two, such as 64 and 1, stay as they are.
    for (const Case& c : {Case{300, 100, 256, 128}, Case{64, 64, 64, 64}, Case{1, 1, 1, 1}}) {
        std::string path = writeTestPng(makePicture(c.width, c.height, checker), "size.png");
        TextureHandle handle = loadTexture(path.c_str());
        ASSERT_NE(handle, 0u);
        uint16_t w = 0, h = 0;
        EXPECT_TRUE(getTextureSize(handle, &w, &h));
        EXPECT_EQ(w, c.expectedWidth);
        EXPECT_EQ(h, c.expectedHeight);
        releaseTexture(handle);
    }
}

// A 64×64 picture needs no resampling, so drawing it one texel per pixel and reading it back must
// give the source colours exactly.
TEST_F(TextureTableTest, APictureOfTheRightSizeIsUploadedUnchanged) {
    TestPicture picture = makePicture(64, 64, checker);
    std::string path = writeTestPng(picture, "exact.png");
    TextureHandle handle = loadTexture(path.c_str());
    ASSERT_NE(handle, 0u);
    beginPicture2D(640, 480);
    glBindTexture(GL_TEXTURE_2D, handle);
    // Passing true asks for edge clamping, whose coordinates run over the whole 0..1 range, so no
    // texel is shifted by the half-texel inset.
    drawTileQuad(tileQuad(0, 0, 64, 64, true));
    std::vector<uint8_t> drawn = readBackBuffer(0, 0, 64, 64);
    // The readback has three bytes per pixel and the picture has four, so only R, G and B are
    // compared and alpha is skipped.
    for (size_t i = 0; i < 64 * 64; i++) {
        for (size_t c = 0; c < 3; c++)
            ASSERT_EQ(drawn[i * 3 + c], picture.rgba[i * 4 + c]) << "pixel " << i;
    }
    releaseTexture(handle);
}

TEST_F(TextureTableTest, ATiledImageIsAChainOfRowsOfTiles) {
    std::string path = writeTestPng(makePicture(800, 600, checker), "background.png");
    TextureHandle handle = loadTiledImage(path.c_str(), GL_RGB);
    ASSERT_NE(handle, 0u);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(getTiledImageSize(handle, &w, &h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    int32_t tiles = 0, rows = 0, height = 0, rowWidth = 0;
    // Tiles are chained through next, which holds a slot index, and a negative value ends the
    // chain.
    for (const TextureSlot* tile = textureSlotByHandle(handle); tile;
         tile = tile->next >= 0 ? textureSlotAt(tile->next) : nullptr) {
        tiles++;
        rowWidth += tile->width;
        // endOfRow closes a row: the widths summed since the previous row must equal the picture
        // width, and the row's height is counted once.
        if (tile->endOfRow) {
            EXPECT_EQ(rowWidth, 800);
            rowWidth = 0;
            rows++;
            height += tile->height;
        }
    }
    EXPECT_EQ(tiles, 12);  // rows of 512, 64, 16 and 8, each of 512 + 256 + 32
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(height, 600);
    releaseTiledImage(handle);

    TextureHandle dot =
        loadTiledImage(writeTestPng(makePicture(1, 1, checker), "dot.png").c_str(), GL_RGBA);
    uint16_t tileWidth = 0, tileHeight = 0;
    EXPECT_TRUE(getTextureSize(dot, &tileWidth, &tileHeight));
    EXPECT_EQ(tileWidth, 1);
    EXPECT_EQ(tileHeight, 1);
    // A one-pixel picture is a single 1×1 tile whose next marks the last tile of the chain.
    EXPECT_EQ(textureSlotByHandle(dot)->next, slotLastTile);
    releaseTiledImage(dot);
}

TEST_F(TextureTableTest, UnknownHandlesReportNothing) {
    int32_t w = 5, h = 5;
    // On failure getTiledImageSize zeroes its outputs, which is why w and h start at 5.
    // getTextureSize then must accept null outputs for handle 0.
    EXPECT_FALSE(getTiledImageSize(123456, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(getTextureSize(0, nullptr, nullptr));
}

TEST_F(TextureTableTest, AFullTableRefusesEveryLoadAndStaysAsItWas) {
    std::string small = writeTestPng(makePicture(8, 8, checker), "small.png");
    std::string large = writeTestPng(makePicture(800, 600, checker), "large.png");
    const uint8_t pixel[4] = {1, 2, 3, 4};
    std::vector<TextureHandle> filler;
    // The loop checks slots in use rather than the number of uploads, so it stops with exactly
    // three slots free.
    while (textureSlotsInUse() < textureSlotCount - 3) {
        TextureHandle handle = uploadTiledImage(pixel, 1, 1, GL_RGBA);
        ASSERT_NE(handle, 0u);
        filler.push_back(handle);
    }
    // Three slots left: an 800 x 600 picture needs twelve, and leaves none of them taken.
    EXPECT_EQ(loadTiledImage(large.c_str(), GL_RGB), 0u);
    EXPECT_EQ(textureSlotsInUse(), textureSlotCount - 3);
    while (textureSlotsInUse() < textureSlotCount)
        filler.push_back(uploadTiledImage(pixel, 1, 1, GL_RGBA));
    // With the table full, every loader returns 0, grabScreen included.
    EXPECT_EQ(loadTexture(small.c_str()), 0u);
    EXPECT_EQ(loadTiledImage(small.c_str(), GL_RGB), 0u);
    EXPECT_EQ(uploadTiledImage(pixel, 1, 1, GL_RGBA), 0u);
    EXPECT_EQ(grabScreen(GL_BACK, 0, 0, 4, 4), 0u);
    EXPECT_EQ(textureSlotsInUse(), textureSlotCount);
    for (TextureHandle handle : filler) releaseTiledImage(handle);
    // Zero remain only if nothing outside this test held a slot.
    EXPECT_EQ(textureSlotsInUse(), 0);
}

TEST_F(TextureTableTest, FailedLoadsLeaveNothingInTheTable) {
    std::string corrupt = scratchDirectory() + "/corrupt.png";
    FILE* file = std::fopen(corrupt.c_str(), "wb");
    // A valid PNG signature followed by junk gets past the signature check and fails inside the
    // decoder.
    std::fputs("\x89PNG\r\n\x1a\n not really", file);
    std::fclose(file);
    std::string tiny = writeTestPng(makePicture(4, 4, checker), "tiny.png");
    const int32_t before = textureSlotsInUse();
    EXPECT_EQ(loadTexture((scratchDirectory() + "/missing.png").c_str()), 0u);
    EXPECT_EQ(loadTexture(corrupt.c_str()), 0u);
    EXPECT_EQ(loadTiledImage(corrupt.c_str(), GL_RGBA), 0u);
    // 4 × 0.1 is 0.4, which truncates to a 0×0 target.
    EXPECT_EQ(loadTexture(tiny.c_str(), {textureScale(0.1f)}), 0u);  // scaled to nothing
    // GL_LUMINANCE is refused as a tiled-image format.
    EXPECT_EQ(loadTiledImage(tiny.c_str(), GL_LUMINANCE), 0u);
    EXPECT_EQ(loadTexture(nullptr), 0u);
    EXPECT_EQ(loadTiledImage(nullptr, GL_RGB), 0u);
    EXPECT_EQ(uploadTiledImage(nullptr, 4, 4, GL_RGB), 0u);
    EXPECT_EQ(textureSlotsInUse(), before);
}

}  // namespace
