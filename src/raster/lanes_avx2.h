/*
 * Gives the eight-lane float and integer types the same operations as the four-lane types, each
 * mapped onto one AVX2 intrinsic or a short sequence of them, so the templated per-pixel formulas
 * instantiate for eight pixels. joinLanes, lowLanes and transposeHalves move data between the
 * eight-lane type and two four-lane halves. Comparisons use the ordered quiet predicates, so NaN
 * lanes test false, as the one-pixel comparisons do.
 */
#pragma once
// Eight pixels per lane type in AVX2 registers. Only units compiled for AVX2 see this type, so
// every function over it is emitted there and nowhere else. Included by lanes.h after the
// four-pixel SSE2 type, whose widening factor it shares.
#include <array>
#include <cstdint>

#include <immintrin.h>

#include "raster/lanes_sse2.h"

namespace swr {

struct F32x8 {
    __m256 v;
};
struct I32x8 {
    __m256i v;
};

template <>
struct LaneTraits<F32x8> {
    using Int = I32x8;
    static constexpr int WIDTH = 8;
};

template <>
inline F32x8 broadcast<F32x8>(float value)
{
    return {_mm256_set1_ps(value)};
}
template <>
inline I32x8 broadcastInt<I32x8>(int32_t value)
{
    return {_mm256_set1_epi32(value)};
}
template <>
struct LaneMaker<F32x8> {
    template <typename Function>
    static F32x8 make(Function& function)
    {
        // setr takes lane 0 first, so function(j) lands in lane j.
        return {_mm256_setr_ps(function(0), function(1), function(2), function(3), function(4), function(5),
                               function(6), function(7))};
    }
};
template <>
struct LaneMaker<I32x8> {
    template <typename Function>
    static I32x8 make(Function& function)
    {
        return {_mm256_setr_epi32(function(0), function(1), function(2), function(3), function(4), function(5),
                                  function(6), function(7))};
    }
};

// Lanes 0-3 from low, 4-7 from high.
inline F32x8 joinLanes(F32x4 low, F32x4 high)
{
    // set_m128 takes the high half as its first argument.
    return {_mm256_set_m128(high.v, low.v)};
}
// Lanes 0-3.
inline F32x4 lowLanes(F32x8 value)
{
    // A cast, not a move: the upper four lanes are simply dropped.
    return {_mm256_castps256_ps128(value.v)};
}
// Transposes lanes 0-3 of a, b, c, d as a 4 x 4 matrix, and lanes 4-7 as another.
inline void transposeHalves(F32x8& a, F32x8& b, F32x8& c, F32x8& d)
{
    // Unpack and shuffle act within each 128-bit half, so the two halves are transposed
    // independently, as two 4 x 4 blocks.
    const __m256 ab0 = _mm256_unpacklo_ps(a.v, b.v);
    const __m256 ab1 = _mm256_unpackhi_ps(a.v, b.v);
    const __m256 cd0 = _mm256_unpacklo_ps(c.v, d.v);
    const __m256 cd1 = _mm256_unpackhi_ps(c.v, d.v);
    a.v = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(1, 0, 1, 0));
    b.v = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(3, 2, 3, 2));
    c.v = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(1, 0, 1, 0));
    d.v = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(3, 2, 3, 2));
}

inline F32x8 operator+(F32x8 a, F32x8 b)
{
    return {_mm256_add_ps(a.v, b.v)};
}
inline F32x8 operator-(F32x8 a, F32x8 b)
{
    return {_mm256_sub_ps(a.v, b.v)};
}
inline F32x8 operator*(F32x8 a, F32x8 b)
{
    return {_mm256_mul_ps(a.v, b.v)};
}
inline F32x8 operator/(F32x8 a, F32x8 b)
{
    return {_mm256_div_ps(a.v, b.v)};
}
inline F32x8 operator*(float a, F32x8 b)
{
    return broadcast<F32x8>(a) * b;
}
inline F32x8 operator/(float a, F32x8 b)
{
    return broadcast<F32x8>(a) / b;
}
inline F32x8 laneSqrt(F32x8 value)
{
    return {_mm256_sqrt_ps(value.v)};
}
inline F32x8 clampBelowAtZero(F32x8 value)
{
    // The mask is all ones where value < 0, and andnot clears those lanes to +0. NaN and -0
    // compare false and pass through unchanged.
    return {_mm256_andnot_ps(_mm256_cmp_ps(value.v, _mm256_setzero_ps(), _CMP_LT_OQ), value.v)};
}
inline I32x8 truncate(F32x8 value)
{
    // cvtt truncates toward zero and gives INT32_MIN for NaN and out-of-range lanes, which is the
    // result the one-pixel truncation copies.
    return {_mm256_cvttps_epi32(value.v)};
}
inline F32x8 toFloat(I32x8 value)
{
    return {_mm256_cvtepi32_ps(value.v)};
}
inline int lanesBelow(F32x8 value, float bound)
{
    return _mm256_movemask_ps(_mm256_cmp_ps(value.v, _mm256_set1_ps(bound), _CMP_LT_OQ));
}
inline int lanesInUnit(F32x8 value)
{
    // Both comparisons are false for NaN, so a NaN lane's bit stays clear.
    return _mm256_movemask_ps(_mm256_and_ps(_mm256_cmp_ps(value.v, _mm256_setzero_ps(), _CMP_GE_OQ),
                                            _mm256_cmp_ps(value.v, _mm256_set1_ps(1.0f), _CMP_LE_OQ)));
}
inline std::array<float, 8> toArray(F32x8 value)
{
    std::array<float, 8> lanes;
    _mm256_storeu_ps(lanes.data(), value.v);
    return lanes;
}
inline std::array<int32_t, 8> toArray(I32x8 value)
{
    std::array<int32_t, 8> lanes;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.data()), value.v);
    return lanes;
}
inline I32x8 operator+(I32x8 a, I32x8 b)
{
    return {_mm256_add_epi32(a.v, b.v)};
}
inline I32x8 operator&(I32x8 a, int32_t b)
{
    return {_mm256_and_si256(a.v, _mm256_set1_epi32(b))};
}
inline I32x8 operator|(I32x8 a, I32x8 b)
{
    return {_mm256_or_si256(a.v, b.v)};
}
template <int Shift>
inline I32x8 shiftLeft(I32x8 a)
{
    return {_mm256_slli_epi32(a.v, Shift)};
}
template <int Shift>
inline I32x8 shiftRight(I32x8 a)
{
    return {_mm256_srli_epi32(a.v, Shift)};
}
// Lanes of 0..32767 only, as the four-lane minimum.
inline I32x8 minimum(I32x8 a, I32x8 b)
{
    // Compares 16-bit halves as signed numbers. For 0..32767 the upper halves are zero and the
    // lower ones are nonnegative, so the 32-bit minimum comes out.
    return {_mm256_min_epi16(a.v, b.v)};
}
inline I32x8 widenChannel(I32x8 channel)
{
    // c << 4 and WIDEN_FACTOR both fit in the low 16 bits of each lane. The high-half product
    // there is ((c << 4) * WIDEN_FACTOR) >> 16, and the upper half gives 0. For c = 31: 496 *
    // 33694 >> 16 = 255.
    return {_mm256_mulhi_epu16(_mm256_slli_epi32(channel.v, 4), _mm256_set1_epi32(WIDEN_FACTOR))};
}

} // namespace swr
