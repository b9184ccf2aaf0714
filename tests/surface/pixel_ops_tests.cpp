/*
 * Runs a table of cases through the four pixel operations and compares the packed results. Each
 * operation is called as op(&destination, source, alpha) on a copy of the destination. In these
 * cases copy keeps the source's flag and the other three clear it. Blend treats alpha above 31 as
 * 31, add saturates each channel at 31, and modulate ignores alpha.
 */
#include <gtest/gtest.h>

#include "surface/pixel_ops.h"
#include "test_pixels.h"

namespace swr {
namespace {

using test::pixel;

// One call: the operation, its two pixels and alpha, and the packed pixel the destination must
// hold afterwards. name labels failures, since several rows share an operation.
struct OpCase {
    const char* name;
    PixelOp op;
    Pixel16 destination;
    Pixel16 source;
    uint8_t alpha;
    Pixel16 expected;
};

TEST(PixelOpsTest, ChannelArithmetic)
{
    const OpCase cases[] = {
        // Copy stores the source as it is, flag included, whatever alpha says.
        {"copy", pixelCopy, pixel(1, 2, 3), pixel(31, 0, 31, true), 0, pixel(31, 0, 31, true)},
        {"copy", pixelCopy, pixel(1, 2, 3, true), pixel(4, 5, 6), 31, pixel(4, 5, 6)},

        {"blend full", pixelBlend, pixel(5, 6, 7, true), pixel(20, 10, 3, true), 31, pixel(20, 10, 3)},
        {"blend none", pixelBlend, pixel(5, 6, 7, true), pixel(20, 10, 3, true), 0, pixel(5, 6, 7)},
        {"blend half", pixelBlend, pixel(0, 0, 0), pixel(31, 31, 31), 16, pixel(16, 16, 16)},
        // red (31*21)/31, green (31*10)/31, blue (10*21 + 20*10)/31 = 410/31
        {"blend mixed", pixelBlend, pixel(31, 0, 10), pixel(0, 31, 20), 10, pixel(21, 10, 13)},
        {"blend over 31", pixelBlend, pixel(5, 6, 7), pixel(20, 10, 3), 200, pixel(20, 10, 3)},

        {"add saturates", pixelAdd, pixel(20, 20, 20, true), pixel(31, 31, 31), 31, pixel(31, 31, 31)},
        {"add none", pixelAdd, pixel(20, 1, 9, true), pixel(31, 31, 31, true), 0, pixel(20, 1, 9)},
        // red 5 + 10*15/31, green 0 + 31*15/31, blue 30 + 4*15/31
        {"add mixed", pixelAdd, pixel(5, 0, 30), pixel(10, 31, 4), 15, pixel(9, 15, 31)},

        {"modulate", pixelModulate, pixel(31, 16, 0, true), pixel(16, 16, 31, true), 0, pixel(16, 8, 0)},
        {"modulate ignores alpha", pixelModulate, pixel(31, 31, 31), pixel(7, 8, 9), 3, pixel(7, 8, 9)},
    };
    for (const OpCase& c : cases) {
        // The case is const, so the operation writes into this local copy.
        Pixel16 destination = c.destination;
        c.op(&destination, c.source, c.alpha);
        EXPECT_EQ(destination, c.expected) << c.name << std::hex << ": got 0x" << destination << " want 0x"
                                           << c.expected;
    }
}

} // namespace
} // namespace swr
