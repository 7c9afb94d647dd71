/*
 * Checks the scene vector and matrix helpers against values worked by hand. The tests cover
 * right-handed cross products, negation as a sign flip, and outputs that alias their inputs. They
 * also cover normalization, and 4×4 transforms read in column-major order that add the translation
 * without a perspective divide.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/math.h"

namespace {

TEST(VectorMath, CrossProductsFollowTheRightHand) {
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    struct Case {
        Vec3 a, b, expected;
    } cases[] = {{x, y, z}, {y, z, x}, {z, x, y}, {y, x, {0, 0, -1}}};
    for (const Case& c : cases) {
        Vec3 out;
        vec3Cross(&out, &c.a, &c.b);
        EXPECT_TRUE(vec3Equal(&out, &c.expected));
    }
    const Vec2 a{1, 0}, b{0, 1};
    EXPECT_EQ(vec2Cross(&a, &b), 1.0f);
    EXPECT_EQ(vec2Cross(&b, &a), -1.0f);
}

// Negation flips the sign bit: +0 becomes -0 and -0 becomes +0, which an equality check could not
// tell apart.
TEST(VectorMath, NegateFlipsTheSignBitOfZero) {
    Vec3 v{0, 1, -2};
    vec3Negate(&v);
    EXPECT_TRUE(std::signbit(v.x));
    EXPECT_EQ(v.y, -1.0f);
    EXPECT_EQ(v.z, 2.0f);
    Vec2 w{0, -0.0f};
    vec2Negate(&w);
    EXPECT_TRUE(std::signbit(w.x));
    EXPECT_FALSE(std::signbit(w.y));
}

TEST(VectorMath, OutputMayAliasAnInputOfSums) {
    Vec3 a{1, 2, 3};
    const Vec3 b{10, 20, 30};
    // {1,2,3} + 0.5·{10,20,30} gives {6,12,18}. Subtracting b then gives {-4,-8,-12}, and halving
    // that gives {-2,-4,-6}.
    vec3AddScaled(&a, &a, &b, 0.5f);
    const Vec3 expected{6, 12, 18};
    EXPECT_TRUE(vec3Equal(&a, &expected));
    vec3Sub(&a, &a, &b);
    vec3Divide(&a, 2.0f);
    const Vec3 half{-2, -4, -6};
    EXPECT_TRUE(vec3Equal(&a, &half));
}

TEST(VectorMath, NormalizeGivesUnitLength) {
    Vec3 v{3, 0, 4};
    vec3Normalize(&v);
    EXPECT_FLOAT_EQ(vec3Length(&v), 1.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    Vec2 w{0, -5};
    vec2Normalize(&w);
    EXPECT_EQ(w.y, -1.0f);
}

TEST(MatrixMath, TransformAddsTheTranslationWithoutDividing) {
    Mat4 m;
    mat4Identity(&m);
    // m[12..14] is the translation column in column-major storage, so (1,2,3) becomes (6,8,10)
    // even with w set to 2.
    m.m[12] = 5;
    m.m[13] = 6;
    m.m[14] = 7;
    m.m[15] = 2;  // w is never divided by
    Vec3 p{1, 2, 3};
    mat4TransformPoint(&p, &m, &p);
    const Vec3 expected{6, 8, 10};
    EXPECT_TRUE(vec3Equal(&p, &expected));
}

TEST(MatrixMath, TransformUsesColumnMajorOrder) {
    // A rotation by 90 degrees about z: the x axis (column 0) goes to y.
    Mat4 m;
    mat4Identity(&m);
    // Column 0 becomes (0,1,0) and column 1 becomes (-1,0,0), so x maps to y.
    m.m[0] = 0, m.m[1] = 1, m.m[4] = -1, m.m[5] = 0;
    const Vec3 x{1, 0, 0};
    Vec3 out;
    mat4TransformPoint(&out, &m, &x);
    const Vec3 y{0, 1, 0};
    EXPECT_TRUE(vec3Equal(&out, &y));
}

TEST(MatrixMath, TransposingTheRotationTwiceRestoresIt) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = float(i + 1);
    const Mat4 original = m;
    // Only the off-diagonal entries of the upper-left 3×3 swap, for example m[1] with m[4] and
    // m[9] with m[6]. The ten listed indices, which include the diagonal, the fourth column and
    // the translation, must stay where they are.
    mat4TransposeRotation(&m);
    EXPECT_EQ(m.m[1], original.m[4]);
    EXPECT_EQ(m.m[9], original.m[6]);
    for (int i : {0, 3, 5, 7, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(m.m[i], original.m[i]) << i;
    mat4TransposeRotation(&m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], original.m[i]) << i;
}

}  // namespace
