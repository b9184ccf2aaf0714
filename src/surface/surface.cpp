#include "surface/surface.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace swr {

namespace {

// Every surface of any class, array elements included, takes the next value. Atomic so
// surfaces made on worker threads never share an id; wrapping around is harmless.
std::atomic<uint32_t> nextSurfaceId{0};

} // namespace

Surface::Surface()
    : width_(0), height_(0), pixels_(nullptr), pitch_(0), id_(nextSurfaceId.fetch_add(1, std::memory_order_relaxed))
{
}

Surface::~Surface()
{
    release();
}

void Surface::create(int width, int height)
{
    release();
    if (width <= 0 || height <= 0) {
        return;
    }
    const size_t rowBytes = 2 * static_cast<size_t>(width);
    if (rowBytes > INT32_MAX) {
        return;
    }
    // calloc rather than malloc + memset: pages of a large texture that are never written
    // are never touched, and calloc checks height * rowBytes for overflow itself.
    void* memory = std::calloc(static_cast<size_t>(height), rowBytes);
    if (memory == nullptr) {
        return;
    }
    pixels_ = static_cast<uint8_t*>(memory);
    pitch_ = static_cast<int32_t>(rowBytes);
    width_ = width;
    height_ = height;
}

void Surface::setEmpty()
{
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
    pitch_ = 0;
}

void Surface::release()
{
    std::free(pixels_);
    setEmpty();
}

} // namespace swr
