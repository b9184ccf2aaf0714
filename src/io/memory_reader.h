#pragma once
// Reads consecutive runs of bytes out of a block that is already in memory.
#include <cstdint>

namespace swr {

class MemoryReader {
public:
    // The block is not owned; it must outlive the reader. A negative size counts as 0.
    MemoryReader(const void* data, int32_t size);

    // Copies up to count bytes and moves on by as many; returns how many were copied, fewer
    // than count when the block ends first, so a short block never causes a read past it.
    int32_t read(void* buffer, int32_t count);

    int32_t position() const { return position_; }
    int32_t size() const { return size_; }

private:
    const uint8_t* data_;
    int32_t size_;
    int32_t position_ = 0;
};

} // namespace swr
