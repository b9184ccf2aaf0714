#pragma once
// Helpers shared by the surface tests.
#include <cstdint>

#include "surface/pixel.h"

namespace swr::test {

// A pixel from its 5-bit channels and alpha flag.
constexpr Pixel16 pixel(int red, int green, int blue, bool opaque = false)
{
    return static_cast<Pixel16>((opaque ? 0x8000 : 0) | red << 10 | green << 5 | blue);
}

} // namespace swr::test
