#include "raster/polygon_fill.h"

#include "raster/polygon_walk.h"
#include "raster/span_routine.h"
#include "raster/span_shading.h"

namespace swr {

namespace {

// The spans of a polygon drawn one pixel at a time through the shader interface.
struct OnePixelSpans {
    const RenderState& state;

    void draw(int y, const float* left, const float* right) { drawSpan(state, y, left, right); }
    void finish() {}
};

} // namespace

void fillPolygon(const RenderState& state, RowRange rows, const float* vertices, int count)
{
    if (state.spanRoutine != nullptr && state.spanRoutine->accepts(state)) {
        state.spanRoutine->fillPolygon(state, rows, vertices, count);
        return;
    }
    walkPolygon<ANY_SIZE>(state, rows, vertices, count, OnePixelSpans{state});
}

} // namespace swr
