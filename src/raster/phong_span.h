#pragma once
// The span loop of the demo's Phong shaders, four pixels at a time on processors with SSE2.
#include "raster/polygon_fill.h"

namespace swr {

// True when this build has the four-pixel loop.
bool hasFourPixelPhongSpan();

// Draws one span exactly as the one-pixel loop with PhongPixelShader, vertex size 15 and blend
// mode 0 does. xa < xb are the span's snapped ends, 0 <= xa, xb <= the surface width, and
// current / step (16 floats each, all initialised) hold the interpolated floats of pixel xa and
// their per-pixel steps in places 2 to 14.
void drawPhongSpanFourAtATime(const FillTarget& target, int y, int32_t xa, int32_t xb, float* current,
                              const float* step);

} // namespace swr
