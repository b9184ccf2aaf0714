#pragma once
// Float-to-integer truncation that is defined for every input. In range it is the ordinary
// truncation toward zero; NaN and values beyond 32 bits give INT32_MIN, which is what the
// processor's own truncating conversion produces, so hostile input yields the same pixels as
// a plain cast would on x86 without the undefined behaviour.
#include <cstdint>

namespace swr {

inline int32_t truncateToInt32(float value)
{
    if (value > -2147483648.0f && value < 2147483648.0f) {
        return static_cast<int32_t>(value);
    }
    return INT32_MIN;
}

// The low 16 bits of the truncated value (depth values).
inline uint16_t truncateToLow16(float value)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(truncateToInt32(value)));
}

// The low 8 bits of the truncated value (colour channels).
inline uint8_t truncateToLow8(float value)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(truncateToInt32(value)));
}

} // namespace swr
