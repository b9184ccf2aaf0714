#pragma once
// A clear of the colour and/or depth buffer held as the values to write, so that it can be
// written wherever that costs least: all at once, shared out by rows, or band by band by the
// next shared draw (binning.h), each band's rows just before its polygons are drawn into them,
// while those rows are in the filling thread's cache.
#include <cstdint>

#include "surface/pixel.h"
#include "surface/surface.h"

namespace swr {

struct FrameClear {
    bool color = false;
    bool depth = false;
    Pixel16 colorValue = 0;
    Pixel16 depthValue = 0;

    bool pending() const { return color || depth; }

    // Writes the values over rows first <= y < last of the buffers this clear covers (the rows
    // must lie in both buffers).
    void writeRows(const Surface& colorSurface, const Surface& depthSurface, int32_t first, int32_t last) const;
};

} // namespace swr
