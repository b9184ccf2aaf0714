#pragma once
// Nearest-texel addressing for pixel shaders, for one pixel or several at once: the same texels
// as sampleNearest, as raw 16-bit pixels (one per 32-bit lane), and their channels widened.
#include "raster/lanes.h"
#include "surface/surface.h"
#include "surface/texture_sampling.h"

namespace swr {

// The texel nearest to (u, v) in each lane: column wrap(u) * (width - 1) and row
// wrap(v) * (height - 1), truncated. The texture must have pixels.
template <typename Lane>
[[gnu::always_inline]] inline LaneInt<Lane> fetchNearestTexels(const Surface& texture, Lane u, Lane v)
{
    // Coordinates already in [0, 1] come through the wrap unchanged.
    if ((lanesInUnit(u) & lanesInUnit(v)) != ALL_LANES<Lane>) {
        const auto us = toArray(u);
        const auto vs = toArray(v);
        u = fromLanes<Lane>([&](int j) { return wrapTextureCoordinate(us[j]); });
        v = fromLanes<Lane>([&](int j) { return wrapTextureCoordinate(vs[j]); });
    }
    const auto columns = toArray(truncate(u * broadcast<Lane>(static_cast<float>(texture.width() - 1))));
    const auto rows = toArray(truncate(v * broadcast<Lane>(static_cast<float>(texture.height() - 1))));
    return fromLanes<LaneInt<Lane>>(
        [&](int j) { return static_cast<int32_t>(*texture.pixelAddress(columns[j], rows[j])); });
}

// The channels of packed texels (or colour pixels), each widened to 0..255 as unpack does, and
// the alpha flag kept in bit 15.
template <typename Int>
struct TexelChannels {
    Int red;
    Int green;
    Int blue;
    Int alphaFlag;
};

template <typename Int>
inline TexelChannels<Int> texelChannels(Int texels)
{
    return {widenChannel(shiftRight<10>(texels) & 31), widenChannel(shiftRight<5>(texels) & 31),
            widenChannel(texels & 31), texels & 0x8000};
}

} // namespace swr
