#pragma once
// The 16-bit pixel every surface stores and the four-byte colour it converts to and from.
//
//   bit 15      alpha flag (1 = opaque)
//   bits 14-10  red   (5 bits)
//   bits 9-5    green (5 bits)
//   bits 4-0    blue  (5 bits)
//
// Bits 14-0 are what the display reads; bit 15 is ignored there but matters inside the
// program (alpha test, colour keys compare all 16 bits).
#include <cstdint>

namespace swr {

using Pixel16 = uint16_t;

// Byte order in memory is blue, green, red, alpha; the constructor takes red first.
struct Color {
    uint8_t blue, green, red, alpha;

    Color() = default;
    constexpr Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : blue(b), green(g), red(r), alpha(a) {}

    // Keeps the top five bits of each channel; the alpha flag is set when alpha >= 128.
    constexpr Pixel16 pack() const
    {
        return static_cast<Pixel16>((blue >> 3) | (green >> 3) << 5 | (red >> 3) << 10 | (alpha >> 7) << 15);
    }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Widens each 5-bit channel to 0..255 (truncating); alpha becomes 255 or 0 from bit 15.
// Not the inverse of pack: unpack(Color(155, 155, 155, 255).pack()) has channels of 156.
constexpr Color unpack(Pixel16 p)
{
    return Color(static_cast<uint8_t>(((p >> 10) & 31) * 255 / 31), static_cast<uint8_t>(((p >> 5) & 31) * 255 / 31),
                 static_cast<uint8_t>((p & 31) * 255 / 31), (p & 0x8000) != 0 ? 255 : 0);
}

} // namespace swr
