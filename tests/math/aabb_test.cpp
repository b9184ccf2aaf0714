/*
 * Tests Plane construction from coefficients and normalisation, and Aabb classification against a
 * plane and projection onto an axis. Classification is checked on a 2-unit cube at the origin with
 * axis-aligned and diagonal normals, including exact contact with a face and a single-point box.
 * Projection cases give exact low and high ends, including axes with negative and non-unit
 * components.
 */
#include "math/aabb.h"
#include "math/plane.h"
#include "math_test_support.h"

#include <gtest/gtest.h>

namespace swr {
namespace {

using test::expectNear;

const Aabb kCube(Vec3(-1.0f, -1.0f, -1.0f), Vec3(1.0f, 1.0f, 1.0f));

TEST(Plane, FromCoefficientsIsNormalised) {
    // The coefficients are divided by the normal's length: (0, 0, 2) has length 2, so d = 4 / 2 =
    // 2.
    const Plane p(Vec4(0.0f, 0.0f, 2.0f, 4.0f));
    expectNear(p.normal, Vec3(0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(p.d, 2.0f);
    // (3, 0, -4) has length 5, giving (0.6, 0, -0.8) and d = 10 / 5 = 2.
    const Plane q(Vec4(3.0f, 0.0f, -4.0f, 10.0f));
    expectNear(q.normal, Vec3(0.6f, 0.0f, -0.8f), 0.0f);
    EXPECT_EQ(q.d, 2.0f);
    Plane r(Vec3(0.0f, 5.0f, 0.0f), -5.0f);
    // normalize divides d along with the normal: -5 / 5 = -1.
    r.normalize();
    expectNear(r.normal, Vec3(0.0f, 1.0f, 0.0f), 0.0f);
    EXPECT_EQ(r.d, -1.0f);
}

TEST(Aabb, ClassifyAgainstPlanes) {
    // For normal (1, -1, 0), the cube's corners give dot products from -2 to 2. With d = 1.5 the
    // signed distances span -0.5 to 3.5, so Intersecting; with d = 2.5 the nearest is 0.5, so
    // InFront.
    const struct {
        Vec3 normal;
        float d;
        BoxSide expected;
    } cases[] = {
        {Vec3(1.0f, 0.0f, 0.0f), -2.0f, BoxSide::Behind},
        {Vec3(1.0f, 0.0f, 0.0f), 2.0f, BoxSide::InFront},
        {Vec3(1.0f, 0.0f, 0.0f), 0.0f, BoxSide::Intersecting},
        // Touching a face counts as intersecting, on either side.
        {Vec3(1.0f, 0.0f, 0.0f), -1.0f, BoxSide::Intersecting},
        {Vec3(1.0f, 0.0f, 0.0f), 1.0f, BoxSide::Intersecting},
        {Vec3(-1.0f, 0.0f, 0.0f), 2.0f, BoxSide::InFront},
        {Vec3(-1.0f, 0.0f, 0.0f), -2.0f, BoxSide::Behind},
        // Mixed signs: the nearest corner is (min.x, max.y), not min.
        {Vec3(1.0f, -1.0f, 0.0f), 1.5f, BoxSide::Intersecting},
        {Vec3(1.0f, -1.0f, 0.0f), 2.5f, BoxSide::InFront},
        {Vec3(1.0f, -1.0f, 0.0f), -1.5f, BoxSide::Intersecting},
        {Vec3(1.0f, -1.0f, 0.0f), -2.0f, BoxSide::Intersecting},
        {Vec3(1.0f, -1.0f, 0.0f), -2.5f, BoxSide::Behind},
        {Vec3(0.0f, 0.0f, -1.0f), 1.0f, BoxSide::Intersecting},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classify(Plane(c.normal, c.d), kCube), c.expected)
            << "normal (" << c.normal.x << ", " << c.normal.y << ", " << c.normal.z << ") d " << c.d;
    }
    // A zero-size box lying exactly on the plane has distance 0 and counts as intersecting.
    const Aabb flat(Vec3(2.0f, 0.0f, 0.0f), Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(classify(Plane(Vec3(1.0f, 0.0f, 0.0f), -2.0f), flat), BoxSide::Intersecting);
    // Pins BoxSide's numeric values as well as the names.
    EXPECT_EQ(static_cast<int>(BoxSide::Behind), 0);
    EXPECT_EQ(static_cast<int>(BoxSide::InFront), 1);
    EXPECT_EQ(static_cast<int>(BoxSide::Intersecting), 2);
}

TEST(Aabb, ProjectOntoAxis) {
    // A box with no depth in z, so projecting on z gives equal ends.
    const Aabb offset(Vec3(1.0f, 0.0f, 5.0f), Vec3(3.0f, 2.0f, 5.0f));
    const struct {
        Aabb box;
        Vec3 axis;
        float low, high;
    } cases[] = {
        {kCube, Vec3(1.0f, 1.0f, 0.0f), -2.0f, 2.0f},
        {kCube, Vec3(0.0f, 0.0f, -1.0f), -1.0f, 1.0f},
        {offset, Vec3(1.0f, 0.0f, 0.0f), 1.0f, 3.0f},
        {offset, Vec3(0.0f, -2.0f, 0.0f), -4.0f, 0.0f},
        {offset, Vec3(0.0f, 0.0f, 1.0f), 5.0f, 5.0f},
        {offset, Vec3(1.0f, -1.0f, 1.0f), 4.0f, 8.0f},
    };
    for (const auto& c : cases) {
        float low = 0.0f;
        float high = 0.0f;
        // Ends are the extreme dot products over the corners. Along (1, -1, 1), low is 1 - 2 + 5 =
        // 4 and high is 3 - 0 + 5 = 8. Along (0, -2, 0), the larger y gives the low end -4.
        c.box.project(c.axis, low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

} // namespace
} // namespace swr
