/*
 * Implements the four-lane float and integer types as std::array values. Each operation applies
 * the matching one-pixel function to lanes 0 to 3 through eachLane, and each mask is built bit by
 * bit through laneBits. Because every lane runs the scalar code, results match the one-pixel path
 * by construction, including truncation to INT32_MIN and NaN passing through clampBelowAtZero.
 */
#pragma once
// Four pixels per lane type as plain C++ arrays: the build without vector instructions
// (SWR_SIMD off) and processors without a vector lane type here. Each function is the
// one-pixel function lane by lane. Included by lanes.h, which states the rules every lane type
// keeps.
#include <array>
#include <cstdint>
#include <cstring>

#include "raster/lanes_one_pixel.h"

namespace swr {

struct F32x4 {
    std::array<float, 4> v;
};
struct I32x4 {
    std::array<int32_t, 4> v;
};

template <>
struct LaneTraits<F32x4> {
    using Int = I32x4;
    static constexpr int WIDTH = 4;
};

namespace plain_lanes {

// The one-pixel operation on each lane.
template <typename Result, typename Operation>
inline Result eachLane(Operation&& operation)
{
    // Double braces: the outer pair initialises the struct and the inner pair its std::array
    // member, with operation(j) giving lane j.
    return {{operation(0), operation(1), operation(2), operation(3)}};
}

// A bit per lane where test(j) holds.
template <typename Test>
inline int laneBits(Test&& test)
{
    // Lane 0 lands in bit 0, the same order the vector builds' masks use.
    return (test(0) ? 1 : 0) | (test(1) ? 2 : 0) | (test(2) ? 4 : 0) | (test(3) ? 8 : 0);
}

} // namespace plain_lanes

template <>
inline F32x4 broadcast<F32x4>(float value)
{
    return {{value, value, value, value}};
}
template <>
inline I32x4 broadcastInt<I32x4>(int32_t value)
{
    return {{value, value, value, value}};
}
template <>
struct LaneMaker<F32x4> {
    template <typename Function>
    static F32x4 make(Function& function)
    {
        return plain_lanes::eachLane<F32x4>(function);
    }
};
template <>
struct LaneMaker<I32x4> {
    template <typename Function>
    static I32x4 make(Function& function)
    {
        return plain_lanes::eachLane<I32x4>(function);
    }
};

// Four consecutive floats, and back.
inline F32x4 loadLanes(const float* floats)
{
    F32x4 lanes;
    // memcpy reads the floats with no alignment requirement on the pointer.
    std::memcpy(lanes.v.data(), floats, sizeof(lanes.v));
    return lanes;
}
inline void storeLanes(float* floats, F32x4 value)
{
    std::memcpy(floats, value.v.data(), sizeof(value.v));
}
// Rows a, b, c, d of a 4×4 block become its columns.
inline void transpose(F32x4& a, F32x4& b, F32x4& c, F32x4& d)
{
    // The rows are copied first because a to d are overwritten while later columns still read
    // them. Reading through the references directly would mix old and new values.
    const F32x4 rows[4] = {a, b, c, d};
    F32x4* columns[4] = {&a, &b, &c, &d};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // Column c gets row r's lane c in its lane r. For example, d.v[0] becomes the old
            // a.v[3].
            columns[column]->v[row] = rows[row].v[column];
        }
    }
}

inline F32x4 operator+(F32x4 a, F32x4 b)
{
    return plain_lanes::eachLane<F32x4>([&](int j) { return a.v[j] + b.v[j]; });
}
inline F32x4 operator-(F32x4 a, F32x4 b)
{
    return plain_lanes::eachLane<F32x4>([&](int j) { return a.v[j] - b.v[j]; });
}
inline F32x4 operator*(F32x4 a, F32x4 b)
{
    return plain_lanes::eachLane<F32x4>([&](int j) { return a.v[j] * b.v[j]; });
}
inline F32x4 operator/(F32x4 a, F32x4 b)
{
    return plain_lanes::eachLane<F32x4>([&](int j) { return a.v[j] / b.v[j]; });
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
    // The lane is a float, so the call resolves to the one-pixel overload and does not recurse.
    return plain_lanes::eachLane<F32x4>([&](int j) { return laneSqrt(value.v[j]); });
}
inline F32x4 clampBelowAtZero(F32x4 value)
{
    return plain_lanes::eachLane<F32x4>([&](int j) { return clampBelowAtZero(value.v[j]); });
}
inline I32x4 truncate(F32x4 value)
{
    // Each lane goes through truncateToInt32, so NaN and magnitudes of 2^31 or more give
    // INT32_MIN, matching the x86 vector conversion.
    return plain_lanes::eachLane<I32x4>([&](int j) { return truncate(value.v[j]); });
}
inline F32x4 toFloat(I32x4 value)
{
    return plain_lanes::eachLane<F32x4>([&](int j) { return toFloat(value.v[j]); });
}
inline int lanesBelow(F32x4 value, float bound)
{
    // NaN compares false, leaving its bit clear.
    return plain_lanes::laneBits([&](int j) { return value.v[j] < bound; });
}
inline int lanesInUnit(F32x4 value)
{
    return plain_lanes::laneBits([&](int j) { return lanesInUnit(value.v[j]) != 0; });
}
inline std::array<float, 4> toArray(F32x4 value)
{
    return value.v;
}
inline std::array<int32_t, 4> toArray(I32x4 value)
{
    return value.v;
}
// Integer lanes wrap around as the vector instructions do.
inline I32x4 operator+(I32x4 a, I32x4 b)
{
    return plain_lanes::eachLane<I32x4>([&](int j) {
        // Adding as unsigned wraps modulo 2^32 and avoids signed overflow, which C++ leaves
        // undefined.
        return static_cast<int32_t>(static_cast<uint32_t>(a.v[j]) + static_cast<uint32_t>(b.v[j]));
    });
}
inline I32x4 operator&(I32x4 a, int32_t b)
{
    return plain_lanes::eachLane<I32x4>([&](int j) { return a.v[j] & b; });
}
inline I32x4 operator|(I32x4 a, I32x4 b)
{
    return plain_lanes::eachLane<I32x4>([&](int j) { return a.v[j] | b.v[j]; });
}
template <int Shift>
inline I32x4 shiftLeft(I32x4 a)
{
    return plain_lanes::eachLane<I32x4>([&](int j) { return shiftLeft<Shift>(a.v[j]); });
}
template <int Shift>
inline I32x4 shiftRight(I32x4 a)
{
    return plain_lanes::eachLane<I32x4>([&](int j) { return shiftRight<Shift>(a.v[j]); });
}
inline I32x4 minimum(I32x4 a, I32x4 b)
{
    // This is a full signed minimum. On the 0..32767 range the vector minimums allow, the two
    // agree.
    return plain_lanes::eachLane<I32x4>([&](int j) { return minimum(a.v[j], b.v[j]); });
}
inline I32x4 widenChannel(I32x4 channel)
{
    // Divides per lane. The static_assert on WIDEN_FACTOR makes this agree with the vector builds'
    // multiply for all 32 channel values.
    return plain_lanes::eachLane<I32x4>([&](int j) { return widenChannel(channel.v[j]); });
}

} // namespace swr
