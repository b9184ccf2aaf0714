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
#include "raster/shader.h"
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
    span.inverse = 1.0f / static_cast<float>(static_cast<int64_t>(xb) - xa + 1);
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

// The lane type span routines shade with where no wider one is chosen at start-up.
#if defined(__SSE2__)
using SpanLane = F32x4;
#else
using SpanLane = float;
#endif

// The spans of one polygon drawn by Shader's shadeLanes over Lane (four or eight pixels), with
// the blend mode Replace and the vertex size Shader::SPAN_VERTEX_SIZE, giving the pixels of the
// general loop.
//
// The span's floats are stepped one pixel after another as in the general loop, held as blocks
// of four floats (floats 0-3, 4-7, ..., the last block ending at the last float); each run of
// four or eight pixels is turned so that each vector holds one float of all its pixels and
// shaded at once, and the last pixels of a span that do not fill a run wait for the next span's.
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
    const RenderState& state_;
    const Shader& shader_;

#if defined(__SSE2__)
    static constexpr int RUN = LANE_WIDTH<Lane>;
    static constexpr int BLOCKS = (SIZE + 3) / 4;
    static constexpr int blockStart(int block) { return std::min(4 * block, SIZE - 4); }
    template <typename Pixels>
    [[gnu::always_inline]] void shadeRun(const __m128 (&lanesOf)[BLOCKS][RUN], int laneCount,
                                         const Pixels& pixels) const;

    // Up to RUN - 1 waiting pixels: queued_[block][pixel] holds the pixel's floats of that block,
    // queuedColor_ and queuedDepth_ its places in the buffers.
    alignas(16) float queued_[BLOCKS][RUN][4];
    Pixel16* queuedColor_[RUN];
    Pixel16* queuedDepth_[RUN];
    int queuedCount_ = 0;
#endif
};

#if defined(__SSE2__)

namespace span_detail {

// Four 32-bit lanes holding 16-bit values, narrowed to the low four 16-bit lanes.
inline __m128i narrowTo16(__m128i values)
{
    const __m128i signExtended = _mm_srai_epi32(_mm_slli_epi32(values, 16), 16);
    return _mm_packs_epi32(signExtended, signExtended);
}

// The low 16 bits of each lane, in the low LANE_WIDTH 16-bit lanes.
inline __m128i low16Bits(I32x4 values)
{
    return narrowTo16(values.v);
}
#if defined(__AVX2__)
inline __m128i low16Bits(I32x8 values)
{
    const __m256i signExtended = _mm256_srai_epi32(_mm256_slli_epi32(values.v, 16), 16);
    return _mm_packs_epi32(_mm256_castsi256_si128(signExtended), _mm256_extracti128_si256(signExtended, 1));
}
#endif

// A bit per lane set where the lane's sign bit is.
inline int signBits(I32x4 values)
{
    return _mm_movemask_ps(_mm_castsi128_ps(values.v));
}
#if defined(__AVX2__)
inline int signBits(I32x8 values)
{
    return _mm256_movemask_ps(_mm256_castsi256_ps(values.v));
}
#endif

// Float k of pixel j, held in lanesOf[block][j] (the block's four floats of the pixel), turned
// into byFloat[k]: float k of the run's pixels.
template <int Size, int Blocks, int Run, typename Lane>
[[gnu::always_inline]] inline void turnRun(const __m128 (&lanesOf)[Blocks][Run], Lane (&byFloat)[Size])
{
    for (int block = 0; block < Blocks; ++block) {
        const int first = std::min(4 * block, Size - 4);
        __m128 a = lanesOf[block][0], b = lanesOf[block][1], c = lanesOf[block][2], d = lanesOf[block][3];
        _MM_TRANSPOSE4_PS(a, b, c, d);
        if constexpr (Run == 4) {
            byFloat[first] = {a};
            byFloat[first + 1] = {b};
            byFloat[first + 2] = {c};
            byFloat[first + 3] = {d};
        } else {
#if defined(__AVX2__)
            __m128 e = lanesOf[block][4], f = lanesOf[block][5], g = lanesOf[block][6], h = lanesOf[block][7];
            _MM_TRANSPOSE4_PS(e, f, g, h);
            byFloat[first] = {_mm256_set_m128(e, a)};
            byFloat[first + 1] = {_mm256_set_m128(f, b)};
            byFloat[first + 2] = {_mm256_set_m128(g, c)};
            byFloat[first + 3] = {_mm256_set_m128(h, d)};
#endif
        }
    }
}

// Writes lane j of the low 16-bit lanes of colors16 and depths16, for every bit j set in
// written, to the colour and depth pixels place(j) returns.
template <typename Place>
inline void writeLanes(int written, __m128i colors16, __m128i depths16, Place place)
{
    alignas(16) uint16_t colorLanes[8];
    alignas(16) uint16_t depthLanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(colorLanes), colors16);
    _mm_store_si128(reinterpret_cast<__m128i*>(depthLanes), depths16);
    for (int j = 0; j < 8; ++j) {
        if ((written >> j) & 1) {
            const auto [color, depth] = place(j);
            *color = colorLanes[j];
            *depth = depthLanes[j];
        }
    }
}

// Where a run's pixels go: Run (4 or 8) neighbours on a row.
template <int Run>
struct RowOfPixels {
    Pixel16* color;
    Pixel16* depth;

    __m128i storedDepths() const
    {
        if constexpr (Run == 4) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth));
        } else {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
        }
    }
    void write(int written, __m128i colors16, __m128i depths16) const
    {
        if (written == (1 << Run) - 1) {
            if constexpr (Run == 4) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(color), colors16);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(depth), depths16);
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(color), colors16);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), depths16);
            }
            return;
        }
        writeLanes(written, colors16, depths16, [this](int j) { return std::pair{color + j, depth + j}; });
    }
};

// Where a run's pixels go: up to eight pixels anywhere; only lanes below count are ever written.
struct ScatteredPixels {
    Pixel16* const* color;
    Pixel16* const* depth;
    int count;

    __m128i storedDepths() const
    {
        alignas(16) uint16_t stored[8] = {};
        for (int j = 0; j < count; ++j) {
            stored[j] = *depth[j];
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(stored));
    }
    void write(int written, __m128i colors16, __m128i depths16) const
    {
        writeLanes(written, colors16, depths16, [this](int j) { return std::pair{color[j], depth[j]}; });
    }
};

} // namespace span_detail

// Depth test, shading and writing of a run of pixels whose floats are given pixel by pixel:
// lanesOf[block][j] holds the block's four floats of pixel j. Only the first laneCount pixels
// are drawn.
template <typename Shader, typename Lane>
template <typename Pixels>
[[gnu::always_inline]] inline void SpanBatch<Shader, Lane>::shadeRun(const __m128 (&lanesOf)[BLOCKS][RUN],
                                                                     int laneCount, const Pixels& pixels) const
{
    Lane byFloat[SIZE];
    span_detail::turnRun<SIZE>(lanesOf, byFloat);

    const PixelDepth<Lane> pixel = pixelDepth(byFloat[2], byFloat[3]);
    // The depth's low 16 bits in the low 16-bit lanes; a pixel is drawn where the stored depth is
    // not below it (an unsigned comparison, done signed on flipped values).
    const __m128i depth = span_detail::low16Bits(pixel.depth);
    const __m128i signFlip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i hidden =
        _mm_cmpgt_epi16(_mm_xor_si128(depth, signFlip), _mm_xor_si128(pixels.storedDepths(), signFlip));
    // One bit per pixel from the 16-bit lane mask.
    const int hiddenBits = _mm_movemask_epi8(hidden);
    int visible = 0;
    for (int j = 0; j < RUN; ++j) {
        visible |= ((hiddenBits >> (2 * j)) & 1) == 0 ? 1 << j : 0;
    }
    visible &= (1 << laneCount) - 1;
    if (visible == 0) {
        return;
    }

    Lane in[SIZE - 4];
    for (int k = 0; k < SIZE - 4; ++k) {
        in[k] = pixel.w * byFloat[4 + k];
    }
    const LaneInt<Lane> colors = shader_.shadeLanes(in, visible);
    int written = visible;
    if (state_.alphaTest) {
        written &= span_detail::signBits(shiftLeft<16>(colors));
    }
    if (written != 0) {
        pixels.write(written, _mm_and_si128(span_detail::low16Bits(colors), _mm_set1_epi16(0x7FFF)), depth);
    }
}

template <typename Shader, typename Lane>
void SpanBatch<Shader, Lane>::draw(int y, const float* left, const float* right)
{
    SpanPixels span;
    if (!locateSpan(*state_.colorSurface, left, right, span)) {
        return;
    }
    F32x4 pixel[BLOCKS];
    F32x4 step[BLOCKS];
    for (int block = 0; block < BLOCKS; ++block) {
        const int first = blockStart(block);
        startSpan(F32x4{_mm_loadu_ps(left + first)}, F32x4{_mm_loadu_ps(right + first)}, span.inverse, span.skipped,
                  pixel[block], step[block]);
    }

    int32_t x = span.x;
    Pixel16* colorPixel = state_.colorSurface->pixelAddress(x, y);
    Pixel16* depthPixel = state_.depthSurface->pixelAddress(x, y);
    for (; span.end - x >= RUN; x += RUN, colorPixel += RUN, depthPixel += RUN) {
        __m128 lanesOf[BLOCKS][RUN];
        for (int j = 0; j < RUN; ++j) {
            for (int block = 0; block < BLOCKS; ++block) {
                lanesOf[block][j] = pixel[block].v;
                pixel[block] = pixel[block] + step[block];
            }
        }
        shadeRun(lanesOf, RUN, span_detail::RowOfPixels<RUN>{colorPixel, depthPixel});
    }
    for (; x < span.end; ++x, ++colorPixel, ++depthPixel) {
        for (int block = 0; block < BLOCKS; ++block) {
            _mm_store_ps(queued_[block][queuedCount_], pixel[block].v);
            pixel[block] = pixel[block] + step[block];
        }
        queuedColor_[queuedCount_] = colorPixel;
        queuedDepth_[queuedCount_] = depthPixel;
        if (++queuedCount_ == RUN) {
            finish();
        }
    }
}

template <typename Shader, typename Lane>
void SpanBatch<Shader, Lane>::finish()
{
    if (queuedCount_ == 0) {
        return;
    }
    // Lanes without a pixel repeat the first pixel: ordinary numbers, which keep the unused
    // lanes' arithmetic as fast as the others'.
    __m128 lanesOf[BLOCKS][RUN];
    for (int block = 0; block < BLOCKS; ++block) {
        for (int j = 0; j < RUN; ++j) {
            lanesOf[block][j] = _mm_load_ps(queued_[block][j < queuedCount_ ? j : 0]);
        }
    }
    shadeRun(lanesOf, queuedCount_, span_detail::ScatteredPixels{queuedColor_, queuedDepth_, queuedCount_});
    queuedCount_ = 0;
}

#else

// One pixel at a time where the processor has no four-lane type.
template <typename Shader, typename Lane>
void SpanBatch<Shader, Lane>::draw(int y, const float* left, const float* right)
{
    SpanPixels span;
    if (!locateSpan(*state_.colorSurface, left, right, span)) {
        return;
    }
    float current[SIZE];
    float step[SIZE];
    for (int k = 2; k < SIZE; ++k) {
        startSpan(left[k], right[k], span.inverse, span.skipped, current[k], step[k]);
    }
    Pixel16* colorPixel = state_.colorSurface->pixelAddress(span.x, y);
    Pixel16* depthPixel = state_.depthSurface->pixelAddress(span.x, y);
    for (int32_t x = span.x; x < span.end; ++x, ++colorPixel, ++depthPixel) {
        const PixelDepth<float> pixel = pixelDepth(current[2], current[3]);
        const auto depth = static_cast<uint16_t>(pixel.depth);
        if (*depthPixel >= depth) {
            float in[SIZE - 4];
            for (int k = 0; k < SIZE - 4; ++k) {
                in[k] = pixel.w * current[4 + k];
            }
            const int32_t packed = shader_.shadeLanes(in, 1);
            if (!(state_.alphaTest && (packed & 0x8000) == 0)) {
                *colorPixel = static_cast<Pixel16>(packed & 0x7FFF);
                *depthPixel = depth;
            }
        }
        for (int k = 2; k < SIZE; ++k) {
            current[k] = current[k] + step[k];
        }
    }
}

template <typename Shader, typename Lane>
void SpanBatch<Shader, Lane>::finish()
{
}

#endif

} // namespace swr
