/*
 * Fills rows of the colour and depth buffers with a clear's stored values, one row at a time over
 * the range, writing each buffer only when the clear covers it.
 */
#include "raster/frame_clear.h"

#include <algorithm>

namespace swr {

void FrameClear::writeRows(const Surface& colorSurface, const Surface& depthSurface, int32_t first, int32_t last) const
{
    // A buffer whose pixels are null is skipped even when the clear names it.
    const bool clearColor = color && colorSurface.pixels() != nullptr;
    const bool clearDepth = depth && depthSurface.pixels() != nullptr;
    for (int32_t y = first; y < last; ++y) {
        if (clearColor) {
            std::fill_n(colorSurface.rowAddress(y), colorSurface.width(), colorValue);
        }
        if (clearDepth) {
            std::fill_n(depthSurface.rowAddress(y), depthSurface.width(), depthValue);
        }
    }
}

} // namespace swr
