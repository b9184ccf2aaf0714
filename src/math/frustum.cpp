/*
 * Builds a world-space view volume from a view and a projection matrix. The six planes come from
 * sums and differences of the columns of their product. The eight corners come from pushing the
 * normalised device cube back through the product's inverse, and bounds encloses those corners.
 * isBoxVisible then checks a box against each plane in turn.
 */
#include "math/frustum.h"

#include <limits>

namespace swr {

namespace {

// z 0 is the near face and z 1 the far face, matching clip depth 0..w.
const Vec3 NDC_CORNERS[FRUSTUM_CORNER_COUNT] = {
    Vec3(-1.0f, 1.0f, 0.0f),  Vec3(-1.0f, 1.0f, 1.0f),  Vec3(1.0f, 1.0f, 0.0f),  Vec3(1.0f, 1.0f, 1.0f),
    Vec3(-1.0f, -1.0f, 0.0f), Vec3(-1.0f, -1.0f, 1.0f), Vec3(1.0f, -1.0f, 0.0f), Vec3(1.0f, -1.0f, 1.0f),
};

// The box of the corners, grown from an inverted box far larger than any scene.
Aabb boundsOf(const Vec3 (&corners)[FRUSTUM_CORNER_COUNT])
{
    Aabb box(Vec3(65535.0f, 65535.0f, 65535.0f), Vec3(-65535.0f, -65535.0f, -65535.0f));
    for (const Vec3& corner : corners) {
        for (int i = 0; i < 3; ++i) {
            // With NaN corners every comparison is false, so a singular matrix leaves the box in
            // its inverted starting state.
            if (corner[i] < box.min[i]) {
                box.min[i] = corner[i];
            }
            if (corner[i] > box.max[i]) {
                box.max[i] = corner[i];
            }
        }
    }
    return box;
}

} // namespace

Frustum::Frustum(const Vec3& eye_, const Mat4& view_, const Mat4& projection_)
    : eye(eye_), view(view_), projection(projection_), viewProjection(view_ * projection_), cornersValid(false)
{
    // With row vectors, clip coordinate k of a point p is dot((p, 1), column k). So x <= w becomes
    // dot((p, 1), c3 - c0) >= 0, the right plane, and the other planes follow the same pattern.
    const Vec4 c0 = viewProjection.column(0);
    const Vec4 c1 = viewProjection.column(1);
    const Vec4 c2 = viewProjection.column(2);
    const Vec4 c3 = viewProjection.column(3);
    planes[FRUSTUM_RIGHT] = Plane(c3 - c0);
    planes[FRUSTUM_LEFT] = Plane(c3 + c0);
    planes[FRUSTUM_TOP] = Plane(c3 - c1);
    planes[FRUSTUM_BOTTOM] = Plane(c3 + c1);
    planes[FRUSTUM_FAR] = Plane(c3 - c2);
    // Near is just z >= 0, because clip depth starts at 0 rather than at -w.
    planes[FRUSTUM_NEAR] = Plane(c2);

    Mat4 unproject = viewProjection;
    // invert reports false and leaves the copy unchanged for a singular matrix; the corners then
    // become NaN below.
    cornersValid = unproject.invert();
    for (int i = 0; i < FRUSTUM_CORNER_COUNT; ++i) {
        if (cornersValid) {
            corners[i] = transformPoint(NDC_CORNERS[i], unproject);
        } else {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            corners[i] = Vec3(nan, nan, nan);
        }
    }
    bounds = boundsOf(corners);
}

bool Frustum::isBoxVisible(const Aabb& box) const
{
    for (const Plane& plane : planes) {
        // Stops at the first plane that has the box wholly behind it.
        if (classify(plane, box) == BoxSide::Behind) {
            return false;
        }
    }
    return true;
}

} // namespace swr
