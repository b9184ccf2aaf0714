#pragma once

#include <cmath>

namespace swr {

// True strictly inside (-1e-7, 1e-7); the bounds themselves count as non-zero.
inline bool isNearZero(float x) { return -1e-7f < x && x < 1e-7f; }

inline float absValue(float x) { return x < 0.0f ? -x : x; }

// Written as (1 - t)*a + t*b so that t = 0 and t = 1 give a and b exactly.
inline float lerp(float a, float b, float t) { return (1.0f - t) * a + t * b; }

// Cubic through samples p0..p3 taken at -1, 0, 1, 2; t in [0, 1] runs from p1 to p2.
inline float cubicInterpolate(float p0, float p1, float p2, float p3, float t) {
    const float k3 = (p3 - p0) / 6.0f + (p1 - p2) / 2.0f;
    const float k2 = (p0 + p2) / 2.0f - p1;
    const float k1 = p2 - p1 - k3 - k2;
    return ((k3 * t + k2) * t + k1) * t + p1;
}

// The float wrappers go through the double-precision C library and round once
// back to float, so every platform with a correct libm gives the same bits.
inline float sine(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float cosine(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float tangent(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float arcSine(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float arcCosine(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float arcTangent(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
// The single-precision root is the double-precision root rounded to float for every input:
// double carries more than twice float's precision plus two bits, so rounding twice cannot differ
// from rounding once (tests/math checks every float). It is one instruction instead of three.
inline float squareRoot(float x) { return std::sqrt(x); }

// Random numbers from the C library generator (srand/rand), shared program-wide.
void seedRandom(unsigned int seed);
// 0 to 32767 inclusive on every platform, whatever RAND_MAX is.
int randomInt();
// randomInt() / 32767: 0 to 1, both ends included.
float randomUnit();
// lo + randomUnit()*(hi - lo): lo to hi, both ends included.
float randomRange(float lo, float hi);

} // namespace swr
