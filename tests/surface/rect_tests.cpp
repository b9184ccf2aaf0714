/*
 * Checks two rectangle helpers. intersect reports whether two rectangles overlap and writes the
 * common part only when they do. contains tests a point against inclusive edges. Cases include
 * zero and negative sizes and rectangles whose far edge lies past INT32_MAX.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "surface/rect.h"

namespace swr {
namespace {

struct IntersectCase {
    Rect a;
    Rect b;
    bool overlaps;
    Rect expected;
};

TEST(RectTest, IntersectIsSymmetricAndLeavesOutAloneOnMiss)
{
    const Rect none(0, 0, 0, 0);
    // A rectangle covers x up to x + w - 1, so two rectangles that only share an edge do not
    // overlap. In the INT32_MAX row, b covers INT32_MAX - 10 to INT32_MAX - 3 and a starts at
    // INT32_MAX - 5, which leaves a width of 3.
    const IntersectCase cases[] = {
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), false, none}, // touching edges
        {Rect(0, 0, 10, 10), Rect(0, 10, 5, 5), false, none},
        {Rect(0, 0, 10, 10), Rect(9, 9, 5, 5), true, Rect(9, 9, 1, 1)},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), true, Rect(2, 3, 4, 5)}, // contained
        {Rect(-5, -5, 10, 10), Rect(0, 0, 320, 200), true, Rect(0, 0, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(3, -4, 2, 30), true, Rect(3, 0, 2, 10)},
        {Rect(0, 0, 10, 10), Rect(2, 2, 0, 5), false, none},  // w = 0
        {Rect(0, 0, 10, 10), Rect(2, 2, 5, 0), false, none},  // h = 0
        {Rect(0, 0, 10, 10), Rect(5, 5, -3, 4), false, none}, // negative size
        {Rect(0, 0, 10, 10), Rect(20, 20, 5, 5), false, none},
        // Right edges beyond the 32-bit range must not wrap into an overlap.
        {Rect(INT32_MAX - 5, 0, 100, 10), Rect(INT32_MAX - 10, 0, 8, 10), true, Rect(INT32_MAX - 5, 0, 3, 10)},
        {Rect(INT32_MAX - 5, 0, 100, 10), Rect(0, 0, 320, 200), false, none},
    };
    for (const IntersectCase& c : cases) {
        // Each case runs with the arguments in both orders. out starts as a sentinel, so a miss
        // that still writes to out fails the second check.
        for (bool swapped : {false, true}) {
            const Rect sentinel(111, 222, 333, 444);
            Rect out = sentinel;
            const bool got = swapped ? intersect(c.b, c.a, out) : intersect(c.a, c.b, out);
            SCOPED_TRACE(::testing::Message() << "a=(" << c.a.x << "," << c.a.y << "," << c.a.w << "," << c.a.h
                                              << ") b=(" << c.b.x << "," << c.b.y << "," << c.b.w << "," << c.b.h
                                              << ") swapped=" << swapped);
            EXPECT_EQ(got, c.overlaps);
            EXPECT_EQ(out, c.overlaps ? c.expected : sentinel);
        }
    }
}

TEST(RectTest, ContainsUsesInclusiveEdges)
{
    const Rect r(10, 20, 5, 3); // right 14, bottom 22
    EXPECT_EQ(r.right(), 14);
    EXPECT_EQ(r.bottom(), 22);
    const struct {
        Point p;
        bool inside;
    } cases[] = {
        {Point(10, 20), true}, {Point(14, 22), true},  {Point(15, 20), false}, {Point(10, 23), false},
        {Point(9, 21), false}, {Point(12, 19), false}, {Point(12, 21), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    // A zero-size rectangle contains no point, not even its own corner. In the next check x + w
    // lies past INT32_MAX, yet the rectangle still contains INT32_MAX.
    EXPECT_FALSE(Rect(0, 0, 0, 0).contains(Point(0, 0)));
    EXPECT_TRUE(Rect(INT32_MAX - 1, 0, 10, 1).contains(Point(INT32_MAX, 0)));
}

} // namespace
} // namespace swr
