#pragma once
// The span loop of the demo's Phong shaders, four pixels at a time on processors with SSE2.
#include "raster/polygon_fill.h"
#include "surface/pixel.h"

namespace swr {

class PhongPixelShader;

// True when this build has the four-pixel loop.
constexpr bool hasFourPixelPhongSpan()
{
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

// Draws the spans of one polygon exactly as the one-pixel loop with PhongPixelShader, vertex size
// 15 and blend mode 0 does, shading four pixels at a time. Pixels left over at the end of a span
// wait for the next span's to make up a block of four: a polygon never covers a pixel twice, so
// the order in which its pixels are drawn does not matter, but finish must be called before
// pixels of another polygon are drawn.
class PhongSpanBatch {
public:
    explicit PhongSpanBatch(const RenderState& target);
    ~PhongSpanBatch() = default;
    PhongSpanBatch(const PhongSpanBatch&) = delete;
    PhongSpanBatch& operator=(const PhongSpanBatch&) = delete;

    // Pixels x <= pixel < end of row y (0 <= x, end <= the surface width). left and right are the
    // span's end vertices (15 floats each), inverse the reciprocal of the span's pixel count plus
    // one and skipped the pixels between the left end and x (non-zero only where the span starts
    // left of the surface).
    void drawSpan(int y, int32_t x, int32_t end, const float* left, const float* right, float inverse,
                  int32_t skipped);
    // Draws the pixels still waiting.
    void finish();

private:
    const RenderState& target_;
    const PhongPixelShader& shader_;
    bool textured_;
    // Up to three waiting pixels: queued_[block][pixel] holds the pixel's floats 0-3, 4-7, 8-11
    // and 11-14, queuedColor_ and queuedDepth_ its places in the buffers.
    alignas(16) float queued_[4][4][4];
    Pixel16* queuedColor_[4];
    Pixel16* queuedDepth_[4];
    int queuedCount_ = 0;
};

} // namespace swr
