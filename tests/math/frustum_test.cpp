// The view frustum: plane placement and orientation, the corner points and the conservative
// box test.
#include <cmath>

#include "math/frustum.h"
#include "math/mat4.h"
#include "math_test_support.h"

namespace swr::test {
namespace {

constexpr float NEAR = 1.0f;
constexpr float FAR = 50.0f;

float distance(const Plane& plane, const Vec3& p)
{
    return dot(plane.normal, p) + plane.d;
}

// A camera away from every axis, so that mixing up view and projection shows.
Frustum obliqueFrustum()
{
    const Vec3 eye(3.0f, 2.0f, -7.0f);
    return Frustum(eye, lookAtLH(eye, Vec3(0.0f, 0.5f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)),
                   perspectiveLH(0.75f, 1.0f, NEAR, FAR));
}

TEST(Frustum, KeepsItsMatricesAndUnitInwardPlanes)
{
    const Frustum frustum = obliqueFrustum();
    EXPECT_EQ(frustum.eye.z, -7.0f);
    const Mat4 product = frustum.view * frustum.projection;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(frustum.viewProjection.m[i], product.m[i]) << i;
    }
    const Vec3 forward = normalize(Vec3(0.0f, 0.5f, 1.0f) - frustum.eye);
    const Vec3 insidePoint = frustum.eye + forward * 10.0f;
    const Vec3 behindEye = frustum.eye - forward * 0.5f;
    for (int p = 0; p < FRUSTUM_PLANE_COUNT; ++p) {
        EXPECT_NEAR(length(frustum.planes[p].normal), 1.0f, 1e-6f) << p;
        EXPECT_GT(distance(frustum.planes[p], insidePoint), 0.0f) << p;
    }
    EXPECT_LT(distance(frustum.planes[FRUSTUM_NEAR], behindEye), 0.0f);
    EXPECT_NEAR(distance(frustum.planes[FRUSTUM_NEAR], frustum.eye), -NEAR, 1e-4f);
    EXPECT_NEAR(distance(frustum.planes[FRUSTUM_FAR], frustum.eye), FAR, 1e-3f);
}

TEST(Frustum, CornersLieOnTheirThreePlanes)
{
    const Frustum frustum = obliqueFrustum();
    ASSERT_TRUE(frustum.cornersValid);
    const Vec3 forward = normalize(Vec3(0.0f, 0.5f, 1.0f) - frustum.eye);
    for (int i = 0; i < FRUSTUM_CORNER_COUNT; ++i) {
        // Corner order: x = -1, -1, 1, 1, -1, -1, 1, 1; y = 1, 1, 1, 1, -1, -1, -1, -1; z = 0, 1, ...
        const bool right = (i & 2) != 0;
        const bool bottom = (i & 4) != 0;
        const bool far = (i & 1) != 0;
        const Vec3& corner = frustum.corners[i];
        const float scale = far ? FAR : NEAR;
        EXPECT_NEAR(distance(frustum.planes[right ? FRUSTUM_RIGHT : FRUSTUM_LEFT], corner), 0.0f, 1e-5f * scale) << i;
        EXPECT_NEAR(distance(frustum.planes[bottom ? FRUSTUM_BOTTOM : FRUSTUM_TOP], corner), 0.0f, 1e-5f * scale) << i;
        EXPECT_NEAR(distance(frustum.planes[far ? FRUSTUM_FAR : FRUSTUM_NEAR], corner), 0.0f, 1e-5f * scale) << i;
        // z = 0 is the near distance along the view direction, z = 1 the far distance.
        EXPECT_NEAR(dot(corner - frustum.eye, forward), scale, 1e-4f * scale) << i;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(frustum.bounds.min[axis], corner[axis]);
            EXPECT_GE(frustum.bounds.max[axis], corner[axis]);
        }
    }
    // The bounds are the corners' box, not the starting box.
    for (int axis = 0; axis < 3; ++axis) {
        bool touchesMin = false;
        bool touchesMax = false;
        for (const Vec3& corner : frustum.corners) {
            touchesMin = touchesMin || corner[axis] == frustum.bounds.min[axis];
            touchesMax = touchesMax || corner[axis] == frustum.bounds.max[axis];
        }
        EXPECT_TRUE(touchesMin && touchesMax) << axis;
    }
}

TEST(Frustum, BoxVisibility)
{
    // Eye at the origin looking along +z; a 90 degree square view, so the right plane is x = z.
    const Frustum frustum(Vec3(0.0f, 0.0f, 0.0f), identity(), perspectiveLH(1.0f, 1.5707964f, NEAR, 10.0f));
    struct Case {
        const char* name;
        Aabb box;
        bool visible;
    };
    const Case cases[] = {
        {"encloses the whole volume", Aabb(Vec3(-100.0f, -100.0f, -100.0f), Vec3(100.0f, 100.0f, 100.0f)), true},
        {"in the middle", Aabb(Vec3(-1.0f, -1.0f, 4.0f), Vec3(1.0f, 1.0f, 5.0f)), true},
        {"behind the eye", Aabb(Vec3(-1.0f, -1.0f, -5.0f), Vec3(1.0f, 1.0f, -2.0f)), false},
        {"between eye and near plane", Aabb(Vec3(-0.1f, -0.1f, 0.2f), Vec3(0.1f, 0.1f, 0.8f)), false},
        {"beyond the far plane", Aabb(Vec3(-1.0f, -1.0f, 11.0f), Vec3(1.0f, 1.0f, 12.0f)), false},
        {"right of the volume", Aabb(Vec3(6.0f, -1.0f, 2.0f), Vec3(7.0f, 1.0f, 5.0f)), false},
        {"touching the right plane", Aabb(Vec3(5.0f, -1.0f, 4.0f), Vec3(7.0f, 1.0f, 5.0f)), true},
        // Outside (x > z for every point with z <= 10, and z > 10 elsewhere) yet crossing the
        // extensions of both the right and the far plane: reported visible.
        {"near the far right edge", Aabb(Vec3(10.5f, -1.0f, 8.0f), Vec3(13.0f, 1.0f, 15.0f)), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.isBoxVisible(c.box), c.visible) << c.name;
    }
}

TEST(Frustum, SingularProjectionLeavesNoCorners)
{
    Mat4 flat = perspectiveLH(1.0f, 1.0f, NEAR, FAR);
    for (int r = 0; r < 4; ++r) {
        flat.at(r, 2) = 0.0f; // no depth at all
    }
    const Frustum frustum(Vec3(0.0f, 0.0f, 0.0f), identity(), flat);
    EXPECT_FALSE(frustum.cornersValid);
    for (const Vec3& corner : frustum.corners) {
        EXPECT_TRUE(std::isnan(corner.x));
    }
    EXPECT_GT(frustum.bounds.min.x, frustum.bounds.max.x);
}

} // namespace
} // namespace swr::test
