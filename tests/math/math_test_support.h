/*
 * Shared gtest helpers for the math tests: tolerance comparisons for Vec3, Vec4, Quat and Mat4,
 * exact element and bit-pattern comparisons, a row-by-row Mat4 builder and a direction mapper.
 * Each comparison checks every component with a non-fatal EXPECT, so one failure still reports the
 * rest, and the matrix versions tag each failure with its element index.
 */
#pragma once

#include "math/mat4.h"
#include "math/quat.h"
#include "math/vec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace swr::test {

// Reinterprets the float's storage so tests can tell +0 from -0 and can match NaNs by pattern,
// which EXPECT_EQ on the floats themselves cannot.
inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// The default tolerance is absolute: near 16 the float spacing is already about 1.9e-6, so larger
// values need a wider tolerance.
inline void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const Vec4& actual, const Vec4& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void expectNear(const Quat& actual, const Quat& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void expectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-6f) {
    // Index i follows the storage order of m, so the reported element number is a position in m,
    // not a row and column.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
    }
}

// Same value in every element (+0 and -0 count as equal).
inline void expectEqual(const Mat4& actual, const Mat4& expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
    }
}

// Unlike expectNear with zero tolerance, this fails on -0 against +0.
inline void expectSameBits(const Vec3& actual, const Vec3& expected) {
    EXPECT_EQ(bits(actual.x), bits(expected.x));
    EXPECT_EQ(bits(actual.y), bits(expected.y));
    EXPECT_EQ(bits(actual.z), bits(expected.z));
}

// Goes through setRow so tests can write a matrix row by row whatever layout Mat4 uses inside.
inline Mat4 matrixFromRows(const Vec4& r0, const Vec4& r1, const Vec4& r2, const Vec4& r3) {
    Mat4 a;
    a.setRow(0, r0);
    a.setRow(1, r1);
    a.setRow(2, r2);
    a.setRow(3, r3);
    return a;
}

// The xyz of the row vector (p, w) times m, without the division by w.
inline Vec3 mapDirection(const Vec3& p, const Mat4& m) {
    // With w = 0 the fourth row of m contributes nothing, so translation is dropped and only the
    // upper 3x3 acts on p.
    const Vec4 r = transformVec4(Vec4(p, 0.0f), m);
    return Vec3(r.x, r.y, r.z);
}

constexpr float kPi = 3.14159265358979f;

} // namespace swr::test
