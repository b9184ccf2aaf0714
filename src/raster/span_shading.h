#pragma once
// Span shading: the pixels of one row between two edge vertices, their perspective-correct
// floats stepped from pixel to pixel, the depth test, the pixel shader, and the write
// (pixel_write.h).
//
// Two loops share these formulas: the general one, a pixel at a time through the PixelShader
// interface with every render state; and SpanBatch, the loop of a span routine (span_routine.h),
// which runs a shader's lane-generic shadeLanes on several pixels at once.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "raster/lanes.h"
#include "raster/pixel_snap.h"
#include "raster/pixel_write.h"
#include "raster/render_state.h"
#include "raster/run_pixels.h"
#include "raster/shader.h"
#include "raster/span_quads.h"
#include "raster/span_reciprocals.h"
#include "surface/surface.h"

namespace swr {

// Draws the pixels of row y from left's column up to, not including, right's column, through the
// pixel shader interface (left and right hold the state's vertex size of floats).
void drawSpan(const RenderState& state, int y, const float* left, const float* right);

// The pixels of a span that lie on the surface, x <= pixel < end, skipped pixels after its left
// end, and the reciprocal that spreads the span's values over its pixels.
struct SpanPixels {
    int32_t x;
    int32_t end;
    int32_t skipped;
    float inverse;
};

// False when the span has no pixel on the surface.
inline bool locateSpan(const Surface& surface, const float* left, const float* right, SpanPixels& span)
{
    const int32_t xa = toPixel(left[0]);
    const int32_t xb = toPixel(right[0]);
    if (xb <= xa) {
        return false;
    }
    // The step divides by the pixel count plus one, so the last pixel stays short of the
    // right end's values, as along the edges.
    span.inverse = reciprocalOf(static_cast<int64_t>(xb) - xa + 1);
    // Confine the span to the surface. Clipping keeps real spans inside; only numerically
    // hostile geometry gets here, so entering late need not reproduce the stepping exactly.
    span.x = std::max(xa, 0);
    span.end = std::min(xb, surface.width());
    span.skipped = span.x - xa;
    return span.x < span.end;
}

// The value of an interpolated float (or a block of them) at the span's first drawn pixel, and
// its step per pixel. The floats then form a serial chain: the step is added once per pixel,
// never multiplied by a pixel count.
template <typename Value>
inline void startSpan(Value left, Value right, float inverse, int32_t skipped, Value& current, Value& step)
{
    step = (right - left) * broadcast<Value>(inverse);
    current = left;
    if (skipped > 0) {
        current = current + step * broadcast<Value>(static_cast<float>(skipped));
    }
}

// Asks for the pixels below the span's ends to be brought into the cache: the next row's span
// of the polygon lies about there, and reading a depth from memory would otherwise stall its
// test.
inline void prefetchNextRow(const Surface& color, const Surface& depth, const SpanPixels& span, int y)
{
    if (y + 1 < depth.height()) {
        __builtin_prefetch(depth.pixelAddress(span.x, y + 1), 1);
        __builtin_prefetch(color.pixelAddress(span.x, y + 1), 1);
        __builtin_prefetch(depth.pixelAddress(span.end - 1, y + 1), 1);
        __builtin_prefetch(color.pixelAddress(span.end - 1, y + 1), 1);
    }
}

// The lane type span routines shade with where no wider one is chosen at start-up.
using SpanLane = F32x4;

// The spans of one polygon drawn by Shader's shadeLanes over Lane (four or eight pixels), with
// the blend mode Replace and the vertex size Shader::SPAN_VERTEX_SIZE, giving the pixels of the
// general loop.
//
// The span's floats are stepped one pixel after another as in the general loop, held as blocks
// of four floats (floats 0-3, 4-7, ..., the last block ending at the last float). A run of four
// or eight pixels comes as four quads per block (span_quads.h), which one transposition
// turns into a vector per float holding that float of every pixel of the run; the run is then
// shaded at once. The last pixels of a span that do not fill a run wait for the next span's.
// A polygon never covers a pixel twice, so the order in which its pixels are drawn does not
// matter, but finish must be called before pixels of another polygon are drawn.
template <typename Shader, typename Lane = SpanLane>
class SpanBatch {
public:
    static constexpr int SIZE = Shader::SPAN_VERTEX_SIZE;

    SpanBatch(const RenderState& state, const Shader& shader) : state_(state), shader_(shader) {}
    SpanBatch(const SpanBatch&) = delete;
    SpanBatch& operator=(const SpanBatch&) = delete;

    void draw(int y, const float* left, const float* right);
    void finish();

private:
    static constexpr int RUN = LANE_WIDTH<Lane>;
    static constexpr int BLOCKS = (SIZE + 3) / 4;
    static constexpr int blockStart(int block) { return std::min(4 * block, SIZE - 4); }
    template <typename Quads, typename Pixels>
    [[gnu::always_inline]] void shadeRun(Quads& quads, int laneCount, const Pixels& pixels) const;

    const RenderState& state_;
    const Shader& shader_;

    // Up to RUN - 1 waiting pixels: queued_[block][pixel] holds the pixel's floats of that block,
    // queuedColor_ and queuedDepth_ its places in the buffers.
    alignas(16) float queued_[BLOCKS][RUN][4];
    Pixel16* queuedColor_[RUN];
    Pixel16* queuedDepth_[RUN];
    int queuedCount_ = 0;
};

// Depth test, shading and writing of a run of pixels given as quads. Only the first laneCount
// pixels are drawn.
template <typename Shader, typename Lane>
template <typename Quads, typename Pixels>
[[gnu::always_inline]] inline void SpanBatch<Shader, Lane>::shadeRun(Quads& quads, int laneCount,
                                                                     const Pixels& pixels) const
{
    // The first block (position, depth, 1/w) decides whether the pixels are hidden; the varyings'
    // blocks are turned only for runs with a pixel to shade.
    Lane byFloat[SIZE];
    span_detail::turnBlock<SIZE>(quads, 0, byFloat);
    const PixelDepth<Lane> pixel = pixelDepth(byFloat[2], byFloat[3]);
    const int visible = span_detail::visibleLanes(pixel.depth, pixels, laneCount);
    if (visible == 0) {
        for (int block = 1; block < BLOCKS; ++block) {
            quads.skip(block);
        }
        return;
    }
    for (int block = 1; block < BLOCKS; ++block) {
        span_detail::turnBlock<SIZE>(quads, block, byFloat);
    }

    Lane in[SIZE - 4];
    for (int k = 0; k < SIZE - 4; ++k) {
        in[k] = pixel.w * byFloat[4 + k];
    }
    const LaneInt<Lane> colors = shader_.shadeLanes(in, visible);
    int written = visible;
    if (state_.alphaTest) {
        written &= span_detail::alphaLanes(colors);
    }
    if (written != 0) {
        span_detail::writeLanes(pixels, written, colors, pixel.depth);
    }
}

template <typename Shader, typename Lane>
void SpanBatch<Shader, Lane>::draw(int y, const float* left, const float* right)
{
    using Stepping = span_detail::QuadStepping<Lane>;
    SpanPixels span;
    if (!locateSpan(*state_.colorSurface, left, right, span)) {
        return;
    }
    // The cursor: the current pixel's floats, block by block.
    F32x4 pixel[BLOCKS];
    F32x4 step[BLOCKS];
    for (int block = 0; block < BLOCKS; ++block) {
        const int first = blockStart(block);
        startSpan(loadLanes(left + first), loadLanes(right + first), span.inverse, span.skipped, pixel[block],
                  step[block]);
    }

    int32_t x = span.x;
    Pixel16* colorPixel = state_.colorSurface->pixelAddress(x, y);
    Pixel16* depthPixel = state_.depthSurface->pixelAddress(x, y);
    prefetchNextRow(*state_.colorSurface, *state_.depthSurface, span, y);
    if (span.end - x >= RUN) {
        Lane quad[BLOCKS];
        Lane quadStep[BLOCKS];
        for (int block = 0; block < BLOCKS; ++block) {
            quad[block] = Stepping::quadAt(pixel[block], step[block]);
            quadStep[block] = Stepping::quadStep(step[block]);
        }
        span_detail::SteppedQuads<Lane, BLOCKS> quads{quad, quadStep};
        for (; span.end - x >= RUN; x += RUN, colorPixel += RUN, depthPixel += RUN) {
            shadeRun(quads, RUN, span_detail::RowOfPixels<RUN>{colorPixel, depthPixel});
        }
        for (int block = 0; block < BLOCKS; ++block) {
            pixel[block] = Stepping::cursorOf(quad[block]);
        }
    }
    // The last pixels join the queue, which is shaded whenever it holds a full run. The count
    // stays local so that the copying loop keeps the span's floats in registers.
    int queued = queuedCount_;
    while (x < span.end) {
        const int taken = std::min(span.end - x, RUN - queued);
        for (int i = 0; i < taken; ++i, ++queued, ++colorPixel, ++depthPixel) {
            for (int block = 0; block < BLOCKS; ++block) {
                storeLanes(queued_[block][queued], pixel[block]);
                pixel[block] = pixel[block] + step[block];
            }
            queuedColor_[queued] = colorPixel;
            queuedDepth_[queued] = depthPixel;
        }
        x += taken;
        if (queued == RUN) {
            queuedCount_ = RUN;
            finish();
            queued = 0;
        }
    }
    queuedCount_ = queued;
}

template <typename Shader, typename Lane>
void SpanBatch<Shader, Lane>::finish()
{
    if (queuedCount_ == 0) {
        return;
    }
    span_detail::QueuedQuads<Lane, BLOCKS> quads{queued_, queuedCount_};
    shadeRun(quads, queuedCount_, span_detail::ScatteredPixels{queuedColor_, queuedDepth_, queuedCount_});
    queuedCount_ = 0;
}

} // namespace swr
