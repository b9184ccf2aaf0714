#pragma once

#include <cstdint>

namespace swr::chessgen {

// Small deterministic generator (xorshift32 scrambled by a multiply); the C
// library's rand() differs between platforms and is shared program state.
class Random {
public:
    explicit Random(uint32_t seed);

    uint32_t next();
    // Uniform in [0, 1).
    double unit();
    // Uniform in [lo, hi).
    double range(double lo, double hi);

private:
    uint32_t state_;
};

// Integer hash of a lattice point, for noise that needs no stored table.
uint32_t hashPoint(int32_t x, int32_t y, uint32_t seed);

// Smoothly interpolated lattice noise in [0, 1].
double valueNoise(double x, double y, uint32_t seed);

// Sum of octaves of valueNoise, normalised back to [0, 1].
double fractalNoise(double x, double y, int octaves, uint32_t seed);

} // namespace swr::chessgen
