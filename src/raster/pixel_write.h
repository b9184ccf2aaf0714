#pragma once
// The last stage of a pixel: its depth from the interpolated floats, and the colour write through
// the blend mode. Written once for the one-pixel path and the span routines.
#include <algorithm>
#include <cstdint>

#include "raster/lanes.h"
#include "raster/render_state.h"
#include "surface/pixel.h"

namespace swr {

template <typename Lane>
struct PixelDepth {
    Lane w;              // 1 / (1/w): the factor that brings the varyings back
    LaneInt<Lane> depth; // 65535 * z/w truncated; its low 16 bits are stored
};

// From the interpolated z/w squared and 1/w (floats 2 and 3 of a span's vertex).
template <typename Lane>
inline PixelDepth<Lane> pixelDepth(Lane zOverWSquared, Lane inverseW)
{
    const Lane w = 1.0f / inverseW;
    const Lane z = zOverWSquared * w;
    return {w, truncate(65535.0f * z)};
}

// The colour pixel stored for a shaded pixel `source` over `destination`.
inline Pixel16 blendPixel(BlendMode blendMode, uint8_t srcFactor, uint8_t dstFactor, Pixel16 source,
                          Pixel16 destination)
{
    if (blendMode == BlendMode::Replace) {
        return static_cast<Pixel16>(source & 0x7FFF);
    }
    const uint32_t sr = (source >> 10) & 31, sg = (source >> 5) & 31, sb = source & 31;
    const uint32_t dr = (destination >> 10) & 31, dg = (destination >> 5) & 31, db = destination & 31;
    switch (blendMode) {
    case BlendMode::Weighted: {
        // Factors summing above 31 would carry into the neighbouring channel: limit each to 31.
        const uint32_t r = std::min<uint32_t>((sr * srcFactor + dr * dstFactor) / 31, 31);
        const uint32_t g = std::min<uint32_t>((sg * srcFactor + dg * dstFactor) / 31, 31);
        const uint32_t b = std::min<uint32_t>((sb * srcFactor + db * dstFactor) / 31, 31);
        return static_cast<Pixel16>(r << 10 | g << 5 | b);
    }
    case BlendMode::Additive: {
        const uint32_t r = std::min<uint32_t>(sr * srcFactor / 31 + dr, 31);
        const uint32_t g = std::min<uint32_t>(sg * srcFactor / 31 + dg, 31);
        const uint32_t b = std::min<uint32_t>(sb * srcFactor / 31 + db, 31);
        return static_cast<Pixel16>(r << 10 | g << 5 | b);
    }
    default:
        return destination;
    }
}

} // namespace swr
