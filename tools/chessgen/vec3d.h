#pragma once

#include <cmath>

namespace swr::chessgen {

// Double-precision vector for building geometry; only the written file is rounded.
struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vec3d() = default;
    constexpr Vec3d(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}
};

constexpr Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3d operator-(const Vec3d& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3d operator*(const Vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3d operator*(double s, const Vec3d& a) { return {a.x * s, a.y * s, a.z * s}; }

constexpr double dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr Vec3d cross(const Vec3d& a, const Vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// sqrt is correctly rounded by IEEE 754, so it is as reproducible as + - * /.
inline double length(const Vec3d& a) { return std::sqrt(dot(a, a)); }

// A zero vector stays zero instead of turning into NaNs.
inline Vec3d normalized(const Vec3d& a) {
    const double len = length(a);
    return len > 0.0 ? Vec3d(a.x / len, a.y / len, a.z / len) : Vec3d();
}

inline Vec3d lerp(const Vec3d& a, const Vec3d& b, double t) { return a + (b - a) * t; }

} // namespace swr::chessgen
