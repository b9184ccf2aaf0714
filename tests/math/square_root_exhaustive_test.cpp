// squareRoot takes the single-precision root; the definition is the double-precision root of the
// widened argument, narrowed. The two must agree bit for bit on every float, NaNs included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "math/scalar.h"

namespace swr {
namespace {

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool sameResult(float a, float b)
{
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

// Counts the floats whose bit patterns lie in [first, last] for which squareRoot differs from
// the widened root. Works in blocks so that both roots compile to vector instructions.
uint64_t countMismatches(uint64_t first, uint64_t last)
{
    constexpr size_t BLOCK = 4096;
    std::vector<float> x(BLOCK), reference(BLOCK), fast(BLOCK);
    uint64_t mismatches = 0;
    for (uint64_t start = first; start <= last; start += BLOCK) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(BLOCK, last - start + 1));
        for (size_t i = 0; i < n; ++i) {
            const uint32_t bits = static_cast<uint32_t>(start + i);
            std::memcpy(&x[i], &bits, sizeof(float));
        }
        for (size_t i = 0; i < n; ++i) {
            reference[i] = static_cast<float>(std::sqrt(static_cast<double>(x[i])));
        }
        for (size_t i = 0; i < n; ++i) {
            fast[i] = squareRoot(x[i]);
        }
        if (std::memcmp(reference.data(), fast.data(), n * sizeof(float)) != 0) {
            for (size_t i = 0; i < n; ++i) {
                mismatches += sameResult(reference[i], fast[i]) ? 0 : 1;
            }
        }
    }
    return mismatches;
}

TEST(SquareRoot, EqualsTheWidenedRootForEveryFloat)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "4 billion evaluations: run in the optimised build";
#endif
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    const uint64_t total = uint64_t{1} << 32;
    std::vector<uint64_t> mismatches(threads, 0);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const uint64_t first = total * t / threads;
            const uint64_t last = total * (t + 1) / threads - 1;
            mismatches[t] = countMismatches(first, last);
        });
    }
    uint64_t sum = 0;
    for (unsigned t = 0; t < threads; ++t) {
        workers[t].join();
        sum += mismatches[t];
    }
    EXPECT_EQ(sum, 0u);
}

} // namespace
} // namespace swr
