#pragma once
// Texture-coordinate wrapping and nearest-texel lookup, inline for the per-pixel shaders.
#include <cmath>

#include "surface/surface.h"

namespace swr {

// Brings a texture coordinate into [0, 1] with exactly the result of stepping it by one unit at
// a time (add 1 while below 0, then subtract 1 while above 1), in constant time.
//
// Below 2^24 in magnitude every step but the last upward one is exact (whole units are
// multiples of the coordinate's spacing), so all the exact steps can be taken in a single exact
// addition and only the final +1 rounds, as it does when stepping. From 2^24 on every float is a
// whole number, which stepping would bring to 0 (negative) or 1 (positive) where it ends at all;
// those, the infinities and NaN get that answer directly (NaN as 0).
inline float wrapTextureCoordinate(float u)
{
    constexpr float TWO_TO_24 = 16777216.0f;
    if (u < 0.0f) {
        if (!(u > -TWO_TO_24)) {
            return 0.0f;
        }
        const float steps = std::ceil(-u);
        u = (u + (steps - 1.0f)) + 1.0f;
    }
    if (u > 1.0f) {
        if (!(u < TWO_TO_24)) {
            return 1.0f;
        }
        u = u - std::ceil(u - 1.0f);
    }
    return u == u ? u : 0.0f;
}

// The texel nearest to (u, v): column u * (width - 1) and row v * (height - 1), truncated.
// The surface must have pixels.
inline Color sampleNearest(const Surface& texture, float u, float v)
{
    const int x = static_cast<int>(wrapTextureCoordinate(u) * static_cast<float>(texture.width() - 1));
    const int y = static_cast<int>(wrapTextureCoordinate(v) * static_cast<float>(texture.height() - 1));
    return texture.getPixel(x, y);
}

} // namespace swr
