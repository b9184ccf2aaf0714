#pragma once
// 128-bit intermediates for shape arithmetic. A product of two differences of 32-bit
// coordinates needs up to 64 bits plus a sign, and the ellipse's decision values for a
// rectangle near the 32-bit limits need about 95 bits.
#include <cstdint>

namespace swr {

__extension__ typedef __int128 Int128;

// start + distance * delta / span: the product is formed first and the division truncates
// toward zero. Callers pass |distance| <= |span|, so the result lies between start and
// start + delta and fits wherever those two do.
inline int32_t stepAlong(int32_t start, int64_t distance, int64_t delta, int64_t span)
{
    const Int128 offset = Int128{distance} * delta / span;
    return static_cast<int32_t>(start + static_cast<int64_t>(offset));
}

} // namespace swr
