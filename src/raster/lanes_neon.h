#pragma once
// Four pixels per lane type in NEON registers (ARM64). Included by lanes.h, which states the
// rules every lane type keeps. Two NEON habits are kept out: no multiply-accumulate (vmla,
// vfma; the build also forbids contracting a*b+c), and the saturating float-to-integer
// conversion is fixed up to give INT32_MIN for NaN and out-of-range lanes, as on x86.
#include <array>
#include <cstdint>

#include <arm_neon.h>

#include "raster/lanes_one_pixel.h"

namespace swr {

struct F32x4 {
    float32x4_t v;
};
struct I32x4 {
    int32x4_t v;
};

template <>
struct LaneTraits<F32x4> {
    using Int = I32x4;
    static constexpr int WIDTH = 4;
};

namespace neon_lanes {

// A bit per lane from an all-ones-or-zero comparison result, lane 0 in bit 0.
inline int maskBits(uint32x4_t mask)
{
    const uint32_t bitOfLane[4] = {1, 2, 4, 8};
    return static_cast<int>(vaddvq_u32(vandq_u32(mask, vld1q_u32(bitOfLane))));
}

} // namespace neon_lanes

template <>
inline F32x4 broadcast<F32x4>(float value)
{
    return {vdupq_n_f32(value)};
}
template <>
inline I32x4 broadcastInt<I32x4>(int32_t value)
{
    return {vdupq_n_s32(value)};
}
template <>
struct LaneMaker<F32x4> {
    template <typename Function>
    static F32x4 make(Function& function)
    {
        const float lanes[4] = {function(0), function(1), function(2), function(3)};
        return {vld1q_f32(lanes)};
    }
};
template <>
struct LaneMaker<I32x4> {
    template <typename Function>
    static I32x4 make(Function& function)
    {
        const int32_t lanes[4] = {function(0), function(1), function(2), function(3)};
        return {vld1q_s32(lanes)};
    }
};

// Four consecutive floats, and back.
inline F32x4 loadLanes(const float* floats)
{
    return {vld1q_f32(floats)};
}
inline void storeLanes(float* floats, F32x4 value)
{
    vst1q_f32(floats, value.v);
}
// Rows a, b, c, d of a 4×4 block become its columns.
inline void transpose(F32x4& a, F32x4& b, F32x4& c, F32x4& d)
{
    const float32x4_t ac0 = vzip1q_f32(a.v, c.v); // a0 c0 a1 c1
    const float32x4_t ac1 = vzip2q_f32(a.v, c.v); // a2 c2 a3 c3
    const float32x4_t bd0 = vzip1q_f32(b.v, d.v); // b0 d0 b1 d1
    const float32x4_t bd1 = vzip2q_f32(b.v, d.v); // b2 d2 b3 d3
    a.v = vzip1q_f32(ac0, bd0);
    b.v = vzip2q_f32(ac0, bd0);
    c.v = vzip1q_f32(ac1, bd1);
    d.v = vzip2q_f32(ac1, bd1);
}

inline F32x4 operator+(F32x4 a, F32x4 b)
{
    return {vaddq_f32(a.v, b.v)};
}
inline F32x4 operator-(F32x4 a, F32x4 b)
{
    return {vsubq_f32(a.v, b.v)};
}
inline F32x4 operator*(F32x4 a, F32x4 b)
{
    return {vmulq_f32(a.v, b.v)};
}
inline F32x4 operator/(F32x4 a, F32x4 b)
{
    return {vdivq_f32(a.v, b.v)};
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
    return {vsqrtq_f32(value.v)};
}
inline F32x4 clampBelowAtZero(F32x4 value)
{
    // The comparison is false for NaN, which therefore stays.
    const uint32x4_t below = vcltq_f32(value.v, vdupq_n_f32(0.0f));
    return {vreinterpretq_f32_u32(vbicq_u32(vreinterpretq_u32_f32(value.v), below))};
}
inline I32x4 truncate(F32x4 value)
{
    // vcvtq saturates and gives 0 for NaN; lanes whose magnitude is not below 2^31 (NaN
    // included) take INT32_MIN instead, as the one-pixel truncation does.
    const uint32x4_t inRange = vcaltq_f32(value.v, vdupq_n_f32(2147483648.0f));
    return {vbslq_s32(inRange, vcvtq_s32_f32(value.v), vdupq_n_s32(INT32_MIN))};
}
inline F32x4 toFloat(I32x4 value)
{
    return {vcvtq_f32_s32(value.v)};
}
inline int lanesBelow(F32x4 value, float bound)
{
    return neon_lanes::maskBits(vcltq_f32(value.v, vdupq_n_f32(bound)));
}
inline int lanesInUnit(F32x4 value)
{
    return neon_lanes::maskBits(
        vandq_u32(vcgeq_f32(value.v, vdupq_n_f32(0.0f)), vcleq_f32(value.v, vdupq_n_f32(1.0f))));
}
inline std::array<float, 4> toArray(F32x4 value)
{
    std::array<float, 4> lanes;
    vst1q_f32(lanes.data(), value.v);
    return lanes;
}
inline std::array<int32_t, 4> toArray(I32x4 value)
{
    std::array<int32_t, 4> lanes;
    vst1q_s32(lanes.data(), value.v);
    return lanes;
}
inline I32x4 operator+(I32x4 a, I32x4 b)
{
    return {vaddq_s32(a.v, b.v)};
}
inline I32x4 operator&(I32x4 a, int32_t b)
{
    return {vandq_s32(a.v, vdupq_n_s32(b))};
}
inline I32x4 operator|(I32x4 a, I32x4 b)
{
    return {vorrq_s32(a.v, b.v)};
}
template <int Shift>
inline I32x4 shiftLeft(I32x4 a)
{
    return {vreinterpretq_s32_u32(vshlq_n_u32(vreinterpretq_u32_s32(a.v), Shift))};
}
template <int Shift>
inline I32x4 shiftRight(I32x4 a)
{
    return {vreinterpretq_s32_u32(vshrq_n_u32(vreinterpretq_u32_s32(a.v), Shift))};
}
inline I32x4 minimum(I32x4 a, I32x4 b)
{
    return {vminq_s32(a.v, b.v)};
}
// c * 255 / 31 for 5-bit channels, without a division (see WIDEN_FACTOR).
inline I32x4 widenChannel(I32x4 channel)
{
    const uint32x4_t shifted = vshlq_n_u32(vreinterpretq_u32_s32(channel.v), 4);
    return {vreinterpretq_s32_u32(vshrq_n_u32(vmulq_n_u32(shifted, WIDEN_FACTOR), 16))};
}

} // namespace swr
