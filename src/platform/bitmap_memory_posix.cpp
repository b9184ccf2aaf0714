/*
 * Plain heap framebuffer memory: a zeroed byte array with a null handle, and no section for
 * bitmapHandleFor to find.
 */
#include "platform/bitmap_memory.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace swr {

BitmapMemory allocateBitmap(int width, int height, int pitch)
{
    // Rejects sizes whose product pitch * height would overflow size_t.
    if (width <= 0 || height <= 0 || pitch <= 0 || static_cast<size_t>(height) > SIZE_MAX / static_cast<size_t>(pitch)) {
        return {};
    }
    return BitmapMemory{new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * static_cast<size_t>(height)](), nullptr};
}

void releaseBitmap(BitmapMemory& memory)
{
    delete[] static_cast<uint8_t*>(memory.pixels);
    memory = BitmapMemory{};
}

void* bitmapHandleFor(const void*)
{
    return nullptr;
}

} // namespace swr
