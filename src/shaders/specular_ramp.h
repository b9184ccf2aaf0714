#pragma once
// The white specular level of the Phong pixel shader, trunc(255 * (float)pow(s, power)) with the
// power taken in double precision, depends on s alone and takes only 256 values. For the demo's
// power of 15 a table of the 255 places where it steps up replaces the pow call: the result is
// identical for every float s in [0, 1] (tests/raster checks all of them), and other powers or
// arguments use the formula itself. A second table, indexed by the high bits of s, gives the
// level near s so that a lookup needs about one comparison.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/float_convert.h"

namespace swr {

// The level by its definition.
inline uint8_t specularLevel(float highlight, float power)
{
    const float specular = static_cast<float>(std::pow(static_cast<double>(highlight), static_cast<double>(power)));
    return truncateToLow8(255.0f * specular);
}

class SpecularRamp {
public:
    static constexpr float TABLED_POWER = 15.0f;

    // The ramp of TABLED_POWER, built when the program starts (the shader reads it per pixel,
    // so it is a plain object rather than one built on first use behind a guard).
    static const SpecularRamp& tabled();

    explicit SpecularRamp(float power);

    float power() const { return power_; }

    // The smallest highlight with a level above 0.
    float firstStep() const { return steps_[1]; }

    // specularLevel(highlight, power()) for 0 <= highlight <= 1.
    uint8_t level(float highlight) const
    {
        if (highlight < steps_[1]) {
            return 0; // most lit pixels are far from the highlight
        }
        // The level at the start of the highlight's bucket, then up past the step positions
        // between there and the highlight (at most one for the tabled power): the level is the
        // number of step positions at or below the highlight.
        uint32_t bits;
        std::memcpy(&bits, &highlight, sizeof(bits));
        const uint32_t bucket = std::min((bits - firstStepBits_) >> BUCKET_SHIFT, lastBucket_);
        return levelFrom(bucketLevels_[bucket], highlight);
    }

private:
    // The level of highlight, counting the step positions at or below it from a level known not
    // to exceed it.
    uint8_t levelFrom(int level, float highlight) const
    {
        while (level < 255 && steps_[level + 1] <= highlight) {
            ++level;
        }
        return static_cast<uint8_t>(level);
    }

    // Buckets of 2^BUCKET_SHIFT consecutive float patterns from the first step up to 1.
    static constexpr int BUCKET_SHIFT = 11;

    float power_;
    // steps_[k]: the smallest s in [0, 1] whose level is at least k (steps_[0] = 0).
    float steps_[256];
    uint32_t firstStepBits_ = 0;
    uint32_t lastBucket_ = 0;
    // The level at the lowest float of each bucket.
    std::vector<uint8_t> bucketLevels_;
};

extern const SpecularRamp tabledSpecularRamp;

inline const SpecularRamp& SpecularRamp::tabled()
{
    return tabledSpecularRamp;
}

} // namespace swr
