/*
 * Places axis-aligned boxes along an axis and against a plane. Both tests use the centre and
 * half-extent or two chosen corners, rather than all eight corners.
 */
#include "math/aabb.h"

namespace swr {

void Aabb::project(const Vec3& axis, float& outMin, float& outMax) const {
    const Vec3 center = (min + max) * 0.5f;
    const Vec3 extent = max - center;
    // r is the half-extent projected onto the axis. For example, a box spanning 0..2 on x with
    // axis (1, 0, 0) has centre 1 and extent 1, giving the interval 0..2.
    const float r = absValue(axis.x * extent.x) + absValue(axis.y * extent.y) + absValue(axis.z * extent.z);
    const float c = dot(axis, center);
    outMin = c - r;
    outMax = c + r;
}

BoxSide classify(const Plane& plane, const Aabb& box) {
    // near: the corner with the smallest signed distance; far: the largest.
    Vec3 nearCorner;
    Vec3 farCorner;
    for (int i = 0; i < 3; ++i) {
        const bool positive = plane.normal[i] >= 0.0f;
        nearCorner[i] = positive ? box.min[i] : box.max[i];
        farCorner[i] = positive ? box.max[i] : box.min[i];
    }
    // If even the lowest-distance corner lies in front, the whole box does. A corner at exactly 0
    // falls through to Intersecting.
    if (dot(plane.normal, nearCorner) + plane.d > 0.0f) {
        return BoxSide::InFront;
    }
    if (dot(plane.normal, farCorner) + plane.d < 0.0f) {
        return BoxSide::Behind;
    }
    return BoxSide::Intersecting;
}

} // namespace swr
