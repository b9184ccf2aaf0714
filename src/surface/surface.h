#pragma once
// A rectangle of 16-bit pixels: colour buffers, depth buffers, textures and the window
// framebuffer are all surfaces. Rows run top to bottom, row y starts y * pitch bytes after
// pixels(), pixel x starts 2 * x bytes into its row. Addressing does no bounds checks:
// callers clip first.
#include <cstddef>
#include <cstdint>
#include <string>

#include "surface/painter.h"
#include "surface/pixel.h"

namespace swr {

class Surface {
public:
    // Empty (0 x 0, no memory); takes the next process-wide id.
    Surface();
    virtual ~Surface();

    // A surface owns its pixel memory.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Zeroed memory with pitch exactly 2 * width (no gap between rows). Releases any earlier
    // memory. A non-positive size or a failed allocation leaves the surface empty.
    virtual void create(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t* pixels() const { return pixels_; }
    int pitch() const { return pitch_; }
    uint32_t id() const { return id_; }

    Pixel16* rowAddress(int y) const
    {
        return reinterpret_cast<Pixel16*>(pixels_ + static_cast<ptrdiff_t>(y) * pitch_);
    }
    Pixel16* pixelAddress(int x, int y) const
    {
        return reinterpret_cast<Pixel16*>(pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + static_cast<ptrdiff_t>(x) * 2);
    }
    Color getPixel(int x, int y) const { return unpack(*pixelAddress(x, y)); }

    Painter makePainter() { return Painter(*this); }

    // Texture lookup at (u, v), nearest or filtered.
    Color sample(float u, float v, bool nearest) const;
    // Fills the surface from a 16-bit texture file; false (with a reason in error) on failure.
    bool loadDib16(const char* path, std::string* error = nullptr);

protected:
    // Frees memory taken by Surface::create and leaves the surface empty.
    void release();
    // Forgets the memory without freeing it: for subclasses that own it themselves.
    void setEmpty();

    int32_t width_;
    int32_t height_;
    uint8_t* pixels_; // released by ~Surface unless a subclass nulls it first
    int32_t pitch_;
    uint32_t id_;
};

} // namespace swr
