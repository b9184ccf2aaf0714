#pragma once

#include "math/plane.h"
#include "math/vec.h"

namespace swr {

// Axis-aligned box; min is expected componentwise <= max (not enforced).
struct Aabb {
    Vec3 min;
    Vec3 max;

    Aabb() = default;
    Aabb(const Vec3& min_, const Vec3& max_) : min(min_), max(max_) {}

    // The interval the box covers along axis, in multiples of the axis length.
    void project(const Vec3& axis, float& outMin, float& outMax) const;
};

enum class BoxSide {
    Behind = 0,       // wholly on the negative side
    InFront = 1,      // wholly on the positive side
    Intersecting = 2, // the plane passes through or touches the box
};

BoxSide classify(const Plane& plane, const Aabb& box);

} // namespace swr
