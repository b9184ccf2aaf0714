/*
 * Draws lines, ellipses, convex polygons and quadrilaterals through a Painter onto a zeroed 64 x
 * 48 surface. The inked pixels are compared with expected sets, with other drawings, or with the
 * clip rectangle. clipLine, outcode and EdgeClipper are also tested on their own. Clipping tests
 * check that no pixel lands outside the painter's clip, even for coordinates spread over the whole
 * 32-bit range. The random tests use fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "surface/edge_clipper.h"
#include "surface/line_clip.h"
#include "surface/painter.h"
#include "surface/surface.h"

namespace swr {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// White with full alpha packs to a non-zero pixel, which is what inkedPixels needs in order to see
// it; a colour that packs to 0 would be invisible.
const Color INK(255, 255, 255, 255);
constexpr int32_t MIN32 = std::numeric_limits<int32_t>::min();
constexpr int32_t MAX32 = std::numeric_limits<int32_t>::max();

// Every pixel that is no longer 0.
PixelSet inkedPixels(const Surface& s)
{
    // Reads the packed value at every pixel. The set orders pixels by x then y, so equal sets
    // compare equal whatever order they were drawn in.
    PixelSet result;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (*s.pixelAddress(x, y) != 0) {
                result.insert({x, y});
            }
        }
    }
    return result;
}

std::string describe(const PixelSet& pixels)
{
    std::ostringstream text;
    for (const auto& [x, y] : pixels) {
        text << "(" << x << "," << y << ") ";
    }
    return text.str();
}

// A zeroed surface that shapes are drawn into with pixelCopy.
class ShapeTest : public ::testing::Test {
protected:
    ShapeTest() { canvas.create(64, 48); }

    void clear()
    {
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                *canvas.pixelAddress(x, y) = 0;
            }
        }
    }

    // The inked pixels outside rect.
    PixelSet inkOutside(const Rect& rect) const
    {
        PixelSet outside;
        // This is the main clipping check: an empty result means nothing escaped rect, whose edges
        // are inclusive as in Rect::contains.
        for (const auto& [x, y] : inkedPixels(canvas)) {
            if (!rect.contains(Point(x, y))) {
                outside.insert({x, y});
            }
        }
        return outside;
    }

    Surface canvas;
};

// ---- Lines --------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    Point from, to;
    PixelSet expected;
};

TEST_F(ShapeTest, LinesDrawTheirBresenhamPixelsInEitherDirection)
{
    // Each expected set is checked in both directions of the segment, so the same pixels must be
    // chosen either way. In the steep case dx is 1 and dy is 4, and the line moves to the next
    // column only after the middle row.
    const std::vector<LineCase> cases = {
        {"shallow", {0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"anti-diagonal", {0, 3}, {3, 0}, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {"steep, d of 0 keeps the column", {1, 0}, {2, 4}, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {"horizontal", {2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {"vertical", {7, 1}, {7, 3}, {{7, 1}, {7, 2}, {7, 3}}},
        {"single point", {9, 9}, {9, 9}, {{9, 9}}},
    };
    for (const LineCase& c : cases) {
        for (const bool reversed : {false, true}) {
            clear();
            Painter painter = canvas.makePainter();
            painter.drawLine(reversed ? c.to : c.from, reversed ? c.from : c.to, INK);
            EXPECT_EQ(inkedPixels(canvas), c.expected) << c.name << (reversed ? " (reversed)" : "") << ": "
                                                       << describe(inkedPixels(canvas));
        }
    }
}

TEST_F(ShapeTest, LinePixelsGoThroughThePixelOperationWithAlpha)
{
    Painter painter = canvas.makePainter();
    painter.pixelOp = pixelBlend;
    painter.alpha = 16;
    painter.drawLine(Point(0, 0), Point(3, 0), Color(255, 0, 0, 255));
    // With pixelBlend at alpha 16 over a zeroed surface, red 255 packs to 31 and blends to 31 * 16
    // / 31 = 16 in the red field at bit 10. Blend clears the flag, so the pixel is exactly 16 <<
    // 10.
    EXPECT_EQ(*canvas.pixelAddress(2, 0), 16 << 10);
}

struct ClipCase {
    const char* name;
    Point p0, p1;
    bool accepted;
    Point clipped0, clipped1; // when accepted
};

TEST(ClipLineTest, MovesEndsOntoTheRectangleOrRejects)
{
    const Rect rect(0, 0, 10, 10);
    // The rectangle covers 0 to 9 on each axis. In the case that needs both steps, the segment
    // from (-1, -10) to (9, 10) is still above the rectangle at x = 0 (y = -8). It is then moved
    // to y = 0, where x = -1 + 10 * 10 / 20 = 4. The segment from (-5, 3) to (3, -5) lies on x + y
    // = -2 and never reaches a point with both coordinates at least 0.
    const std::vector<ClipCase> cases = {
        {"inside is unchanged", {1, 2}, {8, 9}, true, {1, 2}, {8, 9}},
        {"both left", {-5, 0}, {-1, 9}, false, {}, {}},
        {"both below", {0, 10}, {9, 30}, false, {}, {}},
        {"from the left side", {-10, 5}, {5, 5}, true, {0, 5}, {5, 5}},
        {"through both sides", {-10, 2}, {20, 2}, true, {0, 2}, {9, 2}},
        {"from above", {4, -6}, {4, 3}, true, {4, 0}, {4, 3}},
        // Corner region, and the side step alone reaches the rectangle: the vertical step
        // taken with the old region code used to push the end past the side and reject.
        {"corner, side step suffices", {-2, -1}, {8, 9}, true, {0, 1}, {8, 9}},
        {"corner, both steps needed", {-1, -10}, {9, 10}, true, {4, 0}, {9, 9}},
        {"through the corner pixel", {-1, 1}, {1, -1}, true, {0, 0}, {0, 0}},
        {"passes outside the corner", {-5, 3}, {3, -5}, false, {}, {}},
        {"corner to corner", {-5, -5}, {15, 15}, true, {0, 0}, {9, 9}},
    };
    for (const ClipCase& c : cases) {
        Point p0 = c.p0;
        Point p1 = c.p1;
        const bool accepted = clipLine(rect, p0, p1);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        if (accepted && c.accepted) {
            EXPECT_EQ(std::make_pair(p0.x, p0.y), std::make_pair(c.clipped0.x, c.clipped0.y)) << c.name;
            EXPECT_EQ(std::make_pair(p1.x, p1.y), std::make_pair(c.clipped1.x, c.clipped1.y)) << c.name;
        }
    }
}

TEST(ClipLineTest, RegionCodes)
{
    const Rect rect(10, 20, 5, 5);
    // Edges are inclusive. (14, 24) is the far corner of the 5 x 5 rectangle at (10, 20) and has
    // code 0, while one step beyond it sets the right and below bits together.
    EXPECT_EQ(outcode(rect, Point(10, 20)), 0);
    EXPECT_EQ(outcode(rect, Point(14, 24)), 0);
    EXPECT_EQ(outcode(rect, Point(9, 19)), REGION_LEFT | REGION_ABOVE);
    EXPECT_EQ(outcode(rect, Point(15, 25)), REGION_RIGHT | REGION_BELOW);
    // The far edge of a rectangle that reaches past the 32-bit range does not wrap.
    EXPECT_EQ(outcode(Rect(MAX32 - 5, 0, 100, 1), Point(MAX32, 0)), 0);
}

TEST(ClipLineTest, NothingIsInsideAnEmptyRectangle)
{
    // A zero width or height rejects even a segment that crosses the whole plane. The third
    // rectangle sits at INT32_MIN, where x + w - 1 falls below the 32-bit range.
    for (const Rect& empty : {Rect(0, 0, 0, 10), Rect(0, 0, 10, 0), Rect(MIN32, MIN32, 0, 0)}) {
        Point p0(-100, -100);
        Point p1(100, 100);
        EXPECT_FALSE(clipLine(empty, p0, p1));
    }
}

TEST_F(ShapeTest, LineFromACornerRegionIsDrawnInsideClip)
{
    Painter painter = canvas.makePainter();
    painter.setClipRect(Rect(10, 10, 10, 10));
    painter.drawLine(Point(8, 9), Point(18, 19), INK);
    // The line follows y = x + 1. Inside x 10..19 and y 10..19 it runs from (10, 11) to (18, 19),
    // which is 9 pixels, the first on the clip's left edge.
    EXPECT_EQ(inkedPixels(canvas).size(), 9u);
    EXPECT_EQ(*canvas.pixelAddress(10, 11), INK.pack());
    EXPECT_EQ(*canvas.pixelAddress(18, 19), INK.pack());
    EXPECT_TRUE(inkOutside(painter.clip()).empty());
}

// Random segments, many with ends far outside the 32-bit-safe range of naive arithmetic:
// nothing lands outside clip, and a segment whose middle lies well inside clip draws.
TEST_F(ShapeTest, RandomLinesStayInsideClipAndAreNotLost)
{
    const Rect clip(9, 7, 41, 30);
    std::mt19937 random(1234);
    std::uniform_int_distribution<int32_t> anywhere(MIN32, MAX32);
    std::uniform_int_distribution<int32_t> near(-80, 140);
    std::uniform_int_distribution<int> choice(0, 3);
    // One coordinate in four comes from the whole int32_t range; the rest come from a band a
    // little wider than the surface.
    const auto coordinate = [&] { return choice(random) == 0 ? anywhere(random) : near(random); };
    for (int i = 0; i < 3000; ++i) {
        clear();
        Painter painter = canvas.makePainter();
        painter.setClipRect(clip);
        const Point p0(coordinate(), coordinate());
        // Half of the segments are mirrored about a point well inside clip.
        Point p1(coordinate(), coordinate());
        // middleX and middleY step through positions at least 3 pixels inside each clip edge. With
        // p1 = 2 * middle - p0, the middle is the segment's midpoint. The arithmetic is 64-bit
        // because doubling can leave the 32-bit range; segments where it does keep their random
        // p1.
        const int64_t middleX = clip.x + 3 + i % (clip.w - 6);
        const int64_t middleY = clip.y + 3 + i % (clip.h - 6);
        const int64_t mirroredX = 2 * middleX - p0.x;
        const int64_t mirroredY = 2 * middleY - p0.y;
        const bool throughMiddle = i % 2 == 0 && mirroredX >= MIN32 && mirroredX <= MAX32 && mirroredY >= MIN32 &&
                                   mirroredY <= MAX32;
        if (throughMiddle) {
            p1 = Point(static_cast<int32_t>(mirroredX), static_cast<int32_t>(mirroredY));
        }
        painter.drawLine(p0, p1, INK);
        std::ostringstream segment;
        segment << "(" << p0.x << "," << p0.y << ")-(" << p1.x << "," << p1.y << ")";
        // ASSERT stops at the first bad segment and prints its ends, rather than reporting up to
        // 3000 failures.
        ASSERT_TRUE(inkOutside(clip).empty()) << segment.str();
        if (throughMiddle) {
            // A segment through the middle must ink at least one pixel, which catches a clipper
            // that rejects a visible segment.
            ASSERT_FALSE(inkedPixels(canvas).empty()) << segment.str();
        }
    }
}

// ---- Ellipses -----------------------------------------------------------------------------

TEST_F(ShapeTest, FilledEllipseIsADiscOneColumnWiderThanAnEvenRectangle)
{
    // Widths 10 and 11 both give a disc spanning columns and rows 0 to 10, so the even 10 x 10
    // rectangle gets 11 pixels across. Symmetry is checked about 5 through 10 - x and 10 - y.
    for (const int width : {10, 11}) {
        clear();
        Painter painter = canvas.makePainter();
        painter.fillEllipse(Rect(0, 0, width, width), INK);
        const PixelSet disc = inkedPixels(canvas);
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (const auto& [x, y] : disc) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            EXPECT_TRUE(disc.count({10 - x, y}) && disc.count({x, 10 - y})) << "not symmetric at " << x << "," << y;
        }
        EXPECT_EQ(minX, 0) << width;
        EXPECT_EQ(maxX, 10) << width;
        EXPECT_EQ(minY, 0) << width;
        EXPECT_EQ(maxY, 10) << width;
        for (int x = 0; x <= 10; ++x) {
            EXPECT_TRUE(disc.count({x, 5})) << "middle row has a hole at " << x;
        }
        EXPECT_FALSE(disc.count({0, 0}));
        EXPECT_FALSE(disc.count({10, 10}));
    }
}

TEST_F(ShapeTest, EllipseOutlineBoundsTheDisc)
{
    Painter painter = canvas.makePainter();
    // The same rectangle is drawn filled, then outlined. Its height 16 is even, so, as in the disc
    // test, its rows run from 3 to 19, the range scanned below.
    painter.fillEllipse(Rect(2, 3, 30, 16), INK);
    const PixelSet disc = inkedPixels(canvas);
    clear();
    painter.drawEllipse(Rect(2, 3, 30, 16), INK);
    const PixelSet outline = inkedPixels(canvas);
    for (const auto& pixel : outline) {
        EXPECT_TRUE(disc.count(pixel)) << "outline pixel outside the disc " << pixel.first << "," << pixel.second;
    }
    // The ends of every row of the disc are outline pixels.
    for (int y = 3; y <= 19; ++y) {
        int left = 99, right = -1;
        for (const auto& [x, row] : disc) {
            if (row == y) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_LE(left, right) << "row " << y << " of the disc is empty";
        EXPECT_TRUE(outline.count({left, y})) << y;
        EXPECT_TRUE(outline.count({right, y})) << y;
    }
}

TEST_F(ShapeTest, DegenerateEllipses)
{
    Painter painter = canvas.makePainter();
    for (const Rect& empty : {Rect(5, 5, 0, 8), Rect(5, 5, 8, 0), Rect(5, 5, -4, 8)}) {
        painter.fillEllipse(empty, INK);
        painter.drawEllipse(empty, INK);
    }
    EXPECT_TRUE(inkedPixels(canvas).empty());

    // A 1 x 1 rectangle has both radii 0; it draws its one pixel and returns.
    for (const bool filled : {true, false}) {
        clear();
        painter.ellipse(Rect(7, 4, 1, 1), INK, filled);
        EXPECT_EQ(inkedPixels(canvas), (PixelSet{{7, 4}})) << filled;
    }
}

TEST_F(ShapeTest, EllipsesAreClippedPixelByPixel)
{
    Painter painter = canvas.makePainter();
    painter.fillEllipse(Rect(-10, -6, 40, 30), INK);
    const PixelSet whole = inkedPixels(canvas);
    clear();
    const Rect clip(3, 2, 12, 9);
    painter.setClipRect(clip);
    // The clipped fill must equal the unclipped fill restricted to clip, so clipping only removes
    // pixels and never shifts the curve.
    painter.fillEllipse(Rect(-10, -6, 40, 30), INK);
    PixelSet expected;
    for (const auto& pixel : whole) {
        if (clip.contains(Point(pixel.first, pixel.second))) {
            expected.insert(pixel);
        }
    }
    EXPECT_EQ(inkedPixels(canvas), expected);

    // Centred beyond the 32-bit range: nothing visible, nothing out of range.
    clear();
    painter.setClipRect(painter.fullRect());
    painter.drawEllipse(Rect(MAX32 - 100, MAX32 - 100, 1000, 1000), INK);
    painter.fillEllipse(Rect(MIN32, 0, 1000, 10), INK);
    EXPECT_TRUE(inkedPixels(canvas).empty());
}

// Circles far larger than the surface, seen through it near one of their extreme points:
// radii where the decision values overflow 32 and 64 bits respectively.
TEST_F(ShapeTest, HugeCirclesStayOnTheirCurve)
{
    // Radius 1 << 21 keeps the size 2 * radius = 1 << 22 and the corners within int32_t, so the
    // casts below do not truncate. At the side the centre lies radius pixels left of (32, 20); at
    // the top it lies radius pixels further down in y.
    for (const int64_t radius : {int64_t{50000}, int64_t{1} << 21}) {
        for (const bool atTheSide : {true, false}) {
            clear();
            Painter painter = canvas.makePainter();
            // The rightmost point, or the topmost, lands at (32, 20).
            const int64_t centerX = atTheSide ? 32 - radius : 32;
            const int64_t centerY = atTheSide ? 20 : 20 + radius;
            const Rect rect(static_cast<int32_t>(centerX - radius), static_cast<int32_t>(centerY - radius),
                            static_cast<int32_t>(2 * radius), static_cast<int32_t>(2 * radius));
            painter.drawEllipse(rect, INK);
            const PixelSet arc = inkedPixels(canvas);
            EXPECT_TRUE(arc.count({32, 20})) << radius << (atTheSide ? " side" : " top");
            // Near an extreme point of so large a circle the arc crosses the surface almost
            // straight, so an arc that stops after a few pixels fails here.
            EXPECT_GT(arc.size(), 20u);
            for (const auto& [x, y] : arc) {
                const double distance = std::hypot(static_cast<double>(x - centerX), static_cast<double>(y - centerY));
                ASSERT_NEAR(distance, static_cast<double>(radius), 1.0) << radius << " at " << x << "," << y;
            }
        }
    }
}

// ---- Polygons and quadrilaterals ----------------------------------------------------------

PixelSet block(int left, int top, int right, int bottom)
{
    PixelSet pixels;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            pixels.insert({x, y});
        }
    }
    return pixels;
}

TEST_F(ShapeTest, ConvexPolygonFill)
{
    PixelSet triangle;
    // Row y + 1 of the triangle with vertices (1, 1), (7, 7) and (1, 7) holds x from 1 to y + 1,
    // both ends included.
    for (int y = 0; y <= 6; ++y) {
        for (int x = 0; x <= y; ++x) {
            triangle.insert({x + 1, y + 1});
        }
    }
    struct PolygonCase {
        const char* name;
        std::vector<Point> points;
        PixelSet expected;
    };
    // The same square started from a different vertex gives the same fill. A single point, and a
    // two-point horizontal segment, fill just the pixels they cover.
    const std::vector<PolygonCase> cases = {
        {"clockwise square", {{2, 2}, {5, 2}, {5, 5}, {2, 5}}, block(2, 2, 5, 5)},
        {"clockwise square from another vertex", {{5, 5}, {2, 5}, {2, 2}, {5, 2}}, block(2, 2, 5, 5)},
        {"counter-clockwise square: flat top not recognised", {{2, 2}, {2, 5}, {5, 5}, {5, 2}}, {{2, 2}}},
        {"triangle with a vertical left edge", {{1, 1}, {7, 7}, {1, 7}}, triangle},
        {"one point", {{4, 3}}, {{4, 3}}},
        {"level segment", {{3, 3}, {6, 3}}, {{3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    };
    for (const PolygonCase& c : cases) {
        clear();
        Painter painter = canvas.makePainter();
        painter.fillConvexPolygon(c.points.data(), static_cast<int32_t>(c.points.size()), INK);
        EXPECT_EQ(inkedPixels(canvas), c.expected) << c.name << ": " << describe(inkedPixels(canvas));
    }

    Painter painter = canvas.makePainter();
    clear();
    const Point point(1, 1);
    painter.fillConvexPolygon(&point, 0, INK);
    painter.fillConvexPolygon(nullptr, 3, INK);
    EXPECT_TRUE(inkedPixels(canvas).empty());
}

TEST_F(ShapeTest, QuadInsideClipFillsLikeThePolygon)
{
    const Point quad[4] = {{3, 1}, {22, 6}, {17, 20}, {1, 12}};
    Painter painter = canvas.makePainter();
    painter.fillConvexPolygon(quad, 4, INK);
    const PixelSet polygon = inkedPixels(canvas);
    clear();
    painter.fillQuad(quad, INK);
    EXPECT_EQ(inkedPixels(canvas), polygon);
    EXPECT_GT(polygon.size(), 150u);
}

TEST_F(ShapeTest, QuadClipping)
{
    Painter painter = canvas.makePainter();
    const Rect clip(10, 8, 20, 15);
    painter.setClipRect(clip);

    const Point covering[4] = {{-100, -90}, {300, -100}, {250, 200}, {-120, 150}};
    painter.fillQuad(covering, INK);
    // A quad far larger than the clip fills exactly the clip, x 10 to 29 and y 8 to 22, since the
    // clip's right and bottom edges are inclusive.
    EXPECT_EQ(inkedPixels(canvas), block(10, 8, 29, 22));

    // Wholly beyond one edge, and straddling a corner outside clip.
    clear();
    // above ends at y = 7, one row above the clip's top. right starts at x = 30, one column past
    // its right edge. corner stays within y 0..6, above the top edge.
    const Point above[4] = {{0, 0}, {60, 0}, {60, 7}, {0, 7}};
    const Point right[4] = {{30, 0}, {50, 0}, {50, 40}, {30, 40}};
    const Point corner[4] = {{0, 0}, {12, 0}, {0, 6}, {0, 3}};
    painter.fillQuad(above, INK);
    painter.fillQuad(right, INK);
    painter.fillQuad(corner, INK);
    EXPECT_TRUE(inkedPixels(canvas).empty());

    // A triangle-shaped quad cut by the left edge keeps the part inside.
    clear();
    // The repeated vertex (0, 10) makes this quad a triangle. Its long side from (0, 10) to (25,
    // 20) is at y = 14.8 when x = 12, so (12, 19) lies outside. (10, 10) is where the clip's left
    // edge meets the top side.
    const Point wedge[4] = {{0, 10}, {25, 10}, {25, 20}, {0, 10}};
    painter.fillQuad(wedge, INK);
    const PixelSet cut = inkedPixels(canvas);
    EXPECT_TRUE(cut.count({10, 10}));
    EXPECT_TRUE(cut.count({25, 20}));
    EXPECT_FALSE(cut.count({12, 19}));
    EXPECT_TRUE(inkOutside(clip).empty());
}

// Random quadrilaterals, concave and self-intersecting ones and huge coordinates included:
// the clip never lets a pixel out. A self-intersecting quad clips into more than 8 vertices.
TEST_F(ShapeTest, RandomQuadsStayInsideClip)
{
    const Rect clip(7, 5, 37, 29);
    std::mt19937 random(99);
    std::uniform_int_distribution<int32_t> anywhere(MIN32, MAX32);
    std::uniform_int_distribution<int32_t> near(-40, 100);
    std::uniform_int_distribution<int> choice(0, 4);
    size_t drawn = 0;
    for (int i = 0; i < 3000; ++i) {
        clear();
        Painter painter = canvas.makePainter();
        painter.setClipRect(clip);
        Point quad[4];
        for (Point& p : quad) {
            // Each vertex has a one-in-five chance of taking both coordinates from the whole
            // int32_t range.
            p = choice(random) == 0 ? Point(anywhere(random), anywhere(random)) : Point(near(random), near(random));
        }
        painter.fillQuad(quad, INK);
        drawn += inkedPixels(canvas).empty() ? 0 : 1;
        ASSERT_TRUE(inkOutside(clip).empty()) << "quad " << i;
    }
    // At least a third of the 3000 quads must show ink, so a clipper that drops hard cases cannot
    // pass by drawing nothing.
    EXPECT_GT(drawn, 1000u);
}

TEST(EdgeClipperTest, CutsAPolygonAtOneEdgeKeepingItsOrder)
{
    const Point square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EdgeClipper clipper;
    // The clipper keeps the part of the square with x at least 5. Feeding the first vertex again
    // at the end closes the polygon.
    clipper.setEdge(EDGE_LEFT, 5);
    clipper.startPass();
    std::vector<Point> output(8);
    int count = 0;
    for (int i = 0; i <= 4; ++i) {
        // clipStep writes the points for the edge ending at this vertex and returns how many. It
        // returns 0 for (0, 0), which has no previous vertex. It returns 2 for (10, 0): the
        // crossing (5, 0), then the vertex. It then returns 1 and 1, and 0 when both ends are
        // outside.
        count += clipper.clipStep(square[i % 4], output.data() + count);
    }
    ASSERT_EQ(count, 4);
    const std::vector<std::pair<int, int>> expected = {{5, 0}, {10, 0}, {10, 10}, {5, 10}};
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(std::make_pair(output[i].x, output[i].y), expected[i]) << i;
    }

    // A new pass forgets the last vertex of the previous one.
    clipper.setEdge(EDGE_BOTTOM, 4);
    clipper.startPass();
    EXPECT_EQ(clipper.clipStep(Point(0, 0), output.data()), 0);
    EXPECT_EQ(clipper.clipStep(Point(0, 8), output.data()), 2); // inside start, then the crossing
    EXPECT_EQ(std::make_pair(output[1].x, output[1].y), std::make_pair(0, 4));
}

} // namespace
} // namespace swr
