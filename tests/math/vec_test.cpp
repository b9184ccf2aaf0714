/*
 * Tests the scalar helpers, the random generator and the Vec2, Vec3 and Vec4 operations, pinning
 * exact results wherever the rounding is fixed. Many checks compare bit patterns to catch changes
 * of operation order: dot products summed left to right without fused multiply-add, normalisation
 * by dividing by the float length, and trig wrappers that round a double result once. The random
 * tests call seedRandom before drawing, so the generator's shared state starts from a known point.
 */
#include "math/scalar.h"
#include "math/vec.h"
#include "math_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace swr {
namespace {

using test::bits;
using test::expectNear;
using test::expectSameBits;

// The bound 1e-7 is excluded for both signs, while the largest float below it still counts as near
// zero.
TEST(Scalar, IsNearZeroExcludesItsBounds) {
    const struct {
        float x;
        bool nearZero;
    } cases[] = {
        {0.0f, true},
        {-0.0f, true},
        {9.9e-8f, true},
        {-9.9e-8f, true},
        {std::nextafter(1e-7f, 0.0f), true},
        {1e-7f, false},
        {-1e-7f, false},
        {1.0f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isNearZero(c.x), c.nearZero) << c.x;
    }
}

TEST(Scalar, LerpHitsBothEndsExactly) {
    // a + t*(b - a) would lose the small end against the large one.
    const float pairs[][2] = {{1e8f, 0.1f}, {0.1f, 1e8f}, {-3.3f, 7.7f}, {1e-20f, -5e10f}};
    for (const auto& p : pairs) {
        // At t = 0 and t = 1 the result must be the endpoint exactly, whatever the size of the
        // other end.
        EXPECT_EQ(lerp(p[0], p[1], 0.0f), p[0]);
        EXPECT_EQ(lerp(p[0], p[1], 1.0f), p[1]);
    }
    // 2 + 0.25 * (4 - 2) = 2.5, exact in float.
    EXPECT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
}

TEST(Scalar, CubicInterpolatePassesThroughTheSamples) {
    // At t = 0 the curve sits on the second sample and at t = 1 on the third; the outer two only
    // shape it.
    EXPECT_EQ(cubicInterpolate(5.0f, -2.0f, 7.0f, 1.0f, 0.0f), -2.0f);
    // Only near at t = 1, unlike the exact match at t = 0.
    EXPECT_NEAR(cubicInterpolate(5.0f, -2.0f, 7.0f, 1.0f, 1.0f), 7.0f, 1e-5f);
    // Evenly spaced samples give a straight line, so t = 0.5 lands midway between 1 and 2.
    EXPECT_EQ(cubicInterpolate(0.0f, 1.0f, 2.0f, 3.0f, 0.5f), 1.5f);
    // Samples of x^3 at -1, 0, 1, 2: the cubic is x^3 itself.
    EXPECT_EQ(cubicInterpolate(-1.0f, 0.0f, 1.0f, 8.0f, 0.5f), 0.125f);
}

TEST(Scalar, WrappersRoundTheDoubleResultOnce) {
    const float xs[] = {0.3f, 0.7853982f, 1.5f, -2.25f};
    for (float x : xs) {
        const double d = x;
        EXPECT_EQ(bits(sine(x)), bits(static_cast<float>(std::sin(d))));
        EXPECT_EQ(bits(cosine(x)), bits(static_cast<float>(std::cos(d))));
        EXPECT_EQ(bits(tangent(x)), bits(static_cast<float>(std::tan(d))));
        EXPECT_EQ(bits(arcTangent(x)), bits(static_cast<float>(std::atan(d))));
    }
    EXPECT_EQ(bits(arcSine(0.5f)), bits(static_cast<float>(std::asin(0.5))));
    EXPECT_EQ(bits(arcCosine(-0.25f)), bits(static_cast<float>(std::acos(-0.25))));
    EXPECT_EQ(squareRoot(16.0f), 4.0f);
    // A negative argument gives NaN rather than an error.
    EXPECT_TRUE(std::isnan(squareRoot(-1.0f)));
    // An argument outside [-1, 1] gives NaN.
    EXPECT_TRUE(std::isnan(arcCosine(1.5f)));
}

TEST(Random, CoversExactlyZeroTo32767) {
    seedRandom(12345u);
    int lowest = 32767;
    int highest = 0;
    float lowestUnit = 1.0f;
    float highestUnit = 0.0f;
    // The fixed seed makes the run repeatable, and a million draws hit both ends of the 32768
    // values.
    for (int i = 0; i < 1000000; ++i) {
        const int r = randomInt();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        lowest = r < lowest ? r : lowest;
        highest = r > highest ? r : highest;
        const float u = randomUnit();
        lowestUnit = u < lowestUnit ? u : lowestUnit;
        highestUnit = u > highestUnit ? u : highestUnit;
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
    // randomUnit reaches both 0 and 1 exactly, so its range is closed.
    EXPECT_EQ(lowestUnit, 0.0f);
    EXPECT_EQ(highestUnit, 1.0f);
}

TEST(Random, SeedRepeatsTheSequenceAndRangeStaysInBounds) {
    seedRandom(99u);
    const int first[3] = {randomInt(), randomInt(), randomInt()};
    // Reseeding with the same value restarts the same sequence.
    seedRandom(99u);
    for (int v : first) {
        EXPECT_EQ(randomInt(), v);
    }
    for (int i = 0; i < 1000; ++i) {
        // Both bounds are inclusive.
        const float r = randomRange(-3.0f, 5.0f);
        ASSERT_GE(r, -3.0f);
        ASSERT_LE(r, 5.0f);
    }
}

TEST(Vec, ComponentsAreContiguousAndIndexable) {
    Vec4 v(1.0f, 2.0f, 3.0f, 4.0f);
    // Indexing past &v.x works only if the four floats are contiguous, which this checks against
    // operator[].
    const float* raw = &v.x;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i], raw[i]);
        EXPECT_EQ(v[i], static_cast<float>(i + 1));
    }
    v[3] = 9.0f;
    EXPECT_EQ(v.w, 9.0f);

    Vec3 a(5.0f, 6.0f, 7.0f);
    a[1] = -1.0f;
    EXPECT_EQ(a.y, -1.0f);
    // A Vec3 plus a w builds a Vec4, keeping xyz.
    const Vec4 fromVec3(a, 2.0f);
    EXPECT_EQ(fromVec3.z, 7.0f);
    EXPECT_EQ(fromVec3.w, 2.0f);
}

TEST(Vec, SumsRunLeftToRightWithoutContraction) {
    // a*a rounds to 1 + 2^-11 in float; a fused multiply-add would keep 2^-24.
    const float a = 1.0f + 1.0f / 4096.0f;
    const float b = -(1.0f + 1.0f / 2048.0f);
    EXPECT_EQ(dot(Vec2(a, b), Vec2(a, 1.0f)), 0.0f);
    EXPECT_EQ(dot(Vec3(a, b, 0.0f), Vec3(a, 1.0f, 0.0f)), 0.0f);
    // ((1 + 1e8) + 1) - 1e8 is 0 left to right; right to left it would be 1.
    EXPECT_EQ(dot(Vec3(1.0f, 1e8f, 1.0f), Vec3(1.0f, 1.0f, 1.0f)), 1e8f);
    // 1 + 1e8 rounds to 1e8, adding 1 rounds it away again, and -1e8 then leaves 0.
    EXPECT_EQ(dot(Vec4(1.0f, 1e8f, 1.0f, -1e8f), Vec4(1.0f, 1.0f, 1.0f, 1.0f)), 0.0f);
    // 1 + 1e8 + 1 + 0 in order: each 1 is lost to rounding, leaving exactly 1e8.
    EXPECT_EQ(Vec4(1.0f, 1e4f, 1.0f, 0.0f).lengthSquared(), 1e8f);
}

TEST(Vec, NormalizeDividesByTheFloatLength) {
    // Vectors for which multiplying by 1/length would change the last bit.
    const Vec3 cases[] = {
        Vec3(9.28159523f, -8.81221962f, 0.748008728f),
        Vec3(-8.53694248f, 5.17929649f, 3.96160698f),
        Vec3(3.0f, 4.0f, 12.0f),
    };
    for (const Vec3& a : cases) {
        // The reference sums the squares in float, then takes the double root and narrows it once.
        const float len = static_cast<float>(std::sqrt(static_cast<double>(a.x * a.x + a.y * a.y + a.z * a.z)));
        const Vec3 expected(a.x / len, a.y / len, a.z / len);
        expectSameBits(normalize(a), expected);
        expectSameBits(unit(a), expected);
        Vec3 inPlace = a;
        inPlace.normalize();
        expectSameBits(inPlace, expected);
        expectSameBits(a / len, expected);
    }
    const Vec2 v2 = normalize(Vec2(3.0f, 4.0f));
    // The 3-4-5 triangle gives length 5, so the components are 0.6 and 0.8.
    EXPECT_EQ(v2.x, 0.6f);
    EXPECT_EQ(v2.y, 0.8f);
    const Vec4 v4 = normalize(Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // Length 2, so each component is exactly 0.5.
    EXPECT_EQ(v4.w, 0.5f);
}

TEST(Vec, NormalizingZeroGivesNonFiniteComponents) {
    // The zero vector is not special-cased, so callers must check the length before normalising.
    const Vec3 z = normalize(Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(std::isfinite(z.x));
    EXPECT_FALSE(std::isfinite(z.y));
    EXPECT_FALSE(std::isfinite(z.z));
}

TEST(Vec, ProductsAndReflection) {
    // Right-handed: x cross y is +z, and swapping the operands gives -z.
    expectSameBits(cross(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)), Vec3(0.0f, 0.0f, 1.0f));
    expectSameBits(cross(Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f)), Vec3(0.0f, 0.0f, -1.0f));
    expectNear(cross(Vec3(1.0f, 2.0f, 3.0f), Vec3(4.0f, 5.0f, 6.0f)), Vec3(-3.0f, 6.0f, -3.0f), 0.0f);
    // The part of (1, 1, 0) along the first argument is kept and the rest flips, giving (-1, 1,
    // 0).
    expectNear(reflect(Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 1.0f, 0.0f)), Vec3(-1.0f, 1.0f, 0.0f), 0.0f);
    // Component-wise product.
    expectNear(modulate(Vec3(1.0f, 2.0f, 3.0f), Vec3(4.0f, -5.0f, 0.5f)), Vec3(4.0f, -10.0f, 1.5f), 0.0f);
    expectNear(2.0f * Vec3(1.0f, -2.0f, 3.0f), Vec3(2.0f, -4.0f, 6.0f), 0.0f);
    expectNear(-Vec3(1.0f, -2.0f, 3.0f), Vec3(-1.0f, 2.0f, -3.0f), 0.0f);
}

TEST(Vec, ScalarOverVectorGivesComponentwiseQuotients) {
    // The scalar is divided by each component: 12/2, 12/-4, 12/8.
    expectNear(12.0f / Vec3(2.0f, -4.0f, 8.0f), Vec3(6.0f, -3.0f, 1.5f), 0.0f);
    expectNear(Vec3(2.0f, -4.0f, 8.0f) / 4.0f, Vec3(0.5f, -1.0f, 2.0f), 0.0f);
}

TEST(Vec, InterpolatorsHitTheirEnds) {
    const Vec3 p0(1.0f, 2.0f, 3.0f);
    const Vec3 p1(-4.0f, 0.5f, 7.0f);
    const Vec3 p2(0.25f, -9.0f, 2.0f);
    const Vec3 p3(6.0f, 6.0f, -6.0f);
    expectSameBits(lerp(p0, p3, 0.0f), p0);
    expectSameBits(lerp(p0, p3, 1.0f), p3);
    expectSameBits(bezier(p0, p1, p2, p3, 0.0f), p0);
    expectSameBits(bezier(p0, p1, p2, p3, 1.0f), p3);
    // As in the scalar version, t = 0 returns the second sample, p1, not p0.
    expectSameBits(cubicInterpolate(p0, p1, p2, p3, 0.0f), p1);
    // Weights 1/8, 3/8, 3/8, 1/8 at the middle.
    const Vec2 mid = bezier(Vec2(0.0f, 0.0f), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(1.0f, 0.0f), 0.5f);
    EXPECT_EQ(mid.x, 0.5f);
    EXPECT_EQ(mid.y, 0.75f);
    // Collinear, evenly spaced samples give the midpoint of the middle segment.
    const Vec2 line = cubicInterpolate(Vec2(0.0f, 0.0f), Vec2(1.0f, 2.0f), Vec2(2.0f, 4.0f), Vec2(3.0f, 6.0f), 0.5f);
    EXPECT_EQ(line.x, 1.5f);
    EXPECT_EQ(line.y, 3.0f);
}

TEST(Vec, SlerpFollowsTheArcAndTheInputLengths) {
    const Vec3 a(1.0f, 0.0f, 0.0f);
    const Vec3 b(0.0f, 2.0f, 0.0f);
    const float h = std::sqrt(0.5f);
    // Sine weights on unnormalised inputs: in the middle of a 90 degree arc both weights are
    // sin(45°) = h, giving h*a + h*b = (h, 2h, 0).
    expectNear(slerp(a, b, 0.5f), Vec3(h, 2.0f * h, 0.0f));
    expectNear(slerp(a, b, 0.0f), a);
    expectNear(slerp(a, b, 1.0f), b);
    const Vec2 v = slerp(Vec2(0.0f, 3.0f), Vec2(-3.0f, 0.0f), 1.0f / 3.0f);
    // A third of a 90 degree arc weights the start by sin(60°) = sqrt(0.75) and the end by
    // sin(30°) = 0.5, giving (-1.5, 3*sqrt(0.75)).
    expectNear(Vec3(v.x, v.y, 0.0f), Vec3(-1.5f, 3.0f * std::sqrt(0.75f), 0.0f), 1e-5f);
}

TEST(Vec, SlerpOfParallelInputsFallsBackToLerp) {
    // The second pair's normalised dot product rounds to just above 1.
    const Vec3 a(-5.86901474f, 7.58293343f, -7.83440638f);
    const struct {
        Vec3 from, to;
    } cases[] = {
        {Vec3(0.0f, 3.0f, 4.0f), Vec3(0.0f, 6.0f, 8.0f)},
        {Vec3(-2.0f, 0.0f, 0.0f), Vec3(-7.0f, 0.0f, 0.0f)},
        {a, a * 3.69510794f},
        {a, a},
    };
    for (const auto& c : cases) {
        // Inputs pointing the same way, including identical ones, must give exactly the lerp
        // result.
        expectSameBits(slerp(c.from, c.to, 0.25f), lerp(c.from, c.to, 0.25f));
    }
    const Vec2 v = slerp(Vec2(1.0f, 1.0f), Vec2(3.0f, 3.0f), 0.5f);
    // Halfway from (1, 1) to (3, 3) is (2, 2).
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.y, 2.0f);
}

} // namespace
} // namespace swr
