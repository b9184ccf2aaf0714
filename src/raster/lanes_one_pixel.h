#pragma once
// The lane-type vocabulary, and its one-pixel instance: float lanes of width one. The wider lane
// types (lanes_sse2.h, lanes_neon.h, lanes_plain.h, lanes_avx2.h) give the same functions for
// several pixels at once; lanes.h chooses among them.
#include <array>
#include <cstdint>

#include "math/scalar.h"
#include "raster/float_convert.h"

namespace swr {

// Per lane type: Int, the 32-bit integer lanes of the same width, and WIDTH, the pixel count.
template <typename Lane>
struct LaneTraits;

template <>
struct LaneTraits<float> {
    using Int = int32_t;
    static constexpr int WIDTH = 1;
};

template <typename Lane>
using LaneInt = typename LaneTraits<Lane>::Int;
template <typename Lane>
constexpr int LANE_WIDTH = LaneTraits<Lane>::WIDTH;
template <typename Lane>
constexpr int ALL_LANES = (1 << LaneTraits<Lane>::WIDTH) - 1;

// value in every lane of a float lane type.
template <typename Lane>
Lane broadcast(float value);
// value in every lane of an integer lane type.
template <typename Int>
Int broadcastInt(int32_t value);
// Builds a lane type from its lanes: make(function) gives lane j the value function(j).
template <typename Lane>
struct LaneMaker;

template <>
inline float broadcast<float>(float value)
{
    return value;
}
template <>
inline int32_t broadcastInt<int32_t>(int32_t value)
{
    return value;
}
template <>
struct LaneMaker<float> {
    template <typename Function>
    static float make(Function& function)
    {
        return function(0);
    }
};
template <>
struct LaneMaker<int32_t> {
    template <typename Function>
    static int32_t make(Function& function)
    {
        return function(0);
    }
};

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
// Vector lanes widen without a division: for 5-bit channels c * 255 / 31 (truncated) is the high
// half of (c << 4) * WIDEN_FACTOR, checked here for all 32 values.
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
template <int Shift>
inline int32_t shiftLeft(int32_t a)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) << Shift);
}
// Logical: zeros come in from the left.
template <int Shift>
inline int32_t shiftRight(int32_t a)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) >> Shift);
}

} // namespace swr
