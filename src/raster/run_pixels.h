#pragma once
// Where a run of four or eight shaded pixels goes: the depth test against the stored depths and
// the write of the pixels that pass, for span routines (span_shading.h). A run's pixels are
// either neighbours on a row or up to eight pixels anywhere (the end of a span waiting for the
// next one's). The SSE2 lanes test and write eight 16-bit depths at once; other lane types go
// pixel by pixel.
#include <cstdint>

#include "raster/lanes.h"
#include "surface/pixel.h"

namespace swr::span_detail {

// Run (4 or 8) neighbours on a row.
template <int Run>
struct RowOfPixels {
    static constexpr bool NEIGHBOURS = true;
    Pixel16* color;
    Pixel16* depth;

    Pixel16* colorAt(int j) const { return color + j; }
    Pixel16* depthAt(int j) const { return depth + j; }
};

// Up to eight pixels anywhere; only lanes below count have a place.
struct ScatteredPixels {
    static constexpr bool NEIGHBOURS = false;
    Pixel16* const* color;
    Pixel16* const* depth;
    int count;

    Pixel16* colorAt(int j) const { return color[j]; }
    Pixel16* depthAt(int j) const { return depth[j]; }
};

// A bit per lane j < laneCount where the pixel is not hidden: the stored depth is not below the
// low 16 bits of the lane's depth.
template <typename Int, typename Pixels>
inline int visibleLanes(Int depth, const Pixels& pixels, int laneCount)
{
    const auto depths = toArray(depth);
    int visible = 0;
    for (int j = 0; j < laneCount; ++j) {
        if (*pixels.depthAt(j) >= static_cast<uint16_t>(depths[j])) {
            visible |= 1 << j;
        }
    }
    return visible;
}

// A bit per lane whose colour has the alpha flag (bit 15).
template <typename Int>
inline int alphaLanes(Int colors)
{
    const auto lanes = toArray(colors);
    int flagged = 0;
    for (int j = 0; j < static_cast<int>(lanes.size()); ++j) {
        flagged |= (lanes[j] & 0x8000) != 0 ? 1 << j : 0;
    }
    return flagged;
}

// Stores colour (without the alpha flag) and depth (low 16 bits) of every lane j set in written.
template <typename Int, typename Pixels>
inline void writeLanes(const Pixels& pixels, int written, Int colors, Int depth)
{
    const auto colorLanes = toArray(colors);
    const auto depthLanes = toArray(depth);
    for (int j = 0; j < static_cast<int>(colorLanes.size()); ++j) {
        if ((written >> j) & 1) {
            *pixels.colorAt(j) = static_cast<Pixel16>(colorLanes[j] & 0x7FFF);
            *pixels.depthAt(j) = static_cast<Pixel16>(depthLanes[j]);
        }
    }
}

#if SWR_LANES_SSE2

namespace sse2 {

// The low 16 bits of each 32-bit lane, in the low 16-bit lanes.
inline __m128i low16Bits(I32x4 values)
{
    const __m128i signExtended = _mm_srai_epi32(_mm_slli_epi32(values.v, 16), 16);
    return _mm_packs_epi32(signExtended, signExtended);
}
#if SWR_LANES_AVX2
inline __m128i low16Bits(I32x8 values)
{
    const __m256i signExtended = _mm256_srai_epi32(_mm256_slli_epi32(values.v, 16), 16);
    return _mm_packs_epi32(_mm256_castsi256_si128(signExtended), _mm256_extracti128_si256(signExtended, 1));
}
#endif

// The stored depths of the run's Run pixels in the low 16-bit lanes.
template <int Run, typename Pixels>
inline __m128i storedDepths(const Pixels& pixels, int laneCount)
{
    if constexpr (Pixels::NEIGHBOURS) {
        if constexpr (Run == 4) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels.depth));
        } else {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels.depth));
        }
    } else {
        // Lanes without a place read the first pixel's depth (masked off by the caller). Built in
        // registers: eight narrow stores read back as one vector would stall the load.
        const auto at = [&](int j) { return static_cast<int16_t>(*pixels.depthAt(j < laneCount ? j : 0)); };
        return _mm_setr_epi16(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
    }
}

template <int Run, typename Int, typename Pixels>
inline int visibleLanes(Int depth, const Pixels& pixels, int laneCount)
{
    // Unsigned 16-bit comparison, done signed on values with the top bit flipped.
    const __m128i signFlip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i hidden = _mm_cmpgt_epi16(_mm_xor_si128(low16Bits(depth), signFlip),
                                           _mm_xor_si128(storedDepths<Run>(pixels, laneCount), signFlip));
    // One bit per pixel: the 16-bit lane masks narrowed to bytes (all ones or all zeros stay so).
    const int hiddenBits = _mm_movemask_epi8(_mm_packs_epi16(hidden, hidden)) & 0xFF;
    return ~hiddenBits & ((1 << laneCount) - 1);
}

template <int Run, typename Int, typename Pixels>
inline void writeLanes(const Pixels& pixels, int written, Int colors, Int depth)
{
    const __m128i colors16 = _mm_and_si128(low16Bits(colors), _mm_set1_epi16(0x7FFF));
    const __m128i depths16 = low16Bits(depth);
    if constexpr (Pixels::NEIGHBOURS) {
        if (written == (1 << Run) - 1) {
            if constexpr (Run == 4) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels.color), colors16);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels.depth), depths16);
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels.color), colors16);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels.depth), depths16);
            }
            return;
        }
    }
    alignas(16) uint16_t colorLanes[8];
    alignas(16) uint16_t depthLanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(colorLanes), colors16);
    _mm_store_si128(reinterpret_cast<__m128i*>(depthLanes), depths16);
    for (int j = 0; j < Run; ++j) {
        if ((written >> j) & 1) {
            *pixels.colorAt(j) = colorLanes[j];
            *pixels.depthAt(j) = depthLanes[j];
        }
    }
}

} // namespace sse2

template <typename Pixels>
inline int visibleLanes(I32x4 depth, const Pixels& pixels, int laneCount)
{
    return sse2::visibleLanes<4>(depth, pixels, laneCount);
}
template <typename Pixels>
inline void writeLanes(const Pixels& pixels, int written, I32x4 colors, I32x4 depth)
{
    sse2::writeLanes<4>(pixels, written, colors, depth);
}
inline int alphaLanes(I32x4 colors)
{
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(colors.v, 16)));
}
#if SWR_LANES_AVX2
template <typename Pixels>
inline int visibleLanes(I32x8 depth, const Pixels& pixels, int laneCount)
{
    return sse2::visibleLanes<8>(depth, pixels, laneCount);
}
template <typename Pixels>
inline void writeLanes(const Pixels& pixels, int written, I32x8 colors, I32x8 depth)
{
    sse2::writeLanes<8>(pixels, written, colors, depth);
}
inline int alphaLanes(I32x8 colors)
{
    return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(colors.v, 16)));
}
#endif

#endif

} // namespace swr::span_detail
