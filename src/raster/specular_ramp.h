#pragma once
// The white specular level of the Phong pixel shader, trunc(255 * (float)pow(s, power)) with the
// power taken in double precision, depends on s alone and takes only 256 values. For the demo's
// power of 15 a table of the 255 places where it steps up replaces the pow call: the result is
// identical for every float s in [0, 1] (tests/raster checks all of them), and other powers or
// arguments use the formula itself.
#include <cmath>
#include <cstdint>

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

    // specularLevel(highlight, power()) for 0 <= highlight <= 1.
    uint8_t level(float highlight) const
    {
        if (highlight < steps_[1]) {
            return 0; // most lit pixels are far from the highlight
        }
        // The number of step positions at or below highlight.
        int low = 1;
        int high = 256;
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            if (steps_[middle] <= highlight) {
                low = middle;
            } else {
                high = middle;
            }
        }
        return static_cast<uint8_t>(low);
    }

private:
    float power_;
    // steps_[k]: the smallest s in [0, 1] whose level is at least k (steps_[0] = 0).
    float steps_[256];
};

extern const SpecularRamp tabledSpecularRamp;

inline const SpecularRamp& SpecularRamp::tabled()
{
    return tabledSpecularRamp;
}

} // namespace swr
