/*
 * Implements the quaternion operations declared alongside it. These are in-place normalisation, a
 * product whose order matches matrix composition, and rotation of a vector. Quaternions can be
 * built from an axis and angle or from two directions, and converted to a 4x4 rotation matrix.
 * Linear and spherical interpolation are included. Each free function returns a new value, and
 * only the member normalize changes its operand.
 */
#include "math/quat.h"

namespace swr {

Quat& Quat::normalize() {
    const float len = squareRoot(x * x + y * y + z * z + w * w);
    x /= len;
    y /= len;
    z /= len;
    w /= len;
    return *this;
}

Quat operator*(const Quat& a, const Quat& b) {
    const Vec3 av = a.vector();
    const Vec3 bv = b.vector();
    // Using cross(bv, av) instead of cross(av, bv) makes a * b apply a first and b second.
    // Swapping the arguments would reverse the composition order.
    const Vec3 v = (cross(bv, av) + a.w * bv) + b.w * av;
    return Quat(v, a.w * b.w - dot(av, bv));
}

Vec3 rotate(const Vec3& v, const Quat& q) {
    const Vec3 u = q.vector();
    // This computes v + 2w(u×v) + 2u×(u×v). Example: 90° about z, with u = (0, 0, 0.7071), w =
    // 0.7071 and v = (1, 0, 0), makes t1 (0, 1, 0) and t2 (-1, 0, 0), so the result is (0, 1, 0).
    Vec3 t1 = cross(u, v);
    Vec3 t2 = cross(u, t1);
    t1 *= 2.0f * q.w;
    t2 *= 2.0f;
    return (v + t1) + t2;
}

Quat quatFromAxisAngle(const Vec3& axis, float angle) {
    const float half = angle * 0.5f;
    return Quat(axis * sine(half), cosine(half));
}

Quat quatBetween(const Vec3& from, const Vec3& to) {
    const Vec3 c = cross(from, to);
    const float d = dot(from, to);
    // For unit inputs at angle θ, s = 2cos(θ/2), so c/s has length sin(θ/2) and s/2 = cos(θ/2).
    // Opposite vectors give s = 0.
    const float s = squareRoot((1.0f + d) * 2.0f);
    Quat q(c.x / s, c.y / s, c.z / s, s / 2.0f);
    return q.normalize();
}

Mat4 rotationQuat(const Quat& q) {
    const float xx = 2.0f * q.x * q.x;
    const float yy = 2.0f * q.y * q.y;
    const float zz = 2.0f * q.z * q.z;
    const float xy = 2.0f * q.x * q.y;
    const float xz = 2.0f * q.x * q.z;
    const float xw = 2.0f * q.x * q.w;
    const float yz = 2.0f * q.y * q.z;
    const float yw = 2.0f * q.y * q.w;
    const float zw = 2.0f * q.z * q.w;
    Mat4 m;
    m.setRow(0, Vec4(1.0f - yy - zz, xy + zw, xz - yw, 0.0f));
    m.setRow(1, Vec4(xy - zw, 1.0f - xx - zz, yz + xw, 0.0f));
    m.setRow(2, Vec4(xz + yw, yz - xw, 1.0f - xx - yy, 0.0f));
    m.setRow(3, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    return m;
}

Quat lerp(const Quat& a, const Quat& b, float t) { return a * (1.0f - t) + b * t; }

Quat slerp(const Quat& a, const Quat& b, float t) {
    Quat nb = b;
    float d = dot(a, nb);
    if (d < 0.0f) {
        nb = nb * -1.0f;
        d = -d;
    }
    // Nearly equal rotations have sin(angle) ~ 0; rounding can also push the
    // dot product of two unit quaternions just past 1, where arcCosine is NaN.
    if (isNearZero(1.0f - d) || d > 1.0f) {
        return normalize(lerp(a, nb, t));
    }
    const float theta = arcCosine(d);
    const float s = sine(theta);
    const float wa = sine((1.0f - t) * theta) / s;
    const float wb = sine(t * theta) / s;
    return a * wa + nb * wb;
}

} // namespace swr
