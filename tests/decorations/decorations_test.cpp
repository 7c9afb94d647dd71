// Flowers and snow as plain data: the fields drawn from the runtime generator, the fade-in,
// the opening and closing, and the flakes' fall. The generator, the frame timer and the
// texture sizes are the test's own: rand and frameTime are defined here, the texture cache
// is tests/scene/fake_texture.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/memory.h"
#include "render/texture.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "tests/skins/scratch_directory.h"
#include "ui/decorations.h"

namespace {
// The frame time that frameTime() returns to the code under test; SetUp puts it back to 0.1 s, and
// step() or a test changes it before an update.
float testFrameTime = 0.1f;
// SetUp puts this back to 0 before each test, so every draw starts from the bottom of its range
// unless a case sets it.
int scriptedRand = 0;  // what every rand() answers
}  // namespace

// flowersUpdate and snowUpdate read their step from here, so the tests choose exactly how much
// time each update covers.
float frameTime() { return testFrameTime; }

// The C library's generator reaches 2^31 - 1; the flowers and snow must see only 15 bits.
extern "C" int rand() noexcept { return scriptedRand; }

// Every petal and flake picture of the fake cache is 48 x 96 texels.
bool getTextureSize(TextureHandle handle, uint16_t* width, uint16_t* height) {
    // A zero handle reports no size and leaves width and height untouched.
    if (handle == 0) return false;
    *width = 48;
    *height = 96;
    return true;
}

namespace {

// The largest 15-bit value. The cases expect INT_MAX to give the same fields as this, and 0x10000
// the same as 0, so only the low 15 bits of a draw count.
constexpr int randMax15 = 32767;

class Decorations : public InScratchDirectory {
protected:
    // The skins text holds a default set and a "[broken]" set whose pictures do not exist; skin 0
    // is the default and skin 1 is the broken one used by the missing-picture test.
    void SetUp() override {
        InScratchDirectory::SetUp();
        appSettings.skin = 0;
        writeText("skins",
                  "petal = petal.png\nflake = flake.png\n"
                  "[broken]\npetal = missing_petal.png\nflake = missing_flake.png\n");
        ASSERT_TRUE(skinsLoad());
        scriptedRand = 0;
        testFrameTime = 0.1f;
    }
    // The refusal is lifted here so that a test failing while memory is refused does not leave the
    // next test unable to allocate.
    void TearDown() override {
        flowersDestroy();
        snowDestroy();
        memorySetRefusal(nullptr);
        skinsFree();
        InScratchDirectory::TearDown();
    }
    // Runs flowersUpdate the given number of times, each with the same frame time; for example,
    // step(0.1f, 200) covers 20 simulated seconds.
    static void step(float seconds, int frames = 1) {
        testFrameTime = seconds;
        for (int i = 0; i < frames; ++i) flowersUpdate();
    }
};

// With a draw of 0 each field sits at the low end of its range and with 32767 at the high end:
// angle 0 to 360, spin -10 to 10, open 0 to 1, tilt 10 to 50, and an axis running from (0, -1) to
// (1, 1).
TEST_F(Decorations, RandomFlowerFieldsSpanTheirRangesFromFifteenBitDraws) {
    const struct Case {
        int rand;
        float angle, spin, open, tilt, axisX, axisY;
    } cases[] = {
        {0, 0, -10, 0, 10, 0, -1},
        {randMax15, 360, 10, 1, 50, 1, 1},
        {INT_MAX, 360, 10, 1, 50, 1, 1},  // the C library's top value wraps to 15 bits
        {0x10000, 0, -10, 0, 10, 0, -1},
    };
    // flowerAdd returns null until a set exists, so the set is created first.
    ASSERT_TRUE(flowersCreate());
    for (const Case& c : cases) {
        scriptedRand = c.rand;
        const Flower* f = flowerAdd({});
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->angle, c.angle, 0.01f) << c.rand;
        EXPECT_NEAR(f->spin, c.spin, 0.001f) << c.rand;
        EXPECT_NEAR(f->open, c.open, 0.001f) << c.rand;
        EXPECT_NEAR(f->tilt, c.tilt, 0.001f) << c.rand;
        EXPECT_NEAR(f->tiltAxis[0], c.axisX, 0.001f) << c.rand;
        EXPECT_NEAR(f->tiltAxis[1], c.axisY, 0.001f) << c.rand;
        EXPECT_EQ(f->tiltAxis[2], 0.0f);
    }
}

// With no options a flower takes the petal picture's 96-texel height, colour alpha 63, target 1
// and alpha 0. When the same option is given twice the later one counts, so X 5 replaces 1 and the
// second colour replaces 0x0000005F.
TEST_F(Decorations, OptionsOverrideTheDefaultsAndLaterOnesWin) {
    ASSERT_TRUE(flowersCreate());
    const Flower* plain = flowerAdd({});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->size, 96.0f);  // the petal picture's height
    EXPECT_EQ(plain->colour[0], 255);
    EXPECT_EQ(plain->colour[3], 63);
    EXPECT_EQ(plain->openTarget, 1.0f);
    EXPECT_EQ(plain->pingPong, 0);
    EXPECT_EQ(plain->alpha, 0);

    const Flower* f = flowerAdd({flowerX(1), flowerY(2), flowerSize(3), flowerSpin(4),
                                 flowerOpenTarget(0.5), flowerColour(0x0000005F),
                                 flowerPingPong(true), flowerX(5), flowerColour(0x11223344)});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->x, 5.0f);
    EXPECT_EQ(f->y, 2.0f);
    EXPECT_EQ(f->size, 3.0f);
    EXPECT_EQ(f->spin, 4.0f);
    EXPECT_EQ(f->openTarget, 0.5f);
    EXPECT_EQ(f->pingPong, 1);
    // A packed colour is read from its top byte down as R, G, B, A, so 0x11223344 gives {0x11,
    // 0x22, 0x33, 0x44}.
    const uint8_t colour[4] = {0x11, 0x22, 0x33, 0x44};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->colour[i], colour[i]) << i;
    EXPECT_EQ(flowerCount(), 2u);
    // Indexes start at 0: the second flower added is at 1, and an index at or past the count gives
    // null.
    EXPECT_EQ(flowerAt(1), f);
    EXPECT_EQ(flowerAt(2), nullptr);
}

// The first four flowers are large and stand at fixed places with a drawn size from 49 to 65. The
// other seven have size 16, swing open and closed, and are placed by the draw between (460, 460)
// and (620, 480).
TEST_F(Decorations, MenuFlowersSitWhereTheirDrawsPutThem) {
    const struct Case {
        int rand;
        float largeSize, smallX, smallY;
    } cases[] = {{0, 49, 460, 460}, {randMax15, 65, 620, 480}, {INT_MAX, 65, 620, 480}};
    for (const Case& c : cases) {
        // The count of 11 in every case relies on flowersCreate starting from an empty set each
        // time.
        ASSERT_TRUE(flowersCreate());
        scriptedRand = c.rand;
        arrangeMenuFlowers();
        ASSERT_EQ(flowerCount(), 11u);
        const float large[4][2] = {{7, 317}, {90, 314}, {88, 450}, {193, 426}};
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(flowerAt(i)->x, large[i][0]);
            EXPECT_EQ(flowerAt(i)->y, large[i][1]);
            EXPECT_EQ(flowerAt(i)->size, c.largeSize) << c.rand;
            EXPECT_EQ(flowerAt(i)->pingPong, 0);
        }
        for (uint32_t i = 4; i < 11; ++i) {
            EXPECT_EQ(flowerAt(i)->x, c.smallX) << c.rand;
            EXPECT_EQ(flowerAt(i)->y, c.smallY) << c.rand;
            EXPECT_EQ(flowerAt(i)->size, 16.0f);
            EXPECT_EQ(flowerAt(i)->pingPong, 1);
        }
    }
}

// Alpha climbs toward the colour's own alpha at that alpha per second, then stops there. For
// example, 9 frames of 0.1 s give 0.9 x 255 = 229.5, stored as 229, and half a second toward 63
// gives 31.5, stored as 31.
TEST_F(Decorations, FlowersFadeInToTheirColourAlphaInOneSecond) {
    ASSERT_TRUE(flowersCreate());
    const struct Case {
        uint32_t colour;
        float frame;
        int frames;
        uint8_t alpha;
    } cases[] = {
        {0xFFFFFF00, 0.2f, 100, 0},  // never visible
        {0xFFFFFFFF, 0.1f, 9, 229},  // not yet there
        {0xFFFFFFFF, 0.1f, 10, 255}, {0xFFFFFFFF, 0.05f, 20, 255},
        {0xFFFFFFFF, 0.2f, 50, 255},  // and no further
        {0xFFFFFF3F, 0.5f, 1, 31},   {0xFFFFFF3F, 0.1f, 30, 63},
    };
    for (const Case& c : cases) {
        Flower* f = flowerAdd({flowerColour(c.colour)});
        ASSERT_NE(f, nullptr);
        testFrameTime = c.frame;
        for (int i = 0; i < c.frames; ++i) flowersUpdate();
        EXPECT_EQ(f->alpha, c.alpha) << std::hex << c.colour << " " << c.frame << "x" << c.frames;
        // The set is rebuilt between cases so that each flower starts alone, at alpha 0.
        flowersDestroy();
        ASSERT_TRUE(flowersCreate());
    }
}

TEST_F(Decorations, WithoutPingPongPetalsStopAtTheirTarget) {
    ASSERT_TRUE(flowersCreate());
    const struct Case {
        float open, target;
    } cases[] = {{0.5f, 1}, {1, 0.25f}, {0, 0}, {0.3f, 0.7f}};
    for (const Case& c : cases) {
        Flower* f = flowerAdd({flowerOpenTarget(c.target)});
        // open is set by hand because flowerAdd draws it, and with a draw of 0 that would be 0.
        f->open = c.open;
        step(0.1f, 200);  // 20 s, longer than any way from closed to open
        EXPECT_EQ(f->open, c.target) << c.open << " to " << c.target;
        EXPECT_EQ(f->openTarget, c.target);
    }
}

// Petals open at about a tenth per second. On reaching 1 the target turns to 0, and on reaching 0
// it turns back to 1. Each row's frames add to those of the rows before it.
TEST_F(Decorations, WithPingPongPetalsSwingBetweenOpenAndClosedTenSecondsEachWay) {
    ASSERT_TRUE(flowersCreate());
    Flower* f = flowerAdd({flowerPingPong(true)});
    f->open = 0;
    const struct Case {
        int frames;  // of 0.1 s, from the previous row
        float atLeast, atMost, target;
    } cases[] = {
        {99, 0.97f, 0.999f, 1},  // 9.9 s: nearly open
        {2, 0.98f, 1.0f, 0},     // 10.1 s: open, now closing
        {50, 0.45f, 0.55f, 0},   // 15.1 s: half way back
        {47, 0.001f, 0.04f, 0},  // 19.8 s: nearly closed
        {4, 0.0f, 0.04f, 1},     // 20.2 s: closed, opening again
        {50, 0.45f, 0.55f, 1},
    };
    // This counts up the simulated time only for the failure messages.
    float seconds = 0;
    for (const Case& c : cases) {
        step(0.1f, c.frames);
        seconds += 0.1f * c.frames;
        EXPECT_GE(f->open, c.atLeast) << seconds << " s";
        EXPECT_LE(f->open, c.atMost) << seconds << " s";
        EXPECT_EQ(f->openTarget, c.target) << seconds << " s";
    }
}

// Each update adds spin times frame time to the angle and brings the result back into 0 to 360,
// however many turns it passed. For example, 10 + 5000 x 0.2 = 1010 becomes 290, and 10 - 1000 =
// -990 becomes 90.
TEST_F(Decorations, TheRingTurnsAndStaysWithinAFullTurn) {
    ASSERT_TRUE(flowersCreate());
    const struct Case {
        float angle, spin, frame, expected;
    } cases[] = {
        {355, 10, 1, 5},       {5, -10, 1, 355},
        {100, 0, 1, 100},      {10, 5000, 0.2f, 290},  // far more than a turn in one frame
        {10, -5000, 0.2f, 90},
    };
    for (const Case& c : cases) {
        Flower* f = flowerAdd({flowerSpin(c.spin)});
        f->angle = c.angle;
        step(c.frame);
        EXPECT_NEAR(f->angle, c.expected, 0.01f) << c.angle << " + " << c.spin;
        flowersDestroy();
        ASSERT_TRUE(flowersCreate());
    }
}

TEST_F(Decorations, MissingPicturesAndMemoryLeaveNothingBehind) {
    // Before any create, flowerAdd and snowflakes both give null instead of failing.
    EXPECT_EQ(flowerAdd({}), nullptr);  // no set yet
    EXPECT_EQ(snowflakes(), nullptr);
    // Skin 1 names pictures that are not there, so creating either set fails and leaves no set
    // behind.
    setCurrentSkin(1);
    EXPECT_FALSE(flowersCreate());
    EXPECT_FALSE(snowCreate());
    EXPECT_EQ(flowerAdd({}), nullptr);
    EXPECT_EQ(snowflakes(), nullptr);
    flowersUpdate();  // harmless without a set
    snowUpdate();
    setCurrentSkin(0);

    ASSERT_TRUE(flowersCreate());
    ASSERT_NE(flowerAdd({}), nullptr);
    // Every allocation is refused, whatever its size, until the refusal is lifted. The failed add
    // must leave the one flower already added in place.
    memorySetRefusal([](size_t) { return true; });
    EXPECT_EQ(flowerAdd({}), nullptr);
    memorySetRefusal(nullptr);
    EXPECT_EQ(flowerCount(), 1u);
}

// Each flake draws its x from 0 to 819, its y from 0 to 606, its phase from 0 to 2 pi and its
// speed from 30 to 60. Depth is not drawn: it runs by index from 0 for the first flake to 100 for
// the last.
TEST_F(Decorations, FlakesAreScatteredOverTheirRangesFromFifteenBitDraws) {
    const struct Case {
        int rand;
        float x, y, phase, speed;
    } cases[] = {
        {0, 0, 0, 0, 30}, {randMax15, 819, 606, 6.28f, 60}, {INT_MAX, 819, 606, 6.28f, 60}};
    for (const Case& c : cases) {
        // The draws happen inside snowCreate, so the scripted value must be set before it runs.
        scriptedRand = c.rand;
        ASSERT_TRUE(snowCreate());
        const Snowflake* flakes = snowflakes();
        ASSERT_NE(flakes, nullptr);
        for (int32_t i = 0; i < snowflakeCount; ++i) {
            EXPECT_EQ(flakes[i].x, c.x) << c.rand;
            EXPECT_EQ(flakes[i].y, c.y) << c.rand;
            EXPECT_NEAR(flakes[i].phase, c.phase, 0.001f) << c.rand;
            EXPECT_NEAR(flakes[i].speed, c.speed, 0.001f) << c.rand;
        }
        EXPECT_EQ(flakes[0].depth, 0.0f);
        EXPECT_NEAR(flakes[snowflakeCount - 1].depth, 100.0f, 0.001f);
    }
}

TEST_F(Decorations, AFlakePastTheBottomComesBackAtTheTopUnchangedOtherwise) {
    // The fields are x, y, depth, phase and speed, in that order.
    const Snowflake start{300, 100, 42, 1.5f, 45};
    const struct Case {
        float y, frame, expectedY;
    } cases[] = {{615, 0.1f, -16}, {616, 0.001f, -16}, {600, 0.1f, 604.5f}, {-16, 0.2f, -7}};
    for (const Case& c : cases) {
        Snowflake wrapping = start, twin = start;
        wrapping.y = c.y;
        moveSnowflake(&wrapping, c.frame);
        moveSnowflake(&twin, c.frame);
        EXPECT_NEAR(wrapping.y, c.expectedY, 0.001f) << c.y;
        // Returning to the top changes only y: x, phase, speed and depth stay the same as on the
        // twin that did not wrap.
        EXPECT_EQ(wrapping.x, twin.x) << c.y;
        EXPECT_EQ(wrapping.speed, start.speed);
        EXPECT_EQ(wrapping.depth, start.depth);
        EXPECT_EQ(wrapping.phase, twin.phase);
    }
}

// The sway is as wide at 30 or 144 frames a second as at 60: about 60 pixels a second at
// its fastest, as it always looked at 60.
TEST_F(Decorations, FlakesSwayTheSameDistanceAtAnyFrameRate) {
    const float startPhase = 1.0f;
    // The phase advances one radian per second while x moves by 60 times the sine of the phase, so
    // one second adds 60 x (cos 1 - cos 2) to x at any frame rate, within 2.5 px.
    const float oneSecondAt60 = 60.0f * (std::cos(startPhase) - std::cos(startPhase + 1.0f));
    for (int framesPerSecond : {20, 30, 60, 144, 1000}) {
        Snowflake flake{400, 0, 0, startPhase, 30};
        for (int i = 0; i < framesPerSecond; ++i) moveSnowflake(&flake, 1.0f / framesPerSecond);
        EXPECT_NEAR(flake.x - 400, oneSecondAt60, 2.5f) << framesPerSecond << " frames a second";
        // At 30 px per second, y reaches 30 after one second.
        EXPECT_NEAR(flake.y, 30, 0.01f);
    }
}

// snowUpdate must move every flake exactly as moveSnowflake does with the current frame time, so
// the flakes are copied first and moved the same way for comparison.
TEST_F(Decorations, SnowUpdateMovesEveryFlakeByTheFrameTime) {
    ASSERT_TRUE(snowCreate());
    Snowflake before[snowflakeCount];
    for (int32_t i = 0; i < snowflakeCount; ++i) before[i] = snowflakes()[i];
    testFrameTime = 0.05f;
    snowUpdate();
    for (int32_t i = 0; i < snowflakeCount; ++i) {
        Snowflake expected = before[i];
        moveSnowflake(&expected, 0.05f);
        EXPECT_EQ(snowflakes()[i].y, expected.y) << i;
        EXPECT_EQ(snowflakes()[i].x, expected.x) << i;
    }
}

}  // namespace
