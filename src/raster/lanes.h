#pragma once
// Lane types for the per-pixel formulas. Each formula (depth, lighting, texel addressing, colour)
// is written once as a template over a lane type and runs for one pixel (float) or for several
// pixels at once (F32x4: four pixels in SSE2 registers). Every lane type keeps these rules, so
// that every instantiation gives the bits of the one-pixel code:
//  - +, -, *, / and sqrt are single IEEE operations lane by lane: nothing fused, approximated or
//    reassociated (a reciprocal is a division; a quotient is never a multiplication by one);
//  - clampBelowAtZero is "if (v < 0) v = 0": NaN stays NaN (unlike std::max or maxps);
//  - truncate rounds toward zero and gives INT32_MIN for NaN and values beyond 32 bits, as the
//    processor's truncating conversion does;
//  - masks hold one bit per lane, lane 0 in bit 0.
// Another lane type is one more set of these functions and a LaneTraits specialisation: F32x8
// (eight pixels in AVX2 registers) exists only in units compiled for AVX2 (see wide_spans.h).
#include <array>
#include <cstdint>
#include <type_traits>

#include "math/scalar.h"
#include "raster/float_convert.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace swr {

template <typename Lane>
struct LaneTraits;

// One pixel.
template <>
struct LaneTraits<float> {
    using Int = int32_t; // 32-bit integer lanes of the same width
    static constexpr int WIDTH = 1;
};

template <typename Lane>
using LaneInt = typename LaneTraits<Lane>::Int;
template <typename Lane>
constexpr int LANE_WIDTH = LaneTraits<Lane>::WIDTH;
template <typename Lane>
constexpr int ALL_LANES = (1 << LaneTraits<Lane>::WIDTH) - 1;

template <typename Lane>
Lane broadcast(float value);
template <>
inline float broadcast<float>(float value)
{
    return value;
}
inline float laneSqrt(float value)
{
    return squareRoot(value);
}
inline float clampBelowAtZero(float value)
{
    if (value < 0.0f) {
        value = 0.0f;
    }
    return value;
}
inline int32_t truncate(float value)
{
    return truncateToInt32(value);
}
inline float toFloat(int32_t value)
{
    return static_cast<float>(value);
}
// Bit set where value < bound.
inline int lanesBelow(float value, float bound)
{
    return value < bound ? 1 : 0;
}
// Bit set where 0 <= value <= 1 (false for NaN).
inline int lanesInUnit(float value)
{
    return value >= 0.0f && value <= 1.0f ? 1 : 0;
}
// The lanes as an array, lane 0 first.
inline std::array<float, 1> toArray(float value)
{
    return {value};
}
inline std::array<int32_t, 1> toArray(int32_t value)
{
    return {value};
}
inline int32_t minimum(int32_t a, int32_t b)
{
    return a < b ? a : b;
}
// A 5-bit channel c widened to c * 255 / 31 (truncated), as pixels unpack.
inline int32_t widenChannel(int32_t channel)
{
    return channel * 255 / 31;
}

#if defined(__SSE2__)

// Four pixels, one per 32-bit lane.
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
    return {_mm_min_epi16(a.v, b.v)};
}

// c * 255 / 31 (truncated) for 5-bit channels as one multiplication: the high half of
// (c << 4) * WIDEN_FACTOR. Checked here for all 32 values.
constexpr uint32_t WIDEN_FACTOR = 33694;
constexpr bool widensLikeUnpack()
{
    for (uint32_t c = 0; c < 32; ++c) {
        if ((((c << 4) * WIDEN_FACTOR) >> 16) != c * 255 / 31) {
            return false;
        }
    }
    return true;
}
static_assert(widensLikeUnpack());
inline I32x4 widenChannel(I32x4 channel)
{
    return {_mm_mulhi_epu16(_mm_slli_epi32(channel.v, 4), _mm_set1_epi32(WIDEN_FACTOR))};
}

#endif

#if defined(__AVX2__)

// Eight pixels, one per 32-bit lane. Only units compiled for AVX2 see this type, so every
// function over it is emitted there and nowhere else.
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
    return {_mm256_andnot_ps(_mm256_cmp_ps(value.v, _mm256_setzero_ps(), _CMP_LT_OQ), value.v)};
}
inline I32x8 truncate(F32x8 value)
{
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
    return {_mm256_min_epi16(a.v, b.v)};
}
inline I32x8 widenChannel(I32x8 channel)
{
    return {_mm256_mulhi_epu16(_mm256_slli_epi32(channel.v, 4), _mm256_set1_epi32(WIDEN_FACTOR))};
}

#endif

// The lanes rebuilt one by one: lane j of the result is function(j).
template <typename Lane, typename Function>
inline Lane fromLanes(Function&& function)
{
    if constexpr (std::is_same_v<Lane, float> || std::is_same_v<Lane, int32_t>) {
        return function(0);
    }
#if defined(__SSE2__)
    else if constexpr (std::is_same_v<Lane, F32x4>) {
        return {_mm_setr_ps(function(0), function(1), function(2), function(3))};
    } else if constexpr (std::is_same_v<Lane, I32x4>) {
        return {_mm_setr_epi32(function(0), function(1), function(2), function(3))};
    }
#endif
#if defined(__AVX2__)
    else if constexpr (std::is_same_v<Lane, F32x8>) {
        return {_mm256_setr_ps(function(0), function(1), function(2), function(3), function(4), function(5),
                               function(6), function(7))};
    } else if constexpr (std::is_same_v<Lane, I32x8>) {
        return {_mm256_setr_epi32(function(0), function(1), function(2), function(3), function(4), function(5),
                                  function(6), function(7))};
    }
#endif
}

// value in every lane of an integer lane type.
template <typename Int>
inline Int broadcastInt(int32_t value)
{
    if constexpr (std::is_same_v<Int, int32_t>) {
        return value;
    }
#if defined(__SSE2__)
    else if constexpr (std::is_same_v<Int, I32x4>) {
        return {_mm_set1_epi32(value)};
    }
#endif
#if defined(__AVX2__)
    else if constexpr (std::is_same_v<Int, I32x8>) {
        return {_mm256_set1_epi32(value)};
    }
#endif
}

// Integer helpers for one pixel.
template <int Shift>
inline int32_t shiftLeft(int32_t a)
{
    return a << Shift;
}
template <int Shift>
inline int32_t shiftRight(int32_t a)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) >> Shift);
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
