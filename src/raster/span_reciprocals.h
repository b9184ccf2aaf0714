#pragma once
// The divisions on the way from a polygon's vertices to its pixels' steps, taken where the
// divider is not needed: every result is the one the float division gives.
//
// A span spreads its values over its pixel count plus one, 1 / n for a small whole n; such
// reciprocals come from a table the compiler fills with the same correctly rounded division.
// An edge places row y at (y - first row) / height; see edgeFraction.
#include <array>
#include <cstddef>
#include <cstdint>

namespace swr {

// Reciprocals of 1..TABLED_RECIPROCALS come from the table.
constexpr int TABLED_RECIPROCALS = 2048;

inline constexpr std::array<float, TABLED_RECIPROCALS + 1> RECIPROCAL_TABLE = [] {
    std::array<float, TABLED_RECIPROCALS + 1> table{};
    for (int n = 1; n <= TABLED_RECIPROCALS; ++n) {
        table[n] = 1.0f / static_cast<float>(n);
    }
    return table;
}();

// 1.0f / float(n) for n >= 1.
inline float reciprocalOf(int64_t n)
{
    return n <= TABLED_RECIPROCALS ? RECIPROCAL_TABLE[static_cast<std::size_t>(n)] : 1.0f / static_cast<float>(n);
}

// Whole numbers of rows below this in magnitude divide without the divider.
constexpr int32_t EXACT_ROW_LIMIT = 1 << 24;

inline bool withinExactRowLimit(int32_t value)
{
    // -limit < value < limit, in unsigned arithmetic so that no value can overflow.
    return static_cast<uint32_t>(value) + static_cast<uint32_t>(EXACT_ROW_LIMIT - 1) <
           static_cast<uint32_t>(2 * EXACT_ROW_LIMIT - 1);
}

// float(rows) / float(height), given inverseHeight = 1.0 / height in double, computed once per
// edge. Where both are whole numbers below 2^24 in magnitude, the double product is within
// 2^-52 (relative) of the quotient, while a quotient that is not a float lies at least 2^-49
// from any point halfway between two floats (it cannot be such a point itself: its odd 25-bit
// significand would have to divide rows). So rounding the product to float gives the correctly
// rounded quotient; a zero height gives the same infinity or NaN both ways.
inline float edgeFraction(int32_t rows, int32_t height, double inverseHeight)
{
    if (!withinExactRowLimit(rows) || !withinExactRowLimit(height)) {
        return static_cast<float>(rows) / static_cast<float>(height);
    }
    return static_cast<float>(static_cast<double>(rows) * inverseHeight);
}

} // namespace swr
