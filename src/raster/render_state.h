#pragma once
// The device state a draw's pixels are written with: the buffers, the pixel shader and the
// render states. The device keeps one and the filler reads it as it stands, so nothing is copied
// per draw.
#include <cstdint>

namespace swr {

class PixelShader;
class SpanRoutine;
class Surface;

// How a shaded pixel combines with the colour already stored.
enum class BlendMode : int32_t {
    Replace = 0,  // the shaded colour, alpha flag dropped
    Weighted = 1, // (source * srcFactor + destination * dstFactor) / 31 per channel
    Additive = 2, // source * srcFactor / 31 + destination per channel, limited to 31
    // Any other value leaves the colour unchanged (the depth is still written).
};

struct RenderState {
    Surface* colorSurface = nullptr;
    Surface* depthSurface = nullptr;
    const PixelShader* pixelShader = nullptr;
    int32_t vertexSize = 0;
    uint8_t alphaTest = 0;
    BlendMode blendMode = BlendMode::Replace;
    uint8_t srcFactor = 31;
    uint8_t dstFactor = 0;
    // Allows compiled span routines and the skipped clipper; they give the same pixels as the
    // general path and exist only for speed (tests switch them off to compare).
    bool fastPaths = true;
    // The bound pixel shader's own span loop, if it has one (span_routine.h).
    const SpanRoutine* spanRoutine = nullptr;
};

// The rows a fill may draw, begin <= y < end: the whole target, or one band of it.
struct RowRange {
    int32_t begin = 0;
    int32_t end = 0;
};

} // namespace swr
