#pragma once

#include "math/mat4.h"
#include "math/vec.h"

namespace swr {

// Rotation quaternion: vector part (x, y, z), scalar part w stored last.
// The unit quaternion (axis*sin(a/2), cos(a/2)) is the rotation by a about axis.
struct Quat {
    float x, y, z, w;

    Quat() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Quat(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    Vec3 vector() const { return Vec3(x, y, z); }

    Quat& normalize();
    Quat& conjugate() {
        x = -x;
        y = -y;
        z = -z;
        return *this;
    }
};

inline Quat operator+(const Quat& a, const Quat& b) { return Quat(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quat operator*(const Quat& q, float s) { return Quat(q.x * s, q.y * s, q.z * s, q.w * s); }
// Rotating by a * b rotates by a first and then by b, matching the matrix order:
// rotationQuat(a * b) == rotationQuat(a) * rotationQuat(b).
Quat operator*(const Quat& a, const Quat& b);

inline float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline Quat normalize(const Quat& q) { Quat r = q; return r.normalize(); }
inline Quat conjugate(const Quat& q) { return Quat(-q.x, -q.y, -q.z, q.w); }

// v rotated by q (q assumed unit length, not normalised here).
Vec3 rotate(const Vec3& v, const Quat& q);
// The axis is not normalised.
Quat quatFromAxisAngle(const Vec3& axis, float angle);
// Shortest arc carrying unit vector from onto unit vector to (non-finite for opposite vectors).
Quat quatBetween(const Vec3& from, const Vec3& to);
Mat4 rotationQuat(const Quat& q);
// Component-wise a*(1 - t) + b*t, not normalised.
Quat lerp(const Quat& a, const Quat& b, float t);
// Spherical interpolation along the shorter arc.
Quat slerp(const Quat& a, const Quat& b, float t);

} // namespace swr
