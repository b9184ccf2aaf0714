#include "shaders/specular_ramp.h"

#include <cstring>

namespace swr {

namespace {

float floatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

const SpecularRamp tabledSpecularRamp(SpecularRamp::TABLED_POWER);

SpecularRamp::SpecularRamp(float power)
    : power_(power)
{
    // Non-negative floats are ordered like their bit patterns, so each step position is found by
    // a binary search over the patterns of [0, 1]. The level rises with s; the exhaustive test
    // confirms it.
    const uint32_t oneBits = 0x3F800000u;
    steps_[0] = 0.0f;
    for (int k = 1; k < 256; ++k) {
        uint32_t low = 0;
        uint32_t high = oneBits + 1; // one past 1.0: the level there is taken as above any k
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (specularLevel(floatFromBits(middle), power) >= k) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        steps_[k] = floatFromBits(low);
    }

    std::memcpy(&firstStepBits_, &steps_[1], sizeof(firstStepBits_));
    lastBucket_ = firstStepBits_ <= oneBits ? (oneBits - firstStepBits_) >> BUCKET_SHIFT : 0;
    bucketLevels_.resize(lastBucket_ + 1);
    for (uint32_t bucket = 0; bucket <= lastBucket_; ++bucket) {
        bucketLevels_[bucket] = levelFrom(0, floatFromBits(firstStepBits_ + (bucket << BUCKET_SHIFT)));
    }
}

} // namespace swr
