/*
 * Tests the quaternion type and the scale, rotation and translation Transform built on it,
 * checking each against the Mat4 rotation, scaling and translation builders. Quaternion products
 * apply the left factor first, matching the row-vector matrices, so a * b agrees with
 * rotationQuat(a) * rotationQuat(b). Slerp is checked for exact endpoints, shortest-arc sign
 * flipping and its fallback for nearly equal inputs. Transforms are checked for point mapping,
 * inversion, concatenation order and per-part interpolation, both directly and through toMatrix.
 */
#include "math/quat.h"
#include "math/transform.h"
#include "math_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace swr {
namespace {

using test::bits;
using test::expectEqual;
using test::expectNear;
using test::kPi;
using test::mapDirection;

// A 90 degree axis-angle quaternion has sin(pi/4) on its axis and cos(pi/4) in w, and both round
// to this value.
const float kHalfRoot2 = 0.7071068f;

Quat aboutZ(float angle) { return quatFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), angle); }
Quat aboutX(float angle) { return quatFromAxisAngle(Vec3(1.0f, 0.0f, 0.0f), angle); }
// Negating every component gives the same rotation, which is what slerp's sign handling is tested
// against.
Quat negated(const Quat& q) { return q * -1.0f; }

TEST(Quat, IdentityAndAxisAngle) {
    const Quat q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    // The identity quaternion must give exactly the identity matrix, with no rounding left over.
    expectEqual(rotationQuat(q), identity());

    const Quat z90 = aboutZ(kPi / 2.0f);
    expectNear(z90, Quat(0.0f, 0.0f, kHalfRoot2, kHalfRoot2));
    expectNear(rotate(Vec3(1.0f, 0.0f, 0.0f), z90), Vec3(0.0f, 1.0f, 0.0f));
    // A positive angle about z takes x to y in both the quaternion and the matrix form.
    expectNear(rotationQuat(z90), rotationZ(kPi / 2.0f));
    // The axis is taken as given, not normalised.
    expectNear(quatFromAxisAngle(Vec3(0.0f, 0.0f, 2.0f), kPi / 2.0f), Quat(0.0f, 0.0f, 2.0f * kHalfRoot2, kHalfRoot2));
}

TEST(Quat, RotateAgreesWithTheMatrices) {
    // Normalised because quatFromAxisAngle uses the axis as given.
    const Vec3 axis = normalize(Vec3(1.0f, -2.0f, 0.5f));
    const float angle = 1.3f;
    const Quat q = quatFromAxisAngle(axis, angle);
    expectNear(rotationQuat(q), rotationAxis(axis, angle));
    const Vec3 vs[] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.3f, -4.0f, 2.0f)};
    for (const Vec3& v : vs) {
        // The second vector has components up to 4, where a few float steps already exceed 1e-6.
        expectNear(rotate(v, q), mapDirection(v, rotationQuat(q)), 1e-5f);
    }
}

TEST(Quat, ProductRotatesByTheLeftFactorFirst) {
    const Quat a = aboutZ(kPi / 2.0f);
    const Quat b = aboutX(kPi / 2.0f);
    // a takes x to y, then b takes y to z.
    expectNear(rotate(Vec3(1.0f, 0.0f, 0.0f), a * b), Vec3(0.0f, 0.0f, 1.0f));
    // The other order: b leaves x alone, a takes it to y.
    expectNear(rotate(Vec3(1.0f, 0.0f, 0.0f), b * a), Vec3(0.0f, 1.0f, 0.0f));

    const Quat c = quatFromAxisAngle(normalize(Vec3(0.2f, 1.0f, -0.7f)), 2.1f);
    const Quat d = quatFromAxisAngle(normalize(Vec3(-1.0f, 0.4f, 0.3f)), -0.8f);
    // This ties quaternion order to matrix order: the product must match the matrix product in the
    // same order.
    expectNear(rotationQuat(c * d), rotationQuat(c) * rotationQuat(d));
    // A quaternion times its conjugate gives the identity only because c has unit length.
    expectNear(c * conjugate(c), Quat());
}

TEST(Quat, NormalizeConjugateAndDot) {
    Quat q(1.0f, 2.0f, 2.0f, 4.0f);
    // 1 + 4 + 4 + 16 = 25, so the length is exactly 5 and the unit components are 0.2, 0.4, 0.4,
    // 0.8.
    EXPECT_EQ(dot(q, q), 25.0f);
    const Quat n = normalize(q);
    EXPECT_EQ(n.x, 0.2f);
    EXPECT_EQ(n.w, 0.8f);
    // Conjugating in place negates x, y and z and keeps w.
    q.conjugate();
    EXPECT_EQ(q.x, -1.0f);
    EXPECT_EQ(q.z, -2.0f);
    EXPECT_EQ(q.w, 4.0f);
    // After conjugation q is (-1, -2, -2, 4), so normalising gives y = -2 / 5 = -0.4.
    q.normalize();
    EXPECT_EQ(q.y, -0.4f);
    // Component-wise blend with no renormalisation: halfway gives (0.5, 0, 0, 0.5), whose length
    // is about 0.707.
    const Quat l = lerp(Quat(0.0f, 0.0f, 0.0f, 1.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_EQ(l.x, 0.5f);
    EXPECT_EQ(l.w, 0.5f);
}

TEST(Quat, Between) {
    // Turning x into y is a 90 degree turn about +z, the same quaternion as aboutZ(pi / 2).
    expectNear(quatBetween(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)), Quat(0.0f, 0.0f, kHalfRoot2, kHalfRoot2));
    const Vec3 from = normalize(Vec3(1.0f, 2.0f, -3.0f));
    const Vec3 to = normalize(Vec3(-2.0f, 0.5f, 1.0f));
    expectNear(rotate(from, quatBetween(from, to)), to);
    // Equal directions must yield the identity.
    expectNear(quatBetween(to, to), Quat());
}

TEST(Quat, SlerpTakesTheShorterArc) {
    const Quat a = aboutZ(0.2f);
    const Quat b = aboutZ(1.4f);
    expectNear(slerp(a, b, 0.0f), a);
    expectNear(slerp(a, b, 1.0f), b);
    expectNear(slerp(a, b, 0.5f), aboutZ(0.8f));
    // -b is the same rotation; slerp flips it back and ends on it.
    const Quat nb = negated(b);
    // ASSERT, so the flip checks below are skipped if negating b did not actually give a negative
    // dot product.
    ASSERT_LT(dot(a, nb), 0.0f);
    // Slerp ends on b itself, not on nb.
    expectNear(slerp(a, nb, 1.0f), b);
    expectNear(slerp(a, nb, 0.5f), aboutZ(0.8f));
    // Going from 0.2 to 0.2 + 5 rad the short way passes 0.2 - (2*pi - 5) / 2.
    expectNear(rotationQuat(slerp(a, aboutZ(5.2f), 0.5f)), rotationZ(0.2f - (2.0f * kPi - 5.0f) / 2.0f), 1e-5f);
}

TEST(Quat, SlerpOfNearlyEqualRotationsNormalizesTheLerp) {
    // Two unit quaternions whose dot product with themselves rounds above 1.
    const Quat cases[] = {
        aboutX(0.9f),
        Quat(0.555885017f, -0.488592952f, -0.597115397f, -0.3093898f),
        Quat(-0.0285376608f, 0.549405634f, -0.597109735f, 0.58378005f),
    };
    for (const Quat& q : cases) {
        const Quat expected = normalize(q);
        // Both q and -q are tried, so the sign-flip path also has to land on the normalised lerp.
        for (const Quat& other : {q, negated(q)}) {
            const Quat r = slerp(q, other, 0.3f);
            // A bit-identical x shows the result is normalize(lerp(...)) itself.
            EXPECT_EQ(bits(r.x), bits(normalize(lerp(q, q, 0.3f)).x));
            // Near-unit components have a float spacing of about 6e-8, so 1e-7 allows less than
            // two steps.
            expectNear(r, expected, 1e-7f);
        }
    }
}

TEST(Transform, MapsScaleThenRotationThenTranslation) {
    const Transform xf(2.0f, aboutZ(kPi / 2.0f), Vec3(10.0f, 0.0f, 0.0f));
    // x is scaled to 2, turned 90 degrees to (0, 2, 0), then moved 10 along x, giving (10, 2, 0).
    expectNear(transformPoint(Vec3(1.0f, 0.0f, 0.0f), xf), Vec3(10.0f, 2.0f, 0.0f));
    const Vec3 p(0.5f, -1.5f, 3.0f);
    expectNear(transformPoint(p, toMatrix(xf)), transformPoint(p, xf), 1e-5f);
    // With row vectors the leftmost matrix acts first: scale, then rotation, then translation.
    expectNear(toMatrix(xf), scaling(Vec3(2.0f, 2.0f, 2.0f)) * rotationQuat(xf.rotation) * translation(xf.translation));
    const Mat4 m = toMatrix(xf);
    // These four elements must come out exactly, with no rounding from the rotation or the scale.
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m.m[11], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(Transform, Inverse) {
    const Transform a(2.0f, Quat(), Vec3(4.0f, 0.0f, 0.0f));
    const Transform inv = inverse(a);
    // Inverting scale 2 with translation (4, 0, 0) gives scale 0.5 and translation -4 * 0.5 = -2,
    // with no rotation to undo.
    EXPECT_EQ(inv.scale, 0.5f);
    expectNear(inv.rotation, Quat(), 0.0f);
    expectNear(inv.translation, Vec3(-2.0f, 0.0f, 0.0f), 0.0f);
    const Vec3 moved = transformPoint(Vec3(0.0f, 0.0f, 0.0f), a);
    expectNear(moved, Vec3(4.0f, 0.0f, 0.0f), 0.0f);
    // A power-of-two scale and the identity rotation keep every step exact, hence the zero
    // tolerance.
    expectNear(transformPoint(moved, inv), Vec3(0.0f, 0.0f, 0.0f), 0.0f);

    const Transform b(0.5f, quatFromAxisAngle(normalize(Vec3(1.0f, 1.0f, 0.0f)), 0.9f), Vec3(1.0f, -2.0f, 3.0f));
    const Vec3 p(2.0f, 7.0f, -1.0f);
    // Both orders must round-trip, so the inverse works on either side.
    expectNear(transformPoint(transformPoint(p, b), inverse(b)), p, 1e-5f);
    expectNear(transformPoint(transformPoint(p, inverse(b)), b), p, 1e-5f);
}

TEST(Transform, InverseRigidMatrixIgnoresTheScale) {
    const Quat r = quatFromAxisAngle(normalize(Vec3(0.0f, 1.0f, 1.0f)), 1.1f);
    const Vec3 t(5.0f, -1.0f, 2.0f);
    Mat4 inv;
    // ASSERT, because the general matrix inverse reports failure through its return value.
    ASSERT_TRUE(inverse(toMatrix(Transform(1.0f, r, t)), inv));
    expectNear(toInverseRigidMatrix(Transform(1.0f, r, t)), inv, 1e-5f);
    // Scale 3 and scale 1 give identical results, so only the rotation and translation are
    // inverted.
    expectEqual(toInverseRigidMatrix(Transform(3.0f, r, t)), toInverseRigidMatrix(Transform(1.0f, r, t)));
    expectNear(transformPoint(t, toInverseRigidMatrix(Transform(3.0f, r, t))), Vec3(0.0f, 0.0f, 0.0f), 1e-6f);
}

TEST(Transform, ConcatenateAppliesTheFirstOperandFirst) {
    const Transform a(1.0f, Quat(), Vec3(1.0f, 0.0f, 0.0f));
    const Transform b(1.0f, aboutZ(kPi / 2.0f), Vec3(0.0f, 0.0f, 0.0f));
    // a's translation (1, 0, 0) is then turned by b to (0, 1, 0). In the other order, b adds
    // nothing and a adds (1, 0, 0).
    expectNear(concatenate(a, b).translation, Vec3(0.0f, 1.0f, 0.0f));
    expectNear(concatenate(b, a).translation, Vec3(1.0f, 0.0f, 0.0f));

    const Transform c(2.0f, quatFromAxisAngle(normalize(Vec3(1.0f, 2.0f, 3.0f)), 0.7f), Vec3(-1.0f, 4.0f, 2.0f));
    const Transform d(0.5f, aboutX(-1.9f), Vec3(3.0f, 0.0f, -5.0f));
    const Transform cd = concatenate(c, d);
    const Vec3 p(1.5f, -2.0f, 0.25f);
    expectNear(transformPoint(p, cd), transformPoint(transformPoint(p, c), d), 1e-5f);
    // Concatenation matches the matrix product taken in the same order.
    expectNear(toMatrix(cd), toMatrix(c) * toMatrix(d), 1e-5f);
    Transform member = c;
    // The member form must reproduce the free function exactly, hence the zero tolerances below.
    member.concatenate(d);
    EXPECT_EQ(member.scale, cd.scale);
    expectNear(member.rotation, cd.rotation, 0.0f);
    expectNear(member.translation, cd.translation, 0.0f);
}

TEST(Transform, InterpolateBlendsEachPart) {
    const Transform a(1.0f, aboutZ(0.0f), Vec3(0.0f, 0.0f, 0.0f));
    const Transform b(3.0f, aboutZ(1.0f), Vec3(4.0f, -2.0f, 8.0f));
    const Transform mid = interpolate(a, b, 0.5f);
    // Scale blends linearly: halfway between 1 and 3 is 2.
    EXPECT_EQ(mid.scale, 2.0f);
    // Halfway between 0 and 1 rad about z is 0.5 rad.
    expectNear(mid.rotation, aboutZ(0.5f));
    expectNear(mid.translation, Vec3(2.0f, -1.0f, 4.0f), 0.0f);
    const Transform end = interpolate(a, b, 1.0f);
    EXPECT_EQ(end.scale, 3.0f);
    expectNear(end.translation, b.translation, 0.0f);
}

} // namespace
} // namespace swr
