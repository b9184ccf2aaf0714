/*
 * Maps each four-lane operation onto one SSE2 intrinsic or a short pair, so the per-pixel
 * templates instantiate for four pixels in a register. The hardware conventions already keep the
 * shared rules: comparisons are false for NaN, movemask puts lane 0 in bit 0, and the truncating
 * conversion gives INT32_MIN for NaN and out-of-range lanes, so no fix-ups are needed.
 */
#pragma once
// Four pixels per lane type in SSE2 registers (x86-64; WebAssembly SIMD through Emscripten's
// SSE2 headers). Included by lanes.h, which states the rules every lane type keeps.
#include <array>
#include <cstdint>

#include <emmintrin.h>

#include "raster/lanes_one_pixel.h"

namespace swr {

struct F32x4 {
    __m128 v;
};
struct I32x4 {
    __m128i v;
};

template <>
struct LaneTraits<F32x4> {
    using Int = I32x4;
    static constexpr int WIDTH = 4;
};

template <>
inline F32x4 broadcast<F32x4>(float value)
{
    return {_mm_set1_ps(value)};
}
template <>
inline I32x4 broadcastInt<I32x4>(int32_t value)
{
    return {_mm_set1_epi32(value)};
}
template <>
struct LaneMaker<F32x4> {
    template <typename Function>
    static F32x4 make(Function& function)
    {
        // setr takes lane 0 first, so function(j) lands in lane j.
        return {_mm_setr_ps(function(0), function(1), function(2), function(3))};
    }
};
template <>
struct LaneMaker<I32x4> {
    template <typename Function>
    static I32x4 make(Function& function)
    {
        return {_mm_setr_epi32(function(0), function(1), function(2), function(3))};
    }
};

// Four consecutive floats (no alignment needed), and back.
inline F32x4 loadLanes(const float* floats)
{
    return {_mm_loadu_ps(floats)};
}
inline void storeLanes(float* floats, F32x4 value)
{
    _mm_storeu_ps(floats, value.v);
}
// Rows a, b, c, d of a 4×4 block become its columns.
inline void transpose(F32x4& a, F32x4& b, F32x4& c, F32x4& d)
{
    // The standard macro from xmmintrin.h rewrites all four registers in place.
    _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v);
}

inline F32x4 operator+(F32x4 a, F32x4 b)
{
    return {_mm_add_ps(a.v, b.v)};
}
inline F32x4 operator-(F32x4 a, F32x4 b)
{
    return {_mm_sub_ps(a.v, b.v)};
}
inline F32x4 operator*(F32x4 a, F32x4 b)
{
    return {_mm_mul_ps(a.v, b.v)};
}
inline F32x4 operator/(F32x4 a, F32x4 b)
{
    return {_mm_div_ps(a.v, b.v)};
}
inline F32x4 operator*(float a, F32x4 b)
{
    return broadcast<F32x4>(a) * b;
}
inline F32x4 operator/(float a, F32x4 b)
{
    return broadcast<F32x4>(a) / b;
}
inline F32x4 laneSqrt(F32x4 value)
{
    return {_mm_sqrt_ps(value.v)};
}
inline F32x4 clampBelowAtZero(F32x4 value)
{
    // cmplt is all ones where value < 0, and andnot clears those lanes to +0. NaN and -0 compare
    // false and keep their bits.
    return {_mm_andnot_ps(_mm_cmplt_ps(value.v, _mm_setzero_ps()), value.v)};
}
inline I32x4 truncate(F32x4 value)
{
    return {_mm_cvttps_epi32(value.v)};
}
inline F32x4 toFloat(I32x4 value)
{
    return {_mm_cvtepi32_ps(value.v)};
}
inline int lanesBelow(F32x4 value, float bound)
{
    return _mm_movemask_ps(_mm_cmplt_ps(value.v, _mm_set1_ps(bound)));
}
inline int lanesInUnit(F32x4 value)
{
    // Both comparisons are false for NaN, so a NaN lane's bit stays clear.
    return _mm_movemask_ps(
        _mm_and_ps(_mm_cmpge_ps(value.v, _mm_setzero_ps()), _mm_cmple_ps(value.v, _mm_set1_ps(1.0f))));
}
inline std::array<float, 4> toArray(F32x4 value)
{
    std::array<float, 4> lanes;
    _mm_storeu_ps(lanes.data(), value.v);
    return lanes;
}
inline std::array<int32_t, 4> toArray(I32x4 value)
{
    std::array<int32_t, 4> lanes;
    // A std::array of int32_t has only 4-byte alignment, hence the unaligned store and the cast to
    // __m128i*.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.data()), value.v);
    return lanes;
}
inline I32x4 operator+(I32x4 a, I32x4 b)
{
    return {_mm_add_epi32(a.v, b.v)};
}
inline I32x4 operator&(I32x4 a, int32_t b)
{
    return {_mm_and_si128(a.v, _mm_set1_epi32(b))};
}
inline I32x4 operator|(I32x4 a, I32x4 b)
{
    return {_mm_or_si128(a.v, b.v)};
}
template <int Shift>
inline I32x4 shiftLeft(I32x4 a)
{
    return {_mm_slli_epi32(a.v, Shift)};
}
template <int Shift>
inline I32x4 shiftRight(I32x4 a)
{
    return {_mm_srli_epi32(a.v, Shift)};
}
// Lanes of 0..32767 only (compared as 16-bit halves).
inline I32x4 minimum(I32x4 a, I32x4 b)
{
    // For 0..32767 each lane's upper 16 bits are zero and its lower 16 bits nonnegative, so the
    // signed 16-bit minimum of both halves is the 32-bit minimum.
    return {_mm_min_epi16(a.v, b.v)};
}

// c * 255 / 31 for 5-bit channels, without a division (see WIDEN_FACTOR).
inline I32x4 widenChannel(I32x4 channel)
{
    // c < 32 keeps c << 4 below 512, and WIDEN_FACTOR fits in 16 bits. The low-half product's high
    // 16 bits are therefore c * 255 / 31, and the upper halves give 0. For c = 1: 16 * 33694 >> 16
    // = 8.
    return {_mm_mulhi_epu16(_mm_slli_epi32(channel.v, 4), _mm_set1_epi32(WIDEN_FACTOR))};
}

} // namespace swr
