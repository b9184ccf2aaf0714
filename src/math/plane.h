#pragma once

#include "math/vec.h"

namespace swr {

// Points p with dot(normal, p) + d == 0. With a unit normal, dot(normal, p) + d
// is the signed distance of p, positive on the side the normal points to.
struct Plane {
    Vec3 normal;
    float d;

    Plane() = default;
    // Stored as given, not normalised.
    Plane(const Vec3& normal_, float d_) : normal(normal_), d(d_) {}
    // Coefficients (a, b, c, d) of a*x + b*y + c*z + d = 0, normalised.
    explicit Plane(const Vec4& v) : normal(v.x, v.y, v.z), d(v.w) { normalize(); }

    Plane& normalize() {
        const float len = normal.length();
        normal /= len;
        d /= len;
        return *this;
    }
};

} // namespace swr
