#pragma once
// The span loop of the demo's Phong shaders, four pixels at a time on processors with SSE2.
#include "raster/polygon_fill.h"

namespace swr {

// True when this build has the four-pixel loop.
bool hasFourPixelPhongSpan();

// Draws one span exactly as the one-pixel loop with PhongPixelShader, vertex size 15 and blend
// mode 0 does. left and right are the span's end vertices (15 floats each), x < end the pixels
// drawn (0 <= x, end <= the surface width), inverse the reciprocal of the span's pixel count plus
// one and skipped the pixels between the left end and x (non-zero only where the span starts left
// of the surface).
void drawPhongSpanFourAtATime(const FillTarget& target, int y, int32_t x, int32_t end, const float* left,
                              const float* right, float inverse, int32_t skipped);

} // namespace swr
