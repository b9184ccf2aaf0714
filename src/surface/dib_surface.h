#pragma once
// The window framebuffer: a surface laid out as the window system's 16-bit 5-5-5 top-down
// bitmap (pitch rounded up to 4 bytes) that can be shown in a window 1:1 or scaled.
#include <cstdint>
#include "platform/bitmap_memory.h"
#include "surface/surface.h"

namespace swr {

class Window;

class DibSurface : public Surface {
public:
    DibSurface();
    ~DibSurface() override;

    // Zeroed memory with pitch ((2 * width + 3) / 4) * 4. Releases any earlier memory; a
    // non-positive size or a failed allocation leaves the surface empty.
    void create(int width, int height) override;

    // Shows width x height pixels with their top-left corner at (x, y) of the window.
    void blitTo(Window& window, int x, int y) const;
    // Shows the whole surface scaled into the window rectangle (x, y, w, h).
    void stretchBlitTo(Window& window, int x, int y, int w, int h) const;

private:
    // The bitmap memory (a bitmap section on Windows); pixels_ points into it, so it is
    // released here, not by ~Surface.
    BitmapMemory bitmap_;
};

} // namespace swr
