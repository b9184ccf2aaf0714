#pragma once
// The volume a camera sees, in world space: six inward-facing planes, the eight corner points,
// their bounding box and the matrices it was built from. Used to skip whole objects before they
// reach the rasterizer; it follows the rasterizer's clip space (x, y in [-w, w], z in [0, w]).
#include "math/aabb.h"
#include "math/mat4.h"
#include "math/plane.h"
#include "math/vec.h"

namespace swr {

// Indices into Frustum::planes.
constexpr int FRUSTUM_RIGHT = 0;
constexpr int FRUSTUM_LEFT = 1;
constexpr int FRUSTUM_TOP = 2;
constexpr int FRUSTUM_BOTTOM = 3;
constexpr int FRUSTUM_FAR = 4;
constexpr int FRUSTUM_NEAR = 5;
constexpr int FRUSTUM_PLANE_COUNT = 6;
constexpr int FRUSTUM_CORNER_COUNT = 8;

// A value: every field is filled by the constructor and nothing changes it afterwards.
struct Frustum {
    Frustum(const Vec3& eye, const Mat4& view, const Mat4& projection);

    // False only when the box lies wholly on the outer side of one of the planes. A box outside
    // the volume but crossing the extension of every plane (near an edge or corner) counts as
    // visible: the test is conservative.
    bool isBoxVisible(const Aabb& box) const;

    // Unit normals pointing into the volume: p is inside a plane when dot(normal, p) + d >= 0.
    Plane planes[FRUSTUM_PLANE_COUNT];
    // Normalised device corners (x, y, z) mapped back to world space, in the order
    // (-1, 1, 0), (-1, 1, 1), (1, 1, 0), (1, 1, 1), (-1, -1, 0), (-1, -1, 1), (1, -1, 0), (1, -1, 1).
    Vec3 corners[FRUSTUM_CORNER_COUNT];
    Aabb bounds;
    Vec3 eye;
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    // False when view * projection cannot be inverted: the corners are then NaN and bounds is
    // left empty (min above max), rather than points computed from a half-reduced matrix.
    bool cornersValid;
};

} // namespace swr
