#include "math/vec.h"

namespace swr {
namespace {

struct SlerpWeights {
    float a, b;
    bool parallel;
};

// Weights of the two inputs for the angle whose cosine is d. Parallel inputs
// (d at or past 1 after rounding) have sin(angle) = 0 and would give 0/0, so
// they are reported for a plain lerp instead.
SlerpWeights slerpWeights(float d, float t) {
    if (isNearZero(1.0f - d) || d > 1.0f) {
        return {0.0f, 0.0f, true};
    }
    const float theta = arcCosine(d);
    const float s = sine(theta);
    return {sine((1.0f - t) * theta) / s, sine(t * theta) / s, false};
}

} // namespace

Vec2 slerp(const Vec2& a, const Vec2& b, float t) {
    const SlerpWeights k = slerpWeights(dot(normalize(a), normalize(b)), t);
    if (k.parallel) {
        return lerp(a, b, t);
    }
    return a * k.a + b * k.b;
}

Vec3 slerp(const Vec3& a, const Vec3& b, float t) {
    const SlerpWeights k = slerpWeights(dot(normalize(a), normalize(b)), t);
    if (k.parallel) {
        return lerp(a, b, t);
    }
    return a * k.a + b * k.b;
}

namespace {

struct BezierWeights {
    float w0, w1, w2, w3;
};

BezierWeights bezierWeights(float t) {
    const float u = 1.0f - t;
    return {u * u * u, 3.0f * t * (u * u), 3.0f * (t * t) * u, (t * t) * t};
}

} // namespace

Vec2 bezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    const BezierWeights w = bezierWeights(t);
    return ((p0 * w.w0 + p1 * w.w1) + p2 * w.w2) + p3 * w.w3;
}

Vec3 bezier(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const BezierWeights w = bezierWeights(t);
    return ((p0 * w.w0 + p1 * w.w1) + p2 * w.w2) + p3 * w.w3;
}

} // namespace swr
