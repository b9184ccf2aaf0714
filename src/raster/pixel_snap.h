#pragma once
// Pixel snapping, shared by the polygon walk (rows) and span shading (columns).
#include <cstdint>

namespace swr {

// v + 0.5 truncated toward zero. Coordinates that reach the filler are small; NaN and huge values
// are pinned far outside the target so the conversion stays defined and the range checks reject
// them.
constexpr int32_t PIXEL_LIMIT = 1 << 28;

inline int32_t toPixel(float v)
{
    const float shifted = v + 0.5f;
    if (!(shifted > -static_cast<float>(PIXEL_LIMIT))) {
        return -PIXEL_LIMIT;
    }
    if (shifted > static_cast<float>(PIXEL_LIMIT)) {
        return PIXEL_LIMIT;
    }
    return static_cast<int32_t>(shifted);
}

} // namespace swr
