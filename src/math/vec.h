/*
 * Declares 2-, 3- and 4-component float vectors with in-place and free arithmetic, lengths,
 * normalisation, dot products and interpolation. Vec3 adds indexing, negation, cross product,
 * reflection and a component-wise product, and Vec4 adds indexing. Most operations are inline
 * here, while slerp and bezier are only declared. Normalising divides by the length, so a zero
 * vector becomes NaN in every component.
 */
#pragma once

#include "math/scalar.h"

#include <cassert>

namespace swr {

// Plain float vectors. Components are contiguous in declaration order because
// shader registers and vertex records copy them as runs of floats. Default
// construction leaves the components uninitialised on purpose (large scratch
// arrays are never cleared); every operation writes all of its result.

struct Vec2 {
    float x, y;

    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2& operator+=(const Vec2& b) { x += b.x; y += b.y; return *this; }
    Vec2& operator-=(const Vec2& b) { x -= b.x; y -= b.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }

    float lengthSquared() const { return x * x + y * y; }
    float length() const { return squareRoot(lengthSquared()); }
    // Length taken once as a float; each component divided by it (no reciprocal).
    Vec2& normalize() {
        const float len = length();
        x /= len;
        y /= len;
        return *this;
    }
};

struct Vec3 {
    float x, y, z;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // Index 0..2; not range-checked in release builds.
    float operator[](int i) const { assert(i >= 0 && i < 3); return this->*members[i]; }
    // Both index operators read through the members table, so index i selects x, y or z by field
    // rather than by address arithmetic.
    float& operator[](int i) { assert(i >= 0 && i < 3); return this->*members[i]; }

    // Only Vec3 has unary minus.
    Vec3 operator-() const { return Vec3(-x, -y, -z); }

    Vec3& operator+=(const Vec3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vec3& operator-=(const Vec3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return squareRoot(lengthSquared()); }
    Vec3& normalize() {
        const float len = length();
        x /= len;
        y /= len;
        z /= len;
        return *this;
    }

private:
    // A constexpr static data member, so it is implicitly inline and needs no definition in a
    // source file.
    static constexpr float Vec3::*members[3] = {&Vec3::x, &Vec3::y, &Vec3::z};
};

struct Vec4 {
    float x, y, z, w;

    Vec4() = default;
    Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Vec4(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    // Index 0..3; not range-checked in release builds.
    float operator[](int i) const { assert(i >= 0 && i < 4); return this->*members[i]; }
    float& operator[](int i) { assert(i >= 0 && i < 4); return this->*members[i]; }

    Vec4& operator+=(const Vec4& b) { x += b.x; y += b.y; z += b.z; w += b.w; return *this; }
    Vec4& operator-=(const Vec4& b) { x -= b.x; y -= b.y; z -= b.z; w -= b.w; return *this; }
    Vec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Vec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    float length() const { return squareRoot(lengthSquared()); }
    Vec4& normalize() {
        const float len = length();
        x /= len;
        y /= len;
        z /= len;
        w /= len;
        return *this;
    }

private:
    static constexpr float Vec4::*members[4] = {&Vec4::x, &Vec4::y, &Vec4::z, &Vec4::w};
};

// These hold only if the structs have no padding, which copying vectors as runs of floats
// requires. The static members tables add nothing to instance size.
static_assert(sizeof(Vec2) == 2 * sizeof(float));
static_assert(sizeof(Vec3) == 3 * sizeof(float));
static_assert(sizeof(Vec4) == 4 * sizeof(float));

// ---- Vec2 ----

inline Vec2 operator+(const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); }
inline Vec2 operator-(const Vec2& a, const Vec2& b) { return Vec2(a.x - b.x, a.y - b.y); }
inline Vec2 operator*(const Vec2& a, float s) { return Vec2(a.x * s, a.y * s); }
// Division by zero follows IEEE float rules: a nonzero component becomes infinite, and a zero one
// becomes NaN.
inline Vec2 operator/(const Vec2& a, float s) { return Vec2(a.x / s, a.y / s); }

inline float lengthSquared(const Vec2& a) { return a.lengthSquared(); }
inline float length(const Vec2& a) { return a.length(); }
// The free normalize works on a copy, so the argument is left unchanged.
inline Vec2 normalize(const Vec2& a) { Vec2 r = a; return r.normalize(); }
inline float dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }

// Uses the scalar lerp per component, so t = 0 and t = 1 return a and b exactly, and t outside [0,
// 1] extrapolates.
inline Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return Vec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t));
}
// Spherical interpolation by the angle between the directions of a and b; the
// result's length follows the input lengths. Parallel inputs fall back to lerp.
Vec2 slerp(const Vec2& a, const Vec2& b, float t);
// Each axis goes through the scalar cubic independently, so the curve passes through p1 at t = 0
// and p2 at t = 1.
inline Vec2 cubicInterpolate(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    return Vec2(cubicInterpolate(p0.x, p1.x, p2.x, p3.x, t),
                cubicInterpolate(p0.y, p1.y, p2.y, p3.y, t));
}
// Cubic Bézier from p0 at t = 0 to p3 at t = 1. p1 and p2 are control points, which the curve does
// not generally pass through.
Vec2 bezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t);

// ---- Vec3 ----

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vec3 operator*(const Vec3& a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }
// The scalar-first form exists only for Vec3, so expressions such as a.w * bv in the quaternion
// code can be written in that order.
inline Vec3 operator*(float s, const Vec3& a) { return Vec3(s * a.x, s * a.y, s * a.z); }
inline Vec3 operator/(const Vec3& a, float s) { return Vec3(a.x / s, a.y / s, a.z / s); }
// Component-wise quotients of the scalar by each component.
inline Vec3 operator/(float s, const Vec3& a) { return Vec3(s / a.x, s / a.y, s / a.z); }

inline float lengthSquared(const Vec3& a) { return a.lengthSquared(); }
inline float length(const Vec3& a) { return a.length(); }
inline Vec3 normalize(const Vec3& a) { Vec3 r = a; return r.normalize(); }
// Gives the same result as normalize(a): the same sum of squares, root and three divisions,
// written out without a copy.
inline Vec3 unit(const Vec3& a) {
    const float d = squareRoot(a.x * a.x + a.y * a.y + a.z * a.z);
    return Vec3(a.x / d, a.y / d, a.z / d);
}
inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed formula: cross((1,0,0), (0,1,0)) = (0,0,1), and swapping the arguments negates the
// result.
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// v mirrored about the unit axis n: 2*dot(n, v)*n - v.
inline Vec3 reflect(const Vec3& n, const Vec3& v) {
    // Keeps v's component along n and negates the rest. Example: n = (0,1,0) and v = (1,1,0) give
    // k = 2 and a result of (-1,1,0). If n is not unit length, the along-n part comes out scaled.
    const float k = 2.0f * dot(n, v);
    return Vec3(k * n.x - v.x, k * n.y - v.y, k * n.z - v.z);
}
// Component-wise product: (1,2,3) with (2,0,0.5) gives (2,0,1.5).
inline Vec3 modulate(const Vec3& a, const Vec3& b) { return Vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return Vec3(lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t));
}
Vec3 slerp(const Vec3& a, const Vec3& b, float t);
inline Vec3 cubicInterpolate(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    return Vec3(cubicInterpolate(p0.x, p1.x, p2.x, p3.x, t),
                cubicInterpolate(p0.y, p1.y, p2.y, p3.y, t),
                cubicInterpolate(p0.z, p1.z, p2.z, p3.z, t));
}
Vec3 bezier(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t);

// ---- Vec4 ----

inline Vec4 operator+(const Vec4& a, const Vec4& b) { return Vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vec4 operator-(const Vec4& a, const Vec4& b) { return Vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vec4 operator*(const Vec4& a, float s) { return Vec4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Vec4 operator/(const Vec4& a, float s) { return Vec4(a.x / s, a.y / s, a.z / s, a.w / s); }

inline float lengthSquared(const Vec4& a) { return a.lengthSquared(); }
inline float length(const Vec4& a) { return a.length(); }
inline Vec4 normalize(const Vec4& a) { Vec4 r = a; return r.normalize(); }
inline float dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

} // namespace swr
