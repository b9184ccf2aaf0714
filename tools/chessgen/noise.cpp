/*
 * Gives deterministic pseudo-random numbers and 2-D noise. Random steps a 32-bit xorshift state to
 * produce sequences. hashPoint gives each integer lattice point a fixed value, so valueNoise and
 * fractalNoise need no table and no state. valueNoise blends the four lattice values around a
 * point with smoothstep weights, and fractalNoise sums octaves of it at doubling frequency and
 * halving weight.
 */
#include "noise.h"

#include <cmath>

namespace swr::chessgen {

// A zero seed is replaced because an all-zero xorshift state would stay zero forever.
Random::Random(uint32_t seed) : state_(seed != 0u ? seed : 0x9E3779B9u) {}

uint32_t Random::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ * 0x2545F491u;
}

// The top 24 bits divided by 2^24, so the result stays below 1.
double Random::unit() { return static_cast<double>(next() >> 8) / 16777216.0; }

double Random::range(double lo, double hi) { return lo + unit() * (hi - lo); }

uint32_t hashPoint(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed ^ 0x811C9DC5u;
    h ^= static_cast<uint32_t>(x) * 0x27D4EB2Du;
    h = (h ^ (h >> 15)) * 0x85EBCA6Bu;
    h ^= static_cast<uint32_t>(y) * 0x165667B1u;
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    return h ^ (h >> 16);
}

namespace {

double latticeValue(int32_t x, int32_t y, uint32_t seed) {
    // Divides by 2^24 - 1, so the largest hash reaches exactly 1 and values fall in [0, 1].
    return static_cast<double>(hashPoint(x, y, seed) >> 8) / 16777215.0;
}

// Smoothstep: 0 at 0 and 1 at 1, with zero slope at both ends, so neighbouring cells join without
// kinks.
double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

} // namespace

double valueNoise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<int32_t>(fx);
    const auto iy = static_cast<int32_t>(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double top = latticeValue(ix, iy, seed) * (1.0 - tx) + latticeValue(ix + 1, iy, seed) * tx;
    const double bottom =
        latticeValue(ix, iy + 1, seed) * (1.0 - tx) + latticeValue(ix + 1, iy + 1, seed) * tx;
    return top * (1.0 - ty) + bottom * ty;
}

double fractalNoise(double x, double y, int octaves, uint32_t seed) {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    double scale = 1.0;
    for (int octave = 0; octave < octaves; ++octave) {
        // Each octave gets its own seed, offset by 101 per octave. With 3 octaves the weights are
        // 1, 0.5 and 0.25, and the sum is divided by 1.75.
        sum += valueNoise(x * scale, y * scale, seed + static_cast<uint32_t>(octave) * 101u) * weight;
        total += weight;
        weight *= 0.5;
        scale *= 2.0;
    }
    return sum / total;
}

} // namespace swr::chessgen
