#include "surface/dib_surface.h"

#include <cstddef>
#include <cstdint>

#include "platform/window.h"

namespace swr {

DibSurface::DibSurface() = default;

DibSurface::~DibSurface()
{
    if (bitmap_.pixels != nullptr) {
        releaseBitmap(bitmap_);
        setEmpty(); // the memory was ours: ~Surface must find nothing to free
    }
}

void DibSurface::create(int width, int height)
{
    if (bitmap_.pixels != nullptr) {
        releaseBitmap(bitmap_);
        setEmpty();
    } else {
        release(); // memory from a plain Surface::create, if any
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    // Two bytes per pixel rounded up to the 4-byte row alignment of the window system.
    const size_t pitch = (2 * static_cast<size_t>(width) + 3) / 4 * 4;
    if (pitch > INT32_MAX || static_cast<size_t>(height) > SIZE_MAX / pitch) {
        return;
    }
    bitmap_ = allocateBitmap(width, height, static_cast<int>(pitch));
    if (bitmap_.pixels == nullptr) {
        return;
    }
    pixels_ = static_cast<uint8_t*>(bitmap_.pixels);
    pitch_ = static_cast<int32_t>(pitch);
    width_ = width;
    height_ = height;
}

void DibSurface::blitTo(Window& window, int x, int y) const
{
    if (pixels_ == nullptr) {
        return; // nothing to show before create
    }
    window.present(PixelView{pixels_, width_, height_, pitch_}, x, y);
}

void DibSurface::stretchBlitTo(Window& window, int x, int y, int w, int h) const
{
    if (pixels_ == nullptr) {
        return;
    }
    window.presentScaled(PixelView{pixels_, width_, height_, pitch_}, x, y, w, h);
}

} // namespace swr
