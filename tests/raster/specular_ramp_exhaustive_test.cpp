// The tabled specular ramp replaces pow in the Phong pixel shader. It must give the level of the
// formula for every float that can reach it: all of [0, 1].
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "shaders/specular_ramp.h"

namespace swr {
namespace {

// Walks every bit pattern from first to last inclusive, reads each as a float and counts those
// where the ramp's level differs from specularLevel at the ramp's own power. The counter is 64-bit
// so that a last of 0xFFFFFFFF could not wrap it back to 0 and loop forever.
uint64_t countMismatches(const SpecularRamp& ramp, uint32_t first, uint32_t last)
{
    uint64_t mismatches = 0;
    for (uint64_t bits = first; bits <= last; ++bits) {
        const uint32_t pattern = static_cast<uint32_t>(bits);
        float highlight;
        // memcpy reinterprets the bits as a float without breaking aliasing rules.
        std::memcpy(&highlight, &pattern, sizeof(highlight));
        if (ramp.level(highlight) != specularLevel(highlight, ramp.power())) {
            ++mismatches;
        }
    }
    return mismatches;
}

TEST(SpecularRamp, MatchesThePowerFormulaForEveryFloatFromZeroToOne)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a billion pow calls: run in the optimised build";
#endif
    const SpecularRamp& ramp = SpecularRamp::tabled();
    ASSERT_EQ(ramp.power(), 15.0f);
    const uint32_t oneBits = 0x3F800000u; // 1.0f; patterns 0..oneBits are exactly the floats in [0, 1]
    // At least two workers, even where hardware_concurrency reports 0 or 1.
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    // Each worker writes only its own slot, so no lock is needed; the slots are read only after
    // the join.
    std::vector<uint64_t> mismatches(threads, 0);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const uint64_t total = uint64_t{oneBits} + 1;
            // The ranges tile all total = 0x3F800001 patterns without overlap: thread t takes
            // [total*t/threads, total*(t+1)/threads - 1], so the last thread ends at oneBits. The
            // products are taken in 64 bits because total*threads exceeds 32.
            const auto first = static_cast<uint32_t>(total * t / threads);
            const auto last = static_cast<uint32_t>(total * (t + 1) / threads - 1);
            mismatches[t] = countMismatches(ramp, first, last);
        });
    }
    uint64_t sum = 0;
    for (unsigned t = 0; t < threads; ++t) {
        workers[t].join();
        sum += mismatches[t];
    }
    EXPECT_EQ(sum, 0u);
}

TEST(SpecularRamp, StepsAreOrderedAndEndAtFullWhite)
{
    const SpecularRamp ramp(15.0f);
    EXPECT_EQ(ramp.level(0.0f), 0);
    EXPECT_EQ(ramp.level(1.0f), 255);
    uint8_t previous = 0;
    // The steps k/4096 are exact in float, so s lands on exactly 1.0 and the loop ends at 1 +
    // 1/4096.
    for (float s = 0.0f; s <= 1.0f; s += 1.0f / 4096.0f) {
        const uint8_t level = ramp.level(s);
        EXPECT_GE(level, previous) << "at " << s;
        previous = level;
    }
}

} // namespace
} // namespace swr
