// Sizes of pictures in OpenGL: power-of-two rounding and the cutting of tiled images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/draw2d_layout.h"
#include "render/texture.h"
#include "render/texture_layout.h"

namespace {

struct TargetCase {
    uint32_t width, height;
    float scale;
    uint16_t maxSize;
    bool powerOfTwo;
    uint32_t expectedWidth, expectedHeight;
};

TEST(ImageTargetSize, ScalesClampsAndRounds) {
    const TargetCase cases[] = {
        {300, 100, 1.0f, 256, true, 256, 128},  // clamped to 256, then 100 up to 128
        {64, 64, 1.0f, 256, true, 64, 64},      // already fine: unchanged
        {200, 1, 1.0f, 256, true, 256, 1},      // up to the next power; 1 stays 1
        {256, 257, 1.0f, 256, true, 256, 256},
        {300, 290, 1.0f, 300, true, 256, 256},  // at maxSize, and above it: down
        {10, 10, 0.7f, 256, false, 7, 7},       // the product is a float: 7, not 6
        {300, 100, 0.5f, 65535, false, 150, 50},
        {4, 4, 0.1f, 256, true, 0, 0},  // scaled to nothing
        {640, 480, 2.0f, 1000, false, 1000, 960},
        {8, 8, -1.0f, 256, true, 0, 0},  // odd scales do not wrap around
    };
    for (const TargetCase& c : cases) {
        ImageLoadOptions options;
        options.scale = c.scale;
        options.maxSize = c.maxSize;
        options.powerOfTwo = c.powerOfTwo;
        uint32_t w = 1234, h = 1234;
        imageTargetSize(c.width, c.height, options, &w, &h);
        EXPECT_EQ(w, c.expectedWidth) << c.width << "x" << c.height << " scale " << c.scale;
        EXPECT_EQ(h, c.expectedHeight) << c.width << "x" << c.height << " scale " << c.scale;
    }
}

TEST(PowerOfTwoSide, FollowsTheRoundingRule) {
    const uint32_t cases[][3] = {
        // side, maxSize, expected
        {200, 256, 256}, {256, 256, 256}, {1, 256, 1},     {0, 256, 0},
        {129, 256, 256}, {3, 256, 4},     {255, 200, 128}, {65535, 65535, 32768},
    };
    for (const auto& c : cases) EXPECT_EQ(powerOfTwoSide(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

std::vector<TileRect> tilesOf(int32_t width, int32_t height, int32_t maxSize) {
    std::vector<TileRect> tiles;
    TileCursor cursor;
    if (!tileCursorStart(&cursor, width, height, maxSize)) return tiles;
    TileRect tile;
    while (tileCursorNext(&cursor, &tile) && tiles.size() < 10000) tiles.push_back(tile);
    return tiles;
}

// Every pixel of the picture lies in exactly one tile, and rows are cut as the drawing walks
// them: left to right, each row ending with endOfRow.
void expectCoversPicture(const std::vector<TileRect>& tiles, int32_t width, int32_t height) {
    std::vector<int> covered(size_t(width) * height, 0);
    int32_t x = 0, y = 0;
    for (const TileRect& t : tiles) {
        EXPECT_EQ(t.x, x);
        EXPECT_EQ(t.y, y);
        for (int32_t row = t.y; row < t.y + t.height && row < height; row++)
            for (int32_t col = t.x; col < t.x + t.width && col < width; col++)
                covered[size_t(row) * width + col]++;
        x += t.width;
        if (t.endOfRow) {
            x = 0;
            y += t.height;
        }
    }
    for (int c : covered) ASSERT_EQ(c, 1);
}

struct TilingCase {
    int32_t width, height, maxSize;
    std::vector<int32_t> rowHeights;
    std::vector<int32_t> rowWidths;  // the tile widths of every row
};

TEST(TileCursor, CutsPicturesIntoPowerOfTwoTiles) {
    const TilingCase cases[] = {
        {800, 600, 1024, {512, 64, 16, 8}, {512, 256, 32}},
        {800, 600, 16384, {512, 64, 16, 8}, {512, 256, 32}},
        {256, 8, 256, {8}, {64, 64, 64, 64}},  // no tile wider than 8 times its height
        {1, 1, 256, {1}, {1}},
        {3,
         256,
         256,
         {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
          8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
         {2, 1}},  // a thin picture starts with tiles 8 times its narrowest width high
        {640, 480, 256, {256, 128, 64, 32}, {256, 256, 128}},
    };
    for (const TilingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " max " << c.maxSize);
        std::vector<TileRect> tiles = tilesOf(c.width, c.height, c.maxSize);
        expectCoversPicture(tiles, c.width, c.height);
        ASSERT_EQ(tiles.size(), c.rowHeights.size() * c.rowWidths.size());
        size_t i = 0;
        for (int32_t rowHeight : c.rowHeights) {
            for (int32_t tileWidth : c.rowWidths) {
                EXPECT_EQ(tiles[i].height, rowHeight) << "tile " << i;
                EXPECT_EQ(tiles[i].width, tileWidth) << "tile " << i;
                i++;
            }
        }
    }
}

TEST(TileCursor, KeepsTheAspectRuleOnlyAtTheClassicMaximum) {
    for (int32_t maxSize : {256, 512}) {
        for (auto [w, h] : {std::pair{1000, 3}, {7, 700}, {300, 17}, {65535, 1}}) {
            std::vector<TileRect> tiles = tilesOf(w, h, maxSize);
            expectCoversPicture(tiles, w, h);
            for (const TileRect& t : tiles) {
                EXPECT_LE(t.width, maxSize);
                if (maxSize == 256) {
                    EXPECT_LE(t.width, 8 * t.height) << w << "x" << h;
                }
            }
        }
    }
}

TEST(TileCursor, RefusesEmptyPictures) {
    TileCursor cursor;
    EXPECT_FALSE(tileCursorStart(&cursor, 0, 10, 256));
    EXPECT_FALSE(tileCursorStart(&cursor, 10, 0, 256));
    EXPECT_FALSE(tileCursorStart(&cursor, 10, 10, 0));
}

TEST(TileQuad, StaysHalfATexelInsideWithoutEdgeClamping) {
    TileQuad inset = tileQuad(32, 16, 64, 64, false);
    EXPECT_FLOAT_EQ(inset.s0, 1.0f / 128);
    EXPECT_FLOAT_EQ(inset.s1, 127.0f / 128);
    EXPECT_FLOAT_EQ(inset.t0, 1.0f / 128);
    EXPECT_FLOAT_EQ(inset.t1, 127.0f / 128);
    EXPECT_FLOAT_EQ(inset.x0, 32);
    EXPECT_FLOAT_EQ(inset.x1, 96);
    EXPECT_FLOAT_EQ(inset.y1, 80);
    TileQuad clamped = tileQuad(0, 0, 64, 8, true);
    EXPECT_FLOAT_EQ(clamped.s0, 0);
    EXPECT_FLOAT_EQ(clamped.t1, 1);
}

TEST(FlipRows, ReversesRowOrderAndLeavesOneRowAlone) {
    for (int32_t height : {1, 2, 5}) {
        std::vector<uint8_t> rows(size_t(height + 1) * 3, 0xEE);  // a spare row of markers
        for (int32_t r = 0; r < height; r++) rows[size_t(r) * 3] = uint8_t(r);
        flipRows(rows.data(), 3, height, rows.data() + size_t(height) * 3);
        for (int32_t r = 0; r < height; r++) EXPECT_EQ(rows[size_t(r) * 3], height - 1 - r);
        if (height == 1) {
            EXPECT_EQ(rows[3], 0xEE);  // no swap touched the spare row
        }
    }
}

// The title's and decorations' spaces on every window the game offers and on odd drags: one
// scale in both directions, the base space whole, the window's extra length added on its long
// side.
TEST(LayoutSpace, KeepsItsProportionsOnEveryWindow) {
    struct Case {
        int32_t windowWidth, windowHeight, baseWidth, baseHeight;
        uint16_t width, height;
    };
    const Case cases[] = {
        {640, 480, 640, 480, 640, 480},   {1024, 768, 640, 480, 640, 480},
        {1280, 720, 640, 480, 853, 480},  {1920, 1080, 640, 480, 853, 480},
        {1600, 900, 800, 600, 1067, 600}, {800, 600, 800, 600, 800, 600},
        {640, 960, 640, 480, 640, 960},   {1280, 1024, 640, 480, 640, 512},
        {0, 0, 640, 480, 640, 480},  // no window yet: the space itself
    };
    for (const Case& c : cases) {
        const LayoutSpace space =
            layoutSpaceFor(c.windowWidth, c.windowHeight, c.baseWidth, c.baseHeight);
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        EXPECT_EQ(space.width, c.width);
        EXPECT_EQ(space.height, c.height);
    }
}

// A background on any window: the window's shape cut from the middle of the picture, never
// more than the picture holds.
TEST(CoverCrop, CutsTheWindowsShapeFromTheMiddle) {
    struct Case {
        int32_t windowWidth, windowHeight;
        PictureCrop crop;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 800, 600}},    {1024, 768, {0, 0, 800, 600}},
        {1280, 720, {0, 75, 800, 450}},  {1920, 1080, {0, 75, 800, 450}},
        {1280, 1024, {25, 0, 750, 600}}, {600, 600, {100, 0, 600, 600}},
        {0, 0, {0, 0, 800, 600}},  // no window: the whole picture
    };
    for (const Case& c : cases) {
        const PictureCrop crop = coverCrop(800, 600, c.windowWidth, c.windowHeight);
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        EXPECT_FLOAT_EQ(crop.left, c.crop.left);
        EXPECT_FLOAT_EQ(crop.top, c.crop.top);
        EXPECT_FLOAT_EQ(crop.width, c.crop.width);
        EXPECT_FLOAT_EQ(crop.height, c.crop.height);
        EXPECT_NEAR(crop.width / crop.height,
                    c.windowWidth > 0 ? float(c.windowWidth) / float(c.windowHeight) : 800.0f / 600,
                    1e-4f);
    }
}

}  // namespace
