// Scan conversion: chain starts, the half-open rows and spans, the interpolation parameters
// (height and width plus one), and confinement of rows and spans to the buffers.
#include <cmath>
#include <cstring>
#include <limits>

#include "raster/polygon_fill.h"
#include "raster/polygon_walk.h"
#include "raster/span_reciprocals.h"
#include "raster/span_shading.h"
#include "raster_test_support.h"

namespace swr::test {
namespace {

// Surfaces and a fill target for calling the filler directly, vertices already projected:
// x, y in pixels, z/w^2, 1/w, varyings/w.
class FillFixture {
public:
    FillFixture(int width, int height, int32_t vertexSize, const PixelShader& shader)
    {
        color.create(width, height);
        depth.create(width, height);
        depth.makePainter().fillRaw(0xFFFF);
        target.colorSurface = &color;
        target.depthSurface = &depth;
        target.pixelShader = &shader;
        target.vertexSize = vertexSize;
        rows = RowRange{0, height};
    }

    int countWritten() const
    {
        int count = 0;
        for (int y = 0; y < color.height(); ++y) {
            for (int x = 0; x < color.width(); ++x) {
                count += *color.pixelAddress(x, y) != 0 ? 1 : 0;
            }
        }
        return count;
    }

    Surface color;
    Surface depth;
    RenderState target;
    RowRange rows;
};

TEST(LerpVertex, InterpolatesEveryFloatWithOneMinusTRoundedOnce)
{
    const float a[3] = {1.0f, -2.0f, 1e30f};
    const float b[3] = {3.0f, 2.0f, -1e30f};
    float out[3];
    lerpVertex(a, b, out, 0.0f, 3);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 1e30f);
    lerpVertex(a, b, out, 0.25f, 3);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[1], -1.0f);
    // 1 - 0.1f rounds to 0.9f exactly once.
    lerpVertex(a, b, out, 0.1f, 1);
    EXPECT_EQ(out[0], (1.0f - 0.1f) * 1.0f + 0.1f * 3.0f);
}

TEST(DrawSpan, HalfOpenWithStepsOverWidthPlusOne)
{
    RecordingPixelShader shader;
    FillFixture fill(16, 4, 6, shader);
    // x = 2 to 6: pixels 2..5, the varyings step by a fifth of the difference.
    const float left[6] = {2.0f, 1.0f, 0.5f, 1.0f, 0.0f, 100.0f};
    const float right[6] = {6.0f, 1.0f, 0.5f, 1.0f, 10.0f, 100.0f};
    drawSpan(fill.target, 1, left, right);
    ASSERT_EQ(shader.calls.size(), 4u);
    const float expected[4] = {0.0f, 2.0f, 4.0f, 6.0f}; // never 10, the right end's value
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(shader.calls[i][0], expected[i]) << i;
        EXPECT_FLOAT_EQ(shader.calls[i][1], 100.0f) << i;
        EXPECT_EQ(shader.calls[i][2], 0.0f) << "unused inputs are zero";
        EXPECT_EQ(shader.calls[i][11], 0.0f);
    }
    EXPECT_EQ(*fill.color.pixelAddress(1, 1), 0);
    EXPECT_EQ(*fill.color.pixelAddress(2, 1), 0x7FFF);
    EXPECT_EQ(*fill.color.pixelAddress(5, 1), 0x7FFF);
    EXPECT_EQ(*fill.color.pixelAddress(6, 1), 0);
    EXPECT_EQ(*fill.depth.pixelAddress(2, 1), 32767);
}

TEST(DrawSpan, OnePixelSpanTakesTheLeftEndsValues)
{
    RecordingPixelShader shader;
    FillFixture fill(16, 4, 6, shader);
    // x rounds to 3 and 4: one pixel. 1/w = 0.5, so the varyings come back multiplied by 2.
    const float left[6] = {3.4f, 2.0f, 0.125f, 0.5f, 3.0f, -1.5f};
    const float right[6] = {3.5f, 2.0f, 0.5f, 0.25f, 99.0f, 99.0f};
    drawSpan(fill.target, 2, left, right);
    ASSERT_EQ(shader.calls.size(), 1u);
    EXPECT_EQ(shader.calls[0][0], 6.0f);
    EXPECT_EQ(shader.calls[0][1], -3.0f);
    EXPECT_EQ(*fill.color.pixelAddress(3, 2), 0x7FFF);
    EXPECT_EQ(*fill.depth.pixelAddress(3, 2), static_cast<uint16_t>(65535.0f * 0.25f)); // z = 0.125 * 2
    EXPECT_EQ(fill.countWritten(), 1);
}

TEST(DrawSpan, EmptyWhenRightIsNotRightOfLeft)
{
    RecordingPixelShader shader;
    FillFixture fill(16, 4, 4, shader);
    const float a[4] = {5.0f, 0.0f, 0.5f, 1.0f};
    const float b[4] = {5.4f, 0.0f, 0.5f, 1.0f};
    const float c[4] = {9.0f, 0.0f, 0.5f, 1.0f};
    drawSpan(fill.target, 0, a, b); // both round to 5
    drawSpan(fill.target, 0, c, a); // swapped ends: no swap takes place
    EXPECT_TRUE(shader.calls.empty());
}

TEST(DrawSpan, DepthFailSkipsTheShaderButStillSteps)
{
    RecordingPixelShader shader;
    FillFixture fill(16, 4, 5, shader);
    *fill.depth.pixelAddress(1, 0) = 100; // nearer than the span
    const float left[5] = {0.0f, 0.0f, 0.5f, 1.0f, 0.0f};
    const float right[5] = {3.0f, 0.0f, 0.5f, 1.0f, 4.0f};
    drawSpan(fill.target, 0, left, right);
    ASSERT_EQ(shader.calls.size(), 2u);
    EXPECT_EQ(shader.calls[0][0], 0.0f);
    EXPECT_EQ(shader.calls[1][0], 2.0f);
    EXPECT_EQ(*fill.depth.pixelAddress(1, 0), 100);
    EXPECT_EQ(*fill.color.pixelAddress(1, 0), 0);
}

TEST(DrawSpan, ConfinedToTheSurface)
{
    RecordingPixelShader shader;
    FillFixture fill(8, 2, 5, shader);
    const float left[5] = {-5.0f, 0.0f, 0.5f, 1.0f, 0.0f};
    const float right[5] = {51.0f, 0.0f, 0.5f, 1.0f, 56.0f};
    drawSpan(fill.target, 1, left, right);
    ASSERT_EQ(shader.calls.size(), 8u);
    // -5 snaps to column -4; entering at column 0 takes the four skipped steps of one unit.
    EXPECT_FLOAT_EQ(shader.calls[0][0], 4.0f);
    EXPECT_FLOAT_EQ(shader.calls[7][0], 11.0f);
    EXPECT_EQ(fill.countWritten(), 8);
    // Wholly left or wholly right of the surface: nothing.
    const float farLeft[5] = {-50.0f, 0.0f, 0.5f, 1.0f, 0.0f};
    const float farRight[5] = {9.0f, 0.0f, 0.5f, 1.0f, 0.0f};
    drawSpan(fill.target, 0, farLeft, left);
    drawSpan(fill.target, 0, farRight, right);
    EXPECT_EQ(shader.calls.size(), 8u);
}

// Projected vertex of 4 floats at pixel position (x, y), depth 0.5, w = 1.
std::vector<float> polygon(std::initializer_list<std::pair<float, float>> points)
{
    std::vector<float> v;
    for (const auto& [x, y] : points) {
        v.insert(v.end(), {x, y, 0.5f, 1.0f});
    }
    return v;
}

TEST(FillPolygon, CounterClockwiseDrawsNothing)
{
    ConstantPixelShader shader(Color(255, 255, 255, 255));
    FillFixture cw(16, 16, 4, shader);
    FillFixture ccw(16, 16, 4, shader);
    const std::vector<float> clockwise = polygon({{2, 2}, {12, 4}, {5, 13}});
    const std::vector<float> counter = polygon({{2, 2}, {5, 13}, {12, 4}});
    fillPolygon(cw.target, cw.rows, clockwise.data(), 3);
    fillPolygon(ccw.target, ccw.rows, counter.data(), 3);
    EXPECT_GT(cw.countWritten(), 20);
    EXPECT_EQ(ccw.countWritten(), 0);
}

TEST(FillPolygon, OneRowHighAfterRoundingDrawsNothing)
{
    ConstantPixelShader shader(Color(255, 255, 255, 255));
    FillFixture fill(16, 16, 4, shader);
    const std::vector<float> flat = polygon({{1.0f, 4.6f}, {14.0f, 5.2f}, {8.0f, 5.49f}});
    fillPolygon(fill.target, fill.rows, flat.data(), 3);
    EXPECT_EQ(fill.countWritten(), 0);
}

TEST(FillPolygon, RowsAndSpansConfinedToTheBuffers)
{
    // Not clipped: reaches far beyond every side of an 8 x 6 surface.
    ConstantPixelShader shader(Color(255, 255, 255, 255));
    FillFixture fill(8, 6, 4, shader);
    const std::vector<float> big = polygon({{-30.0f, -40.0f}, {60.0f, -20.0f}, {50.0f, 70.0f}, {-40.0f, 50.0f}});
    fillPolygon(fill.target, fill.rows, big.data(), 4);
    EXPECT_EQ(fill.countWritten(), 48);
}

TEST(FillPolygon, RowBandLimitsTheRows)
{
    ConstantPixelShader shader(Color(255, 255, 255, 255));
    FillFixture fill(8, 8, 4, shader);
    fill.rows.begin = 2;
    fill.rows.end = 5;
    const std::vector<float> square = polygon({{0.0f, 0.0f}, {8.0f, 0.0f}, {8.0f, 8.0f}, {0.0f, 8.0f}});
    fillPolygon(fill.target, fill.rows, square.data(), 4);
    EXPECT_EQ(fill.countWritten(), 24);
    EXPECT_EQ(*fill.color.pixelAddress(0, 1), 0);
    EXPECT_NE(*fill.color.pixelAddress(0, 2), 0);
    EXPECT_NE(*fill.color.pixelAddress(7, 4), 0);
    EXPECT_EQ(*fill.color.pixelAddress(7, 5), 0);
}

TEST(FillPolygon, NonFiniteOrHugeCoordinatesStayInside)
{
    ConstantPixelShader shader(Color(255, 255, 255, 255));
    FillFixture fill(8, 6, 4, shader);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> cases = {
        polygon({{0.0f, 0.0f}, {inf, 0.0f}, {0.0f, 5.0f}}),
        polygon({{nan, 0.0f}, {4.0f, 0.0f}, {0.0f, 5.0f}}),
        polygon({{-1e30f, -1e30f}, {1e30f, -1e30f}, {1e30f, 1e30f}}),
        polygon({{-3e9f, 1.0f}, {3e9f, 2.0f}, {0.0f, 5.0f}}),
        polygon({{1.0f, -3e9f}, {7.0f, 2.0f}, {0.0f, 3e9f}}),
    };
    for (const std::vector<float>& p : cases) {
        fillPolygon(fill.target, fill.rows, p.data(), 3);
    }
    // A span far wider than any int from finite huge x, and NaN depth or varyings inside.
    std::vector<float> wide = {-1e12f, 1.0f, nan, nan, 1e12f, 1.0f, 0.5f, 0.0f, 0.0f, 4.0f, inf, 1.0f};
    fillPolygon(fill.target, fill.rows, wide.data(), 3);
    SUCCEED();
}

// The walk and the spans take their divisions from a table and from one reciprocal per edge:
// every result must be the float division's, bit for bit.
float dividedAtRunTime(float numerator, float denominator)
{
    volatile float divisor = denominator;
    return numerator / divisor;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

TEST(SpanReciprocals, TableAndBeyondGiveTheDivision)
{
    for (int64_t n = 1; n <= TABLED_RECIPROCALS + 100; ++n) {
        ASSERT_TRUE(sameBits(reciprocalOf(n), dividedAtRunTime(1.0f, static_cast<float>(n)))) << n;
    }
}

TEST(SpanReciprocals, EdgeFractionGivesTheDivision)
{
    const auto check = [](int32_t rows, int32_t height) {
        const float expected = dividedAtRunTime(static_cast<float>(rows), static_cast<float>(height));
        ASSERT_TRUE(sameBits(edgeFraction(rows, height, 1.0 / static_cast<double>(height)), expected))
            << rows << " / " << height;
    };
    // Every row of every edge up to 2048 rows (and a row either side).
    for (int32_t height = 1; height <= 2048; ++height) {
        for (int32_t rows = -1; rows <= height; ++rows) {
            check(rows, height);
        }
    }
    // Near the limit of the double product, both sides, and past it; a zero height.
    const int32_t limit = EXACT_ROW_LIMIT;
    for (const int32_t height : {limit - 3, limit - 1, limit, limit + 1, 3 * limit}) {
        for (const int32_t rows : {0, 1, 7, limit / 3, limit - 2, height - 1, -(limit - 1), -limit}) {
            check(rows, height);
        }
    }
    for (const int32_t rows : {-5, 0, 5}) {
        check(rows, 0);
    }
}

// Chain tests through the whole device: vertices at exact pixel positions on a 32 x 32 target.
TEST(FillChains, HorizontalTopEdgeRowRunsFromItsLeftEndToItsRightEnd)
{
    // The same triangle, clockwise, starting at each of its corners.
    const std::pair<float, float> corners[3] = {{2.0f, 2.0f}, {10.0f, 2.0f}, {6.0f, 10.0f}};
    for (int start = 0; start < 3; ++start) {
        TestDevice device(32, 32);
        std::vector<ClipVertex> v;
        for (int i = 0; i < 3; ++i) {
            const auto& [x, y] = corners[(start + i) % 3];
            v.push_back(device.at(x, y));
        }
        device.draw(v, {0, 1, 2});
        EXPECT_EQ(device.rowExtent(1), std::make_pair(0, 0)) << start;
        EXPECT_EQ(device.rowExtent(2), std::make_pair(2, 10)) << start;
        EXPECT_EQ(device.rowExtent(9), std::make_pair(5, 7)) << start;
        EXPECT_EQ(device.rowExtent(10), std::make_pair(0, 0)) << start << ": the bottom vertex's row is not drawn";
    }
}

TEST(FillChains, EdgeParameterDividesByHeightPlusOne)
{
    // Left edge from (0, 0) down to (20, 8), right edge vertical at x = 20: row y starts at
    // 20 * y / 9 rounded, not 20 * y / 8.
    TestDevice device(32, 32);
    device.drawTriangle(device.at(0, 0), device.at(20, 0), device.at(20, 8));
    const int firstColumn[8] = {0, 2, 4, 7, 9, 11, 13, 16};
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(device.rowExtent(y), std::make_pair(firstColumn[y], 20)) << "row " << y;
    }
    EXPECT_EQ(device.rowExtent(8), std::make_pair(0, 0));
}

TEST(FillChains, FlatBottomAndFlatTopQuadrilateral)
{
    // Top vertex choice: smallest row, then smallest column. A quad with flat top and bottom
    // covers rows top..bottom-1 and columns left..right-1 exactly.
    TestDevice device(32, 32);
    device.draw({device.at(25, 3), device.at(25, 9), device.at(4, 9), device.at(4, 3)}, {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(device.countNot(0), 21 * 6);
    EXPECT_EQ(device.rowExtent(3), std::make_pair(4, 25));
    EXPECT_EQ(device.rowExtent(8), std::make_pair(4, 25));
}

} // namespace
} // namespace swr::test
