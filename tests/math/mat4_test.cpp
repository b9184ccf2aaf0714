/*
 * Tests the Mat4 library's conventions: row-major storage with m[r * 4 + c] and row vectors
 * multiplied on the left, so a * b applies a first. Perspective and ortho builders, the viewport
 * mapping and lookAt are checked by the points they map. Rotation helpers are checked by where
 * they send axes. Inverse and determinant use partial pivoting with a 1e-7 pivot threshold, and on
 * failure leave their outputs untouched. Several cases compare exact float bits, so they pin the
 * order of arithmetic as well as the result.
 */
#include "math/mat4.h"
#include "math_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace swr {
namespace {

using test::bits;
using test::expectEqual;
using test::expectNear;
using test::kPi;
using test::mapDirection;
using test::matrixFromRows;

// A permutation swapping x and y: its own inverse, with determinant -1 and a zero in the first
// pivot slot.
Mat4 swapXY() {
    return matrixFromRows(Vec4(0.0f, 1.0f, 0.0f, 0.0f), Vec4(1.0f, 0.0f, 0.0f, 0.0f),
                          Vec4(0.0f, 0.0f, 1.0f, 0.0f), Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 diagonal(float a, float b, float c, float d) {
    return matrixFromRows(Vec4(a, 0.0f, 0.0f, 0.0f), Vec4(0.0f, b, 0.0f, 0.0f),
                          Vec4(0.0f, 0.0f, c, 0.0f), Vec4(0.0f, 0.0f, 0.0f, d));
}

// A general affine matrix: scale, two rotations and a translation.
Mat4 sampleAffine() {
    // The determinant is 2 * 0.5 * 3 = 3, and nothing is zero, so it exercises every element.
    return scaling(Vec3(2.0f, 0.5f, 3.0f)) * rotationY(0.7f) * rotationX(-1.2f) * translation(Vec3(4.0f, -5.0f, 6.0f));
}

// Depth after the division by w of the view-space point (0, 0, z).
float depthOf(const Mat4& projection, float z) {
    // Multiplies the row vector (0, 0, z, 1) by the matrix, then divides by w.
    const Vec4 clip = transformVec4(Vec4(0.0f, 0.0f, z, 1.0f), projection);
    return clip.z / clip.w;
}

TEST(Mat4, RowsColumnsAndTranspose) {
    Mat4 a;
    for (int i = 0; i < 16; ++i) {
        a.m[i] = static_cast<float>(i);
    }
    // Element 6 sits at row 1, column 2, confirming row-major storage.
    EXPECT_EQ(a.at(1, 2), 6.0f);
    EXPECT_EQ(a.row(2).y, 9.0f);
    EXPECT_EQ(a.column(3).z, 11.0f);
    Mat4 t = transposed(a);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(t.at(r, c), a.at(c, r));
        }
    }
    // Column 0 occupies elements 0, 4, 8 and 12.
    a.setColumn(0, Vec4(-1.0f, -2.0f, -3.0f, -4.0f));
    EXPECT_EQ(a.m[0], -1.0f);
    EXPECT_EQ(a.m[12], -4.0f);
    a.setRow(3, Vec4(7.0f, 8.0f, 9.0f, 10.0f));
    EXPECT_EQ(a.m[13], 8.0f);
    a.at(0, 1) = 42.0f;
    EXPECT_EQ(a.m[1], 42.0f);
}

TEST(Mat4, PerspectiveLHElements) {
    // ys = 1 / tan(pi / 8) = 2.414213, and m[0] = ys * 0.625 = 1.508883. m[10] = 300 / 299 and
    // m[14] = -1 * 300 / 299. With m[11] = 1, w takes view z, so depth is 0 at the near plane and
    // 1 at the far.
    const Mat4 p = perspectiveLH(0.625f, kPi / 4.0f, 1.0f, 300.0f);
    EXPECT_NEAR(p.m[0], 1.508883f, 1e-6f);
    EXPECT_NEAR(p.m[5], 2.414213f, 1e-6f);
    EXPECT_NEAR(p.m[10], 1.003345f, 1e-6f);
    EXPECT_NEAR(p.m[14], -1.003345f, 1e-6f);
    EXPECT_EQ(p.m[11], 1.0f);
    EXPECT_EQ(p.m[15], 0.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13}) {
        EXPECT_EQ(p.m[i], 0.0f) << "element " << i;
    }
    EXPECT_EQ(depthOf(p, 1.0f), 0.0f);
    EXPECT_NEAR(depthOf(p, 300.0f), 1.0f, 1e-6f);
}

TEST(Mat4, PerspectiveLHBitsMatchTheFloatFormula) {
    const float aspect = 0.625f;
    const float fovY = 0.7853982f;
    const float zn = 1.0f;
    const float zf = 300.0f;
    const float halfAngle = fovY * 0.5f;
    // The tangent is taken in double and narrowed, and each later step is a single float
    // operation, so the bits compared below fix that exact order.
    const float tangentOfHalf = static_cast<float>(std::tan(static_cast<double>(halfAngle)));
    const float ys = 1.0f / tangentOfHalf;
    const float range = zf - zn;
    const float negatedNear = -zn;
    // The near distance is negated before the multiply by far and the divide by the range.
    const float numerator = negatedNear * zf;

    const Mat4 p = perspectiveLH(aspect, fovY, zn, zf);
    EXPECT_EQ(bits(p.m[0]), bits(ys * aspect));
    EXPECT_EQ(bits(p.m[5]), bits(ys));
    EXPECT_EQ(bits(p.m[10]), bits(zf / range));
    EXPECT_EQ(bits(p.m[14]), bits(numerator / range));
    EXPECT_EQ(bits(p.m[11]), bits(1.0f));
    EXPECT_EQ(bits(p.m[15]), bits(0.0f));
}

TEST(Mat4, OtherProjectionsMapTheirVolumeEnds) {
    const struct {
        const char* name;
        Mat4 projection;
        Vec3 nearCorner, farCorner; // view space
        Vec3 nearClip, farClip;     // after division by w
    } cases[] = {
        {"orthoLH", orthoLH(8.0f, 4.0f, 1.0f, 11.0f), Vec3(4.0f, 2.0f, 1.0f), Vec3(-4.0f, -2.0f, 11.0f),
         Vec3(1.0f, 1.0f, 0.0f), Vec3(-1.0f, -1.0f, 1.0f)},
        {"orthoOffCenter", orthoOffCenter(-2.0f, 5.0f, 6.0f, 1.0f, 1.0f, 9.0f), Vec3(-2.0f, 1.0f, -1.0f),
         Vec3(6.0f, 5.0f, -9.0f), Vec3(-1.0f, -1.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f)},
        {"perspectiveRH", perspectiveRH(1.0f, kPi / 2.0f, 2.0f, 50.0f), Vec3(2.0f, 0.0f, -2.0f),
         Vec3(0.0f, -50.0f, -50.0f), Vec3(1.0f, 0.0f, -1.0f), Vec3(0.0f, -1.0f, 1.0f)},
        {"perspectiveLH", perspectiveLH(0.5f, kPi / 2.0f, 1.0f, 10.0f), Vec3(2.0f, 1.0f, 1.0f),
         Vec3(-20.0f, 0.0f, 10.0f), Vec3(1.0f, 1.0f, 0.0f), Vec3(-1.0f, 0.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(transformPoint(c.nearCorner, c.projection), c.nearClip, 1e-5f);
        expectNear(transformPoint(c.farCorner, c.projection), c.farClip, 1e-5f);
    }
    // Right-handed perspective: w' = -z.
    EXPECT_EQ(transformVec4(Vec4(0.0f, 0.0f, -7.0f, 1.0f), perspectiveRH(1.0f, 1.0f, 1.0f, 9.0f)).w, 7.0f);
}

TEST(Mat4, ViewportMapsClipCornersToPixels) {
    // x and y go from [-1, 1] to pixels with y flipped, and z and w pass through. For example,
    // (0.5, 0.5) becomes x = 160 + 0.5 * 160 = 240 and y = 100 - 0.5 * 100 = 50.
    const Mat4 v = viewportMatrix(320.0f, 200.0f);
    const struct {
        Vec4 clip;
        Vec4 screen;
    } cases[] = {
        {Vec4(-1.0f, 1.0f, 0.25f, 1.0f), Vec4(0.0f, 0.0f, 0.25f, 1.0f)},
        {Vec4(1.0f, -1.0f, 0.75f, 1.0f), Vec4(320.0f, 200.0f, 0.75f, 1.0f)},
        {Vec4(0.0f, 0.0f, 0.0f, 1.0f), Vec4(160.0f, 100.0f, 0.0f, 1.0f)},
        {Vec4(0.5f, 0.5f, 1.0f, 1.0f), Vec4(240.0f, 50.0f, 1.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        expectNear(transformVec4(c.clip, v), c.screen, 0.0f);
    }
}

TEST(Mat4, LookAtPlacesTheEyeAtTheOrigin) {
    Mat4 expected = identity();
    // An eye at z = -5 looking at the origin needs no rotation, only a shift of +5 along z in the
    // bottom row.
    expected.setRow(3, Vec4(0.0f, 0.0f, 5.0f, 1.0f));
    expectEqual(lookAtLH(Vec3(0.0f, 0.0f, -5.0f), Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)), expected);

    const Vec3 eye(3.0f, 4.0f, -2.0f);
    const Vec3 at(-1.0f, 0.5f, 6.0f);
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const float distance = length(at - eye);
    const struct {
        const char* name;
        Mat4 view;
        float forward; // view-space z of the target
    } cases[] = {
        {"LH", lookAtLH(eye, at, up), distance},
        {"RH", lookAtRH(eye, at, up), -distance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(transformPoint(eye, c.view), Vec3(0.0f, 0.0f, 0.0f), 1e-5f);
        // The target lands on the view axis at its distance, in front (+z) for LH and behind (-z)
        // for RH.
        expectNear(transformPoint(at, c.view), Vec3(0.0f, 0.0f, c.forward), 1e-5f);
        // World up stays in the upper half of the view.
        EXPECT_GT(mapDirection(up, c.view).y, 0.0f);
    }
}

TEST(Mat4, RotationDirections) {
    const struct {
        const char* name;
        Mat4 rotation;
        Vec3 from, to;
    } cases[] = {
        {"X", rotationX(kPi / 2.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)},
        {"Y", rotationY(kPi / 2.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f)},
        {"Z", rotationZ(kPi / 2.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)},
        {"axis z", rotationAxis(Vec3(0.0f, 0.0f, 1.0f), kPi / 2.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)},
        {"axis diagonal", rotationAxis(normalize(Vec3(1.0f, 1.0f, 1.0f)), 2.0f * kPi / 3.0f), Vec3(1.0f, 0.0f, 0.0f),
         Vec3(0.0f, 1.0f, 0.0f)},
        {"yaw", rotationYawPitchRoll(kPi / 2.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f)},
        {"pitch", rotationYawPitchRoll(0.0f, kPi / 2.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)},
        {"roll", rotationYawPitchRoll(0.0f, 0.0f, kPi / 2.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(mapDirection(c.from, c.rotation), c.to);
    }
}

TEST(Mat4, YawPitchRollIsRollThenPitchThenYaw) {
    const float yaw = 0.4f;
    const float pitch = -1.1f;
    const float roll = 2.3f;
    // rotationYawPitchRoll matches roll, then pitch, then yaw, because the left factor applies
    // first.
    expectNear(rotationYawPitchRoll(yaw, pitch, roll), rotationZ(roll) * rotationX(pitch) * rotationY(yaw));
    expectNear(rotationAxis(Vec3(0.0f, 1.0f, 0.0f), yaw), rotationY(yaw));
    expectNear(rotationAxis(Vec3(1.0f, 0.0f, 0.0f), pitch), rotationX(pitch));
}

TEST(Mat4, ProductAppliesTheLeftFactorFirst) {
    const Vec3 t(1.0f, 0.0f, 0.0f);
    const Vec3 p(0.0f, 0.0f, 0.0f);
    // Move to (1, 0, 0), then turn about y: (1, 0, 0) goes to (0, 0, -1).
    expectNear(transformPoint(p, translation(t) * rotationY(kPi / 2.0f)), Vec3(0.0f, 0.0f, -1.0f));
    // Turning the origin leaves it in place; the move comes last.
    expectNear(transformPoint(p, rotationY(kPi / 2.0f) * translation(t)), Vec3(1.0f, 0.0f, 0.0f));

    const Mat4 a = sampleAffine();
    const Mat4 b = rotationZ(0.3f) * translation(Vec3(-1.0f, 2.0f, 0.5f));
    const Vec4 v(0.5f, -2.0f, 3.0f, 1.0f);
    // Transforming by a * b must equal transforming by a and then by b.
    expectNear(transformVec4(v, a * b), transformVec4(transformVec4(v, a), b), 1e-4f);
}

TEST(Mat4, ProductAndTransformSumLeftToRight) {
    // ((1 + 1e8) + 1) - 1e8 is 0 in float; any other order gives 1 or 2.
    const Vec4 v(1.0f, 1e8f, 1.0f, -1e8f);
    Mat4 ones;
    for (float& e : ones.m) {
        e = 1.0f;
    }
    EXPECT_EQ(transformVec4(v, ones).x, 0.0f);
    Mat4 a = identity();
    a.setRow(0, v);
    const Mat4 product = a * ones;
    // Row 0 is v, so element 0 repeats the cancelling sum. Row 1 is the identity's, so element 4
    // is 1.
    EXPECT_EQ(product.m[0], 0.0f);
    EXPECT_EQ(product.m[3], 0.0f);
    EXPECT_EQ(product.m[4], 1.0f);

    Mat4 self = sampleAffine();
    const Mat4 expected = self * self;
    // Assigning a product to one of its own operands must give the same bits as writing to a
    // separate matrix.
    self = self * self;
    expectEqual(self, expected);
}

TEST(Mat4, ElementwiseOperators) {
    const Mat4 a = sampleAffine();
    const Mat4 sum = a + a;
    Mat4 accumulated = a;
    accumulated += a;
    const Mat4 doubled = a * 2.0f;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(sum.m[i], 2.0f * a.m[i]);
        EXPECT_EQ(accumulated.m[i], sum.m[i]);
        EXPECT_EQ(doubled.m[i], sum.m[i]);
    }
}

TEST(Mat4, TransformPointDividesByW) {
    expectNear(transformPoint(Vec3(1.0f, 2.0f, 3.0f), translation(Vec3(10.0f, 0.0f, 0.0f))), Vec3(11.0f, 2.0f, 3.0f), 0.0f);
    // A w of 4 divides every component by 4.
    expectNear(transformPoint(Vec3(1.0f, 2.0f, 3.0f), diagonal(1.0f, 1.0f, 1.0f, 4.0f)), Vec3(0.25f, 0.5f, 0.75f), 0.0f);
}

TEST(Mat4, CrossProductMatrix) {
    const Vec3 vs[] = {Vec3(0.0f, 0.0f, 1.0f), Vec3(2.0f, -3.0f, 0.5f)};
    const Vec3 us[] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(-1.0f, 4.0f, 2.0f)};
    // With row vectors, u times crossProductMatrix(v) is cross(u, v). For example, (1, 0, 0) x (0,
    // 0, 1) = (0, -1, 0).
    expectNear(mapDirection(Vec3(1.0f, 0.0f, 0.0f), crossProductMatrix(Vec3(0.0f, 0.0f, 1.0f))), Vec3(0.0f, -1.0f, 0.0f), 0.0f);
    for (const Vec3& v : vs) {
        for (const Vec3& u : us) {
            expectNear(mapDirection(u, crossProductMatrix(v)), cross(u, v), 0.0f);
        }
    }
}

TEST(Mat4, InverseSucceedsWhenPivotingIsNeeded) {
    // Column 0's largest entry, 5, is in row 1, so elimination must pick it over the zero in row
    // 0. The 1e-8 entry is too small to serve as a pivot.
    const Mat4 pivotFromRow1 = matrixFromRows(Vec4(0.0f, 1.0f, 0.0f, 0.0f), Vec4(5.0f, 0.0f, 0.0f, 0.0f),
                                              Vec4(1e-8f, 0.0f, 1.0f, 0.0f), Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const struct {
        const char* name;
        Mat4 m;
    } cases[] = {
        {"swap x y", swapXY()},
        {"pivot row 1", pivotFromRow1},
        {"affine", sampleAffine()},
        {"perspective", perspectiveLH(0.625f, kPi / 4.0f, 1.0f, 300.0f)},
        {"pivot exactly 1e-7", diagonal(1e-7f, 1.0f, 1.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 inv;
        ASSERT_TRUE(inverse(c.m, inv));
        expectNear(c.m * inv, identity(), 1e-5f);
        expectNear(inv * c.m, identity(), 1e-5f);
    }
    Mat4 inv;
    ASSERT_TRUE(inverse(swapXY(), inv));
    // Inverting a permutation involves no rounding, so the result must equal it bit for bit.
    expectEqual(inv, swapXY());
    Mat4 scaled = scaling(Vec3(2.0f, 4.0f, 0.5f));
    ASSERT_TRUE(scaled.invert());
    // Reciprocals of 2, 4 and 0.5 are exact, so in-place inversion is compared exactly.
    expectEqual(scaled, scaling(Vec3(0.5f, 0.25f, 2.0f)));
}

TEST(Mat4, InverseOfSingularMatrixFailsAndTouchesNothing) {
    Mat4 firstColumnZero = sampleAffine();
    firstColumnZero.setColumn(0, Vec4(0.0f, 0.0f, 0.0f, 0.0f));
    Mat4 repeatedRow = sampleAffine();
    repeatedRow.setRow(2, repeatedRow.row(1));
    const struct {
        const char* name;
        Mat4 m;
    } cases[] = {
        {"first column zero", firstColumnZero},
        {"repeated row", repeatedRow},
        {"pivot below 1e-7", diagonal(1.0f, 1.0f, 9e-8f, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 out;
        for (float& e : out.m) {
            // The sentinel 123 shows a failed inverse writes nothing to its output.
            e = 123.0f;
        }
        EXPECT_FALSE(inverse(c.m, out));
        for (float e : out.m) {
            EXPECT_EQ(e, 123.0f);
        }
        Mat4 inPlace = c.m;
        EXPECT_FALSE(inPlace.invert());
        // A failed in-place invert must leave every bit of the matrix as it was.
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(bits(inPlace.m[i]), bits(c.m.m[i])) << "element " << i;
        }
    }
}

TEST(Mat4, Determinant) {
    Mat4 repeatedRow = sampleAffine();
    repeatedRow.setRow(2, repeatedRow.row(1));
    const struct {
        const char* name;
        Mat4 m;
        float expected;
    } cases[] = {
        {"identity", identity(), 1.0f},
        {"swap x y", swapXY(), -1.0f},
        {"scaling", scaling(Vec3(2.0f, 3.0f, 4.0f)), 24.0f},
        {"one exchange", matrixFromRows(Vec4(2.0f, 0.0f, 0.0f, 0.0f), Vec4(0.0f, 0.0f, 3.0f, 0.0f),
                                        Vec4(0.0f, 4.0f, 0.0f, 0.0f), Vec4(0.0f, 0.0f, 0.0f, 1.0f)), -24.0f},
        {"two exchanges", matrixFromRows(Vec4(0.0f, 0.0f, 1.0f, 0.0f), Vec4(2.0f, 0.0f, 0.0f, 0.0f),
                                         Vec4(0.0f, 3.0f, 0.0f, 0.0f), Vec4(0.0f, 0.0f, 0.0f, 1.0f)), 6.0f},
        {"repeated row", repeatedRow, 0.0f},
        {"tiny pivot", diagonal(1.0f, 9e-8f, 1.0f, 1.0f), 0.0f},
        // Rows 0 and 1 tie in column 0: row 0 stays pivot. The exact value is 420;
        // taking row 1 instead would round to 419.999908.
        {"pivot tie", matrixFromRows(Vec4(-9.0f, -3.0f, -6.0f, -1.0f), Vec4(9.0f, 6.0f, 4.0f, -3.0f),
                                     Vec4(-2.0f, -7.0f, -7.0f, 7.0f), Vec4(6.0f, 3.0f, -4.0f, 0.0f)), 420.000092f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(determinant(c.m), c.expected);
        // The member determinant must match the free function bit for bit.
        EXPECT_EQ(c.m.determinant(), c.expected);
    }
    // 2 * 0.5 * 3 from the scaling; rotations and translation contribute 1.
    EXPECT_NEAR(determinant(sampleAffine()), 3.0f, 1e-5f);
}

} // namespace
} // namespace swr
