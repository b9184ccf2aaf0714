#pragma once
// Nearest-texel addressing for pixel shaders, for one pixel or several at once: the same texels
// as sampleNearest, as raw 16-bit pixels (one per 32-bit lane), and their channels widened.
#include <cstdint>

#include "raster/lanes.h"
#include "surface/surface.h"
#include "surface/texture_sampling.h"

namespace swr {

// The texel at (columns, rows) of each lane, which lie on the texture, one read at a time.
template <typename Int>
inline Int readTexels(const Surface& texture, Int columns, Int rows)
{
    const auto columnOf = toArray(columns);
    const auto rowOf = toArray(rows);
    return fromLanes<Int>([&](int j) { return static_cast<int32_t>(*texture.pixelAddress(columnOf[j], rowOf[j])); });
}

#if SWR_LANES_AVX2
// Eight texels in one gather where the texture's bytes can be addressed with 32-bit offsets:
// each lane reads the four bytes that end with its texel (or, for the texel at offset 0, the
// four that start with it), so no read leaves the texture's rows.
inline I32x8 readTexels(const Surface& texture, I32x8 columns, I32x8 rows)
{
    const int64_t lastRowEnd = static_cast<int64_t>(texture.height() - 1) * texture.pitch() + 2 * int64_t{texture.width()};
    if (texture.pitch() <= 0 || lastRowEnd < 4 || lastRowEnd > INT32_MAX) {
        return readTexels<I32x8>(texture, columns, rows);
    }
    const __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(rows.v, _mm256_set1_epi32(texture.pitch())),
                                             _mm256_slli_epi32(columns.v, 1));
    const __m256i starts = _mm256_max_epi32(_mm256_sub_epi32(offsets, _mm256_set1_epi32(2)), _mm256_setzero_si256());
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture.pixels()), starts, 1);
    const __m256i shifts = _mm256_slli_epi32(_mm256_sub_epi32(offsets, starts), 3);
    return {_mm256_and_si256(_mm256_srlv_epi32(words, shifts), _mm256_set1_epi32(0xFFFF))};
}
#endif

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
    return readTexels(texture, truncate(u * broadcast<Lane>(static_cast<float>(texture.width() - 1))),
                      truncate(v * broadcast<Lane>(static_cast<float>(texture.height() - 1))));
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
