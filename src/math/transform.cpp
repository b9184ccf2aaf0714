/*
 * Applies and combines similarity transforms made of a uniform scale, a rotation quaternion and a
 * translation. They can be converted to matrices, inverted, applied to points, composed in
 * application order and interpolated, with rotation slerped and scale and translation lerped.
 */
#include "math/transform.h"

namespace swr {

Transform& Transform::concatenate(const Transform& b) {
    *this = swr::concatenate(*this, b);
    return *this;
}

Mat4 toMatrix(const Transform& xf) {
    Mat4 m = rotationQuat(xf.rotation);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m.at(r, c) *= xf.scale;
        }
    }
    m.m[12] = xf.translation.x;
    m.m[13] = xf.translation.y;
    m.m[14] = xf.translation.z;
    return m;
}

Mat4 toInverseRigidMatrix(const Transform& xf) {
    return translation(xf.translation * -1.0f) * rotationQuat(conjugate(xf.rotation));
}

Transform inverse(const Transform& xf) {
    const float s = 1.0f / xf.scale;
    const Quat q = conjugate(xf.rotation);
    // Undoes translation, rotation and scale in reverse order. Rotating -t/s by the conjugate
    // gives the inverse's translation.
    return Transform(s, q, rotate(xf.translation * -s, q));
}

Vec3 transformPoint(const Vec3& p, const Transform& xf) {
    return rotate(p * xf.scale, xf.rotation) + xf.translation;
}

Transform concatenate(const Transform& a, const Transform& b) {
    return Transform(a.scale * b.scale, a.rotation * b.rotation, transformPoint(a.translation, b));
}

Transform interpolate(const Transform& a, const Transform& b, float t) {
    return Transform(lerp(a.scale, b.scale, t), slerp(a.rotation, b.rotation, t),
                     lerp(a.translation, b.translation, t));
}

} // namespace swr
