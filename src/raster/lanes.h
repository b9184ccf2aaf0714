#pragma once
// Lane types for the per-pixel formulas. Each formula (depth, lighting, texel addressing, colour)
// is written once as a template over a lane type and runs for one pixel (float) or for several
// pixels at once (F32x4: four pixels; F32x8: eight). Every lane type keeps these rules, so that
// every instantiation gives the bits of the one-pixel code:
//  - +, -, *, / and sqrt are single IEEE operations lane by lane: nothing fused, approximated or
//    reassociated (a reciprocal is a division; a quotient is never a multiplication by one);
//  - clampBelowAtZero is "if (v < 0) v = 0": NaN stays NaN (unlike std::max or maxps);
//  - truncate rounds toward zero and gives INT32_MIN for NaN and values beyond 32 bits, as the
//    x86 truncating conversion does;
//  - masks hold one bit per lane, lane 0 in bit 0.
//
// F32x4 has three implementations, one per build: SSE2 registers (x86-64, and WebAssembly SIMD
// through Emscripten's SSE2 headers), NEON registers (ARM64), or four plain floats. The build
// option SWR_SIMD (the compile definition of the same name) chooses: 1 takes the processor's
// vector instructions where there are some, 0 takes plain C++ everywhere. F32x8 (AVX2) exists
// only in units compiled for AVX2 (see wide_spans.h).
#include <type_traits>

#include "raster/lanes_one_pixel.h"

#if !defined(SWR_SIMD)
#error "SWR_SIMD must be defined: it comes with the raster library's compile definitions"
#endif

#if SWR_SIMD && defined(__SSE2__)
#define SWR_LANES_SSE2 1
#include "raster/lanes_sse2.h"
#if defined(__AVX2__)
#define SWR_LANES_AVX2 1
#include "raster/lanes_avx2.h"
#endif
#elif SWR_SIMD && defined(__aarch64__) && defined(__ARM_NEON)
#define SWR_LANES_NEON 1
#include "raster/lanes_neon.h"
#else
#define SWR_LANES_PLAIN 1
#include "raster/lanes_plain.h"
#endif

#if !defined(SWR_LANES_SSE2)
#define SWR_LANES_SSE2 0
#endif
#if !defined(SWR_LANES_AVX2)
#define SWR_LANES_AVX2 0
#endif
#if !defined(SWR_LANES_NEON)
#define SWR_LANES_NEON 0
#endif
#if !defined(SWR_LANES_PLAIN)
#define SWR_LANES_PLAIN 0
#endif

namespace swr {

// The lanes rebuilt one by one: lane j of the result is function(j).
template <typename Lane, typename Function>
inline Lane fromLanes(Function&& function)
{
    return LaneMaker<Lane>::make(function);
}

// Three lanes of a vector quantity.
template <typename Lane>
struct LaneVec3 {
    Lane x;
    Lane y;
    Lane z;
};

// ((a.x * b.x + a.y * b.y) + a.z * b.z), as dot does.
template <typename Lane>
inline Lane dot(const LaneVec3<Lane>& a, const LaneVec3<Lane>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Each component divided by the root of the squared length (three divisions, as normalize).
template <typename Lane>
inline LaneVec3<Lane> normalize(const LaneVec3<Lane>& a)
{
    const Lane length = laneSqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / length, a.y / length, a.z / length};
}

// v mirrored about the unit axis n: 2 * dot(n, v) * n - v.
template <typename Lane>
inline LaneVec3<Lane> reflect(const LaneVec3<Lane>& n, const LaneVec3<Lane>& v)
{
    const Lane k = 2.0f * dot(n, v);
    return {k * n.x - v.x, k * n.y - v.y, k * n.z - v.z};
}

} // namespace swr
