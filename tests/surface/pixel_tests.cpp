/*
 * Checks conversion between the four-byte Color and the 16-bit packed pixel in both directions,
 * and the byte order of Color in memory. The single-channel unpack cases show the layout: bit 15
 * is the alpha flag, red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "surface/pixel.h"

namespace swr {
namespace {

struct PackCase {
    Color color;
    Pixel16 packed;
};

TEST(ColorTest, PackKeepsTopFiveBitsAndAlphaFlag)
{
    // Packing keeps the top five bits of each channel. For example, 155 is 10011011, and its top
    // five bits 10011 fill all three fields of 0xCE73. Alpha 128 or more sets the flag and 127
    // does not.
    const PackCase cases[] = {
        {Color(255, 0, 255, 255), 0xFC1F},
        {Color(155, 155, 155, 255), 0xCE73},
        {Color(0, 0, 0, 255), 0x8000},
        {Color(255, 255, 255, 127), 0x7FFF},
        {Color(255, 255, 255, 128), 0xFFFF},
        {Color(8, 16, 24, 0), 0x0443}, // distinct channels land in their own fields
        {Color(7, 7, 7, 0), 0x0000},   // below one step truncates away
    };
    for (const PackCase& c : cases) {
        EXPECT_EQ(c.color.pack(), c.packed) << std::hex << c.packed;
    }
}

struct UnpackCase {
    Pixel16 packed;
    Color color;
};

TEST(ColorTest, UnpackWidensChannelsAndAlphaFlag)
{
    // The expected channels match field * 255 / 31 truncated: 19 gives 156 and 16 gives 131. The
    // flag becomes alpha 255 or 0.
    const UnpackCase cases[] = {
        {0xCE73, Color(156, 156, 156, 255)}, // pack then unpack does not give back 155
        {0x4210, Color(131, 131, 131, 0)},
        {0x8000, Color(0, 0, 0, 255)},
        {0x7C00, Color(255, 0, 0, 0)},
        {0x03E0, Color(0, 255, 0, 0)},
        {0x001F, Color(0, 0, 255, 0)},
        {0x0443, Color(8, 16, 24, 0)},
    };
    for (const UnpackCase& c : cases) {
        const Color got = unpack(c.packed);
        EXPECT_EQ(got, c.color) << std::hex << c.packed << std::dec << " gave " << int(got.red) << ","
                                << int(got.green) << "," << int(got.blue) << "," << int(got.alpha);
    }
}

TEST(ColorTest, MemoryOrderIsBlueGreenRedAlpha)
{
    static_assert(sizeof(Color) == 4);
    const Color color(10, 20, 30, 40);
    uint8_t bytes[4];
    std::memcpy(bytes, &color, sizeof bytes);
    EXPECT_EQ(bytes[0], 30);
    EXPECT_EQ(bytes[1], 20);
    EXPECT_EQ(bytes[2], 10);
    EXPECT_EQ(bytes[3], 40);
}

} // namespace
} // namespace swr
