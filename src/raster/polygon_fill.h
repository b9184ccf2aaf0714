#pragma once
// Filling a projected polygon: through the bound pixel shader's span routine where the render
// state allows it, otherwise by the polygon walk with the general span loop, a pixel at a time
// through the shader interface.
#include "raster/render_state.h"

namespace swr {

// vertices: count polygon vertices in clockwise screen order (3 <= count <= MAX_POLYGON_VERTICES,
// polygon_walk.h), in the layout the walk takes. Only rows within rows are drawn.
void fillPolygon(const RenderState& state, RowRange rows, const float* vertices, int count);

} // namespace swr
