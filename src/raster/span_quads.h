#pragma once
// How a run of four or eight pixels of a span reaches the lanes: as quads, four vectors per block
// of four floats, which one transposition turns into a vector per float holding that float of
// every pixel of the run (span_shading.h shades them).
//
// With four lanes quad j is pixel j's block; with eight, pixel j's block in lanes 0-3 and pixel
// j + 4's in lanes 4-7, so that the transposition works on each half alone and no float moves
// between the halves.
#include <algorithm>

#include "raster/lanes.h"

namespace swr {

namespace span_detail {

// Transposing a block's four quads leaves float k of every pixel of the run in one vector, in
// pixel order.
inline void transposeQuads(F32x4& a, F32x4& b, F32x4& c, F32x4& d)
{
    transpose(a, b, c, d);
}

// The quad that starts at the pixel whose block is cursor, and the step from one quad to the
// next (one pixel on).
template <typename Lane>
struct QuadStepping;

template <>
struct QuadStepping<F32x4> {
    static F32x4 quadAt(F32x4 cursor, F32x4) { return cursor; }
    static F32x4 quadStep(F32x4 step) { return step; }
    static F32x4 cursorOf(F32x4 quad) { return quad; }
    static F32x4 loadQuad(const float* pixel, const float*) { return loadLanes(pixel); }
};

#if SWR_LANES_AVX2
inline void transposeQuads(F32x8& a, F32x8& b, F32x8& c, F32x8& d)
{
    transposeHalves(a, b, c, d);
}

template <>
struct QuadStepping<F32x8> {
    // The pixel four on is reached by four steps, as the span's serial chain reaches it.
    static F32x8 quadAt(F32x4 cursor, F32x4 step)
    {
        F32x4 fourOn = cursor;
        for (int i = 0; i < 4; ++i) {
            fourOn = fourOn + step;
        }
        return joinLanes(cursor, fourOn);
    }
    static F32x8 quadStep(F32x4 step) { return joinLanes(step, step); }
    static F32x4 cursorOf(F32x8 quad) { return lowLanes(quad); }
    static F32x8 loadQuad(const float* pixel, const float* fourOn)
    {
        return joinLanes(loadLanes(pixel), loadLanes(fourOn));
    }
};
#endif

// Where a run's quads come from. Each block's four are taken once per run, in block order, or
// the block is skipped when the run turns out hidden.
//
// SteppedQuads: from the stepping of a row's span, quad[b] holding block b's quad at the run's
// first pixel. Taking or skipping a block steps it by a whole run, so the chain of additions is
// the same whether the run is shaded or not.
template <typename Lane, int Blocks>
struct SteppedQuads {
    Lane (&quad)[Blocks];
    const Lane (&step)[Blocks];

    [[gnu::always_inline]] void take(int block, Lane (&quads)[4])
    {
        for (int j = 0; j < 4; ++j) {
            quads[j] = quad[block];
            quad[block] = quad[block] + step[block];
        }
        // With eight lanes the quad now starts four pixels on; four more steps bring it to the
        // next run's first pixel.
        for (int j = 4; j < LANE_WIDTH<Lane>; ++j) {
            quad[block] = quad[block] + step[block];
        }
    }
    [[gnu::always_inline]] void skip(int block)
    {
        for (int j = 0; j < LANE_WIDTH<Lane>; ++j) {
            quad[block] = quad[block] + step[block];
        }
    }
};

// QueuedQuads: from the queue of waiting pixels, queued[block][pixel] holding the pixel's block.
// Lanes without a pixel repeat the first pixel: ordinary numbers, which keep the unused lanes'
// arithmetic as fast as the others'.
template <typename Lane, int Blocks>
struct QueuedQuads {
    const float (&queued)[Blocks][LANE_WIDTH<Lane>][4];
    int count;

    [[gnu::always_inline]] void take(int block, Lane (&quads)[4]) const
    {
        const auto slot = [this](int pixel) { return pixel < count ? pixel : 0; };
        for (int j = 0; j < 4; ++j) {
            quads[j] = QuadStepping<Lane>::loadQuad(queued[block][slot(j)], queued[block][slot(j + 4)]);
        }
    }
    void skip(int) const {}
};

// The block's quads taken from the source and turned into byFloat[k]: float k of the run's
// pixels.
template <int Size, typename Lane, typename Quads>
[[gnu::always_inline]] inline void turnBlock(Quads& source, int block, Lane (&byFloat)[Size])
{
    Lane quads[4];
    source.take(block, quads);
    transposeQuads(quads[0], quads[1], quads[2], quads[3]);
    const int first = std::min(4 * block, Size - 4);
    for (int k = 0; k < 4; ++k) {
        byFloat[first + k] = quads[k];
    }
}

} // namespace span_detail

} // namespace swr
