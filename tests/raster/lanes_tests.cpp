// The four-pixel lane type of this build (SSE2, NEON or plain C++) against the one-pixel
// functions, lane by lane, on the values where implementations part ways: NaN, infinities,
// negative zero, the ends of the 32-bit range, denormals.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "raster/lanes.h"

namespace swr::test {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// Built once on first call and shared by every test. With 25 values, laneGroups returns 25 groups,
// and each value starts one group.
const std::vector<float>& specialValues()
{
    static const std::vector<float> values = {
        0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.999999f, 1.0000001f, 3.75f, -3.75f, 65535.0f,
        2147483520.0f,  // the largest float below 2^31
        2147483648.0f,  // 2^31
        -2147483648.0f, // -2^31
        -2147483904.0f, // the next float below -2^31
        1e10f, -1e10f, 1e-40f, -1e-40f, std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
        INF, -INF, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    return values;
}

// Equal bits, or both NaN (a NaN's payload may depend on operand order, which nothing reads).
bool sameFloat(float a, float b)
{
    // NaN is checked first because it compares unequal to itself, and two NaNs may differ in sign
    // or payload bits, so the bit comparison below would reject them.
    if (std::isnan(a) && std::isnan(b)) {
        return true;
    }
    // The bits are copied out with memcpy rather than compared with ==. This tells 0.0f from
    // -0.0f, which == treats as equal, and it keeps denormals distinct.
    uint32_t bitsA;
    uint32_t bitsB;
    std::memcpy(&bitsA, &a, sizeof(a));
    std::memcpy(&bitsB, &b, sizeof(b));
    return bitsA == bitsB;
}

// Every group of four consecutive special values (wrapping around), as lanes.
std::vector<std::array<float, 4>> laneGroups(int offset)
{
    const auto& values = specialValues();
    std::vector<std::array<float, 4>> groups;
    for (size_t i = 0; i < values.size(); ++i) {
        std::array<float, 4> group;
        for (size_t j = 0; j < 4; ++j) {
            // Group i takes indices i, i+(offset+1), i+2(offset+1) and i+3(offset+1), modulo the
            // count. Offset 0 gives consecutive values, and larger offsets spread the lanes apart;
            // for example, i = 23 with offset 2 picks indices 23, 1, 4, 7 of 25.
            group[j] = values[(i + j * static_cast<size_t>(offset + 1)) % values.size()];
        }
        groups.push_back(group);
    }
    return groups;
}

F32x4 lanesOf(const std::array<float, 4>& values)
{
    return loadLanes(values.data());
}

TEST(Lanes, ArithmeticIsTheOnePixelArithmeticInEachLane)
{
    // Left groups always use offset 0 while right groups vary, so each value meets partners at
    // several distances. At offset 0 both groups are equal, and every lane computes a value
    // against itself (x - x, x / x, and so on).
    for (int offset = 0; offset < 5; ++offset) {
        const auto left = laneGroups(0);
        const auto right = laneGroups(offset);
        for (size_t g = 0; g < left.size(); ++g) {
            const F32x4 a = lanesOf(left[g]);
            const F32x4 b = lanesOf(right[g]);
            const auto sum = toArray(a + b);
            const auto difference = toArray(a - b);
            const auto product = toArray(a * b);
            const auto quotient = toArray(a / b);
            // Scalar-by-lanes product: lane 1 of the left group multiplies every lane of b.
            const auto scaled = toArray(left[g][1] * b);
            const auto root = toArray(laneSqrt(a));
            const auto clamped = toArray(clampBelowAtZero(a));
            for (int j = 0; j < 4; ++j) {
                const float x = left[g][j];
                const float y = right[g][j];
                SCOPED_TRACE(testing::Message() << "x=" << x << " y=" << y);
                EXPECT_TRUE(sameFloat(sum[j], x + y));
                EXPECT_TRUE(sameFloat(difference[j], x - y));
                EXPECT_TRUE(sameFloat(product[j], x * y));
                EXPECT_TRUE(sameFloat(quotient[j], x / y));
                EXPECT_TRUE(sameFloat(scaled[j], left[g][1] * y));
                // The reference is the one-pixel overload of the same function. The test therefore
                // demands agreement with it, not any particular rounding or NaN rule.
                EXPECT_TRUE(sameFloat(root[j], laneSqrt(x)));
                EXPECT_TRUE(sameFloat(clamped[j], clampBelowAtZero(x)));
            }
        }
    }
}

TEST(Lanes, ConversionsAndMasksMatchTheOnePixelFunctions)
{
    for (const auto& group : laneGroups(2)) {
        const F32x4 a = lanesOf(group);
        const auto truncated = toArray(truncate(a));
        // Truncating and converting back goes through integers. Values at and past ±2^31, the
        // infinities and NaN are where conversions differ, and each lane must still give the
        // one-pixel result.
        const auto back = toArray(toFloat(truncate(a)));
        int below = 0;
        int inUnit = 0;
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << "value " << group[j]);
            EXPECT_EQ(truncated[j], truncate(group[j]));
            EXPECT_TRUE(sameFloat(back[j], toFloat(truncate(group[j]))));
            // Each lane's one-pixel result is shifted left by the lane index and ORed in, so bit j
            // of the expected mask belongs to lane j.
            below |= lanesBelow(group[j], 0.5f) << j;
            inUnit |= lanesInUnit(group[j]) << j;
        }
        EXPECT_EQ(lanesBelow(a, 0.5f), below);
        EXPECT_EQ(lanesInUnit(a), inUnit);
    }
}

TEST(Lanes, IntegerLanesMatchTheOnePixelFunctions)
{
    // These values sit on the 15-bit, 16-bit and 32-bit sign boundaries, where masks, shifts and
    // the minimum would show a misplaced sign.
    const std::array<int32_t, 4> texels = {0x7FFF, 0x8000, 0x1234, 0xFFFF};
    const std::array<int32_t, 4> others = {-1, INT32_MIN, 31, 32767};
    const I32x4 a = fromLanes<I32x4>([&](int j) { return texels[j]; });
    const I32x4 b = fromLanes<I32x4>([&](int j) { return others[j]; });
    const auto sum = toArray(a + b);
    const auto masked = toArray(a & 0x3E0);
    const auto either = toArray(a | b);
    const auto left = toArray(shiftLeft<5>(b));
    const auto right = toArray(shiftRight<10>(b));
    const auto smaller = toArray(minimum(a & 0x7FFF, broadcastInt<I32x4>(0x1000)));
    for (int j = 0; j < 4; ++j) {
        // The reference adds through uint32_t, where wrap-around is defined, so it states the
        // modular result the integer lanes must give.
        EXPECT_EQ(sum[j], static_cast<int32_t>(static_cast<uint32_t>(texels[j]) + static_cast<uint32_t>(others[j])));
        EXPECT_EQ(masked[j], texels[j] & 0x3E0);
        EXPECT_EQ(either[j], texels[j] | others[j]);
        EXPECT_EQ(left[j], shiftLeft<5>(others[j]));
        EXPECT_EQ(right[j], shiftRight<10>(others[j]));
        EXPECT_EQ(smaller[j], minimum(texels[j] & 0x7FFF, 0x1000));
    }
    // Channels 0 to 31 are checked four per call, with lane j holding channel + j.
    for (int32_t channel = 0; channel < 32; channel += 4) {
        const auto widened =
            toArray(widenChannel(fromLanes<I32x4>([&](int j) { return channel + j; })));
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(widened[j], widenChannel(channel + j)) << "channel " << channel + j;
        }
    }
}

TEST(Lanes, LanesKeepTheirPlaces)
{
    const float rows[4][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}};
    F32x4 a = loadLanes(rows[0]), b = loadLanes(rows[1]), c = loadLanes(rows[2]), d = loadLanes(rows[3]);
    // After the transpose, register k holds column k. Stored row r of it must equal rows[r][k],
    // which catches any reordering of lanes.
    transpose(a, b, c, d);
    const F32x4 columns[4] = {a, b, c, d};
    for (int column = 0; column < 4; ++column) {
        float stored[4];
        storeLanes(stored, columns[column]);
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(stored[row], rows[row][column]);
        }
    }
    // fromLanes must call the generator with j and place its result in lane j, in order.
    const auto built = toArray(fromLanes<F32x4>([](int j) { return 10.0f * static_cast<float>(j); }));
    EXPECT_EQ(built, (std::array<float, 4>{0.0f, 10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(toArray(broadcast<F32x4>(2.5f)), (std::array<float, 4>{2.5f, 2.5f, 2.5f, 2.5f}));
}

// The switch, not the processor, decides which four-pixel lanes a build has.
TEST(Lanes, TheBuildSwitchChoosesTheImplementation)
{
    // The three switches must add up to exactly one, so a build compiles one lane implementation.
    EXPECT_EQ(SWR_LANES_SSE2 + SWR_LANES_NEON + SWR_LANES_PLAIN, 1);
    // With SIMD switched off, the plain C++ lanes must be the chosen one.
    if (!SWR_SIMD) {
        EXPECT_TRUE(SWR_LANES_PLAIN);
    }
}

} // namespace
} // namespace swr::test
