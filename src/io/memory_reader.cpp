/*
 * Hands out consecutive slices of a borrowed byte block. read copies each slice into the caller's
 * buffer and advances a position that never passes the size.
 */
#include "io/memory_reader.h"

#include <algorithm>
#include <cstring>

namespace swr {

MemoryReader::MemoryReader(const void* data, int32_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(std::max(size, 0))
{
}

int32_t MemoryReader::read(void* buffer, int32_t count)
{
    // For example, with size 10, position 8 and count 5, only 2 bytes are copied; a negative count
    // copies nothing.
    const int32_t copied = std::clamp(count, 0, size_ - position_);
    if (copied > 0) {
        std::memcpy(buffer, data_ + position_, static_cast<size_t>(copied));
        position_ += copied;
    }
    return copied;
}

} // namespace swr
