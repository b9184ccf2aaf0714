/*
 * Checks Painter against hand-worked pixel grids. Each test builds small Surfaces, draws with one
 * Painter call and reads every pixel back in row-major order through pixelsOf. The painter's clip,
 * pixelOp, alpha and colour key decide what lands: fillRaw ignores the clip, pixelOp and alpha,
 * and fill ignores the clip. fillRect, plot, hspan, blit and blitRect are clipped, and the blits
 * skip source pixels equal to the key. The blits are also checked against referenceBlit, a
 * pixel-by-pixel definition of a mirrored, clipped copy.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "surface/dib_surface.h"
#include "surface/painter.h"
#include "surface/surface.h"
#include "surface/text_face.h"
#include "test_pixels.h"

namespace swr {
namespace {

using test::pixel;

// This is the value the default colour key packs to, as NewPainterDefaults checks, and the value
// fill writes for Color(255, 0, 255, 255).
constexpr Pixel16 KEY = 0xFC1F;

// The result has the index y * width + x. Pixels are read one by one through pixelAddress, so row
// padding is never included.
std::vector<Pixel16> pixelsOf(const Surface& s)
{
    std::vector<Pixel16> result;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            result.push_back(*s.pixelAddress(x, y));
        }
    }
    return result;
}

// Sets every pixel to value directly, without a Painter, so that no clip or pixelOp is involved.
void fillWith(Surface& s, Pixel16 value)
{
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            *s.pixelAddress(x, y) = value;
        }
    }
}

// Pixels that differ from their neighbours (all of them on small surfaces), none equal to
// the key.
void fillWithPattern(Surface& s)
{
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            // The alpha flag is set, the column sits in the low byte and the row starts at bit 8;
            // for example, (2, 1) gives 0x8102. Values are distinct only while x < 256, so on the
            // 320-wide sources the wider columns overlap the row bits.
            const Pixel16 value = static_cast<Pixel16>(0x8000 | (y << 8 | x));
            *s.pixelAddress(x, y) = value == KEY ? Pixel16{0x1111} : value;
        }
    }
}

// A new painter covers the whole surface, with full alpha (31), plain copying and no font when no
// default font is set.
TEST(PainterTest, NewPainterDefaults)
{
    Surface s;
    s.create(320, 200);
    const Painter painter = s.makePainter();
    EXPECT_EQ(painter.surface, &s);
    EXPECT_EQ(painter.clip(), Rect(0, 0, 320, 200));
    EXPECT_EQ(painter.fullRect(), Rect(0, 0, 320, 200));
    EXPECT_EQ(painter.alpha, 31);
    EXPECT_EQ(painter.pixelOp, &pixelCopy);
    EXPECT_EQ(painter.colorKey.pack(), KEY);
    EXPECT_EQ(painter.color, Color(0, 0, 0, 255));
    EXPECT_FALSE(painter.textUsesPixelOp);
    EXPECT_EQ(painter.font, nullptr);
}

// The default font is global state taken when makePainter runs. It is reset to nullptr so that
// later tests see no font, and the last check shows that the reset reaches new painters.
TEST(PainterTest, NewPainterTakesTheDefaultFont)
{
    struct NoText : TextFace {
        void measure(const char*, int32_t&, int32_t&) const override {}
        void render(const char*, uint8_t*, const Rect&) const override {}
    };
    const NoText face;
    setDefaultFont(&face);
    Surface s;
    EXPECT_EQ(s.makePainter().font, &face);
    setDefaultFont(nullptr);
    EXPECT_EQ(s.makePainter().font, nullptr);
}

// Rect(-10, 190, 50, 50) covers x -10..39 and y 190..239; the part on the 320x200 surface is x
// 0..39 and y 190..199, which is Rect(0, 190, 40, 10). Any empty result becomes Rect(0, 0, 0, 0),
// whether it comes from zero width or from a rectangle that only touches the right edge.
TEST(PainterTest, SetClipRectKeepsThePartInsideTheSurface)
{
    Surface s;
    s.create(320, 200);
    Painter painter = s.makePainter();
    painter.setClipRect(Rect(-10, 190, 50, 50));
    EXPECT_EQ(painter.clip(), Rect(0, 190, 40, 10));
    painter.setClipRect(Rect(10, 10, 0, 5));
    EXPECT_EQ(painter.clip(), Rect(0, 0, 0, 0));
    painter.setClipRect(Rect(1, 2, 3, 4));
    EXPECT_EQ(painter.clip(), Rect(1, 2, 3, 4));
    painter.setClipRect(Rect(320, 0, 10, 10)); // only touches the right edge
    EXPECT_EQ(painter.clip(), Rect(0, 0, 0, 0));
}

// fillRaw must write the raw value to every pixel even with a clip off the surface, a modulating
// pixelOp and alpha 0, including values with the flag set or clear. The DibSurface check also
// requires the bytes past each 5-pixel row to stay zero.
TEST(PainterTest, FillsCoverEveryPixelIgnoringClipAndPixelOp)
{
    for (Pixel16 value : {Pixel16{0x1234}, Pixel16{0xFFFF}, Pixel16{0x0000}, Pixel16{0x8000}}) {
        SCOPED_TRACE(value);
        Surface plain;
        plain.create(5, 3);
        DibSurface framebuffer;
        framebuffer.create(5, 3); // rows end with 2 bytes that are no pixel
        for (Surface* s : {static_cast<Surface*>(&plain), static_cast<Surface*>(&framebuffer)}) {
            fillWith(*s, 0x5555);
            Painter painter = s->makePainter();
            painter.setClipRect(Rect(100, 100, 5, 5));
            painter.pixelOp = pixelModulate;
            painter.alpha = 0;
            painter.fillRaw(value);
            EXPECT_EQ(pixelsOf(*s), std::vector<Pixel16>(15, value));
        }
        for (int y = 0; y < 3; ++y) {
            // Column 5 lies past the last pixel, so this reads the padding at the end of the row,
            // which the fill must not touch.
            EXPECT_EQ(*framebuffer.pixelAddress(5, y), 0) << "row padding written";
        }
    }
    Surface s;
    s.create(4, 4);
    Painter painter = s.makePainter();
    painter.setClipRect(Rect(-9, -9, 2, 2));
    // Even with a clip far off the surface, fill colours all 16 pixels, and magenta packs to the
    // key value.
    painter.fill(Color(255, 0, 255, 255));
    EXPECT_EQ(pixelsOf(s), std::vector<Pixel16>(16, KEY));
}

// A default surface has no pixels; both fills must return without creating any.
TEST(PainterTest, FillsOnAnEmptySurfaceDoNothing)
{
    Surface s;
    Painter painter = s.makePainter();
    painter.fillRaw(0x1234);
    painter.fill(Color(1, 2, 3, 4));
    EXPECT_EQ(s.pixels(), nullptr);
}

// The clip covers columns 1..4. The rectangle (-2, -2, 5, 4) covers x -2..2 and y -2..1, so only
// columns 1..2 of rows 0..1 are drawn. The second fillRect has zero width and draws nothing.
TEST(PainterTest, FillRectIsClippedAndGoesThroughPixelOp)
{
    Surface s;
    s.create(5, 5);
    Painter painter = s.makePainter();
    painter.setClipRect(Rect(1, 0, 5, 5));
    painter.fillRect(Rect(-2, -2, 5, 4), Color(255, 255, 255, 255));
    painter.fillRect(Rect(3, 3, 0, 2), Color(255, 255, 255, 255)); // w = 0
    const Pixel16 W = 0xFFFF;
    const std::vector<Pixel16> expected = {
        0, W, W, 0, 0, //
        0, W, W, 0, 0, //
        0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0,
    };
    EXPECT_EQ(pixelsOf(s), expected);

    painter.pixelOp = pixelBlend;
    // Starting from 0xFFFF, blending with alpha 0 keeps the colour bits and drops the flag, which
    // gives 0x7FFF.
    painter.alpha = 0; // keeps the destination colour, clears the flag
    painter.fillRect(Rect(1, 0, 1, 1), Color(0, 0, 0, 255));
    EXPECT_EQ(*s.pixelAddress(1, 0), 0x7FFF);
}

// The clip covers columns 1..2 and rows 1..2, so only (2, 2) is drawn; (0, 0), (3, 1) and (-1, 2)
// all fall outside.
TEST(PainterTest, PlotDrawsOnlyInsideClip)
{
    Surface s;
    s.create(4, 4);
    Painter painter = s.makePainter();
    painter.setClipRect(Rect(1, 1, 2, 2));
    const Color white(255, 255, 255, 255);
    painter.plot(2, 2, white);
    painter.plot(0, 0, white);
    painter.plot(3, 1, white);
    painter.plot(-1, 2, white);
    std::vector<Pixel16> expected(16, 0);
    expected[2 * 4 + 2] = 0xFFFF;
    EXPECT_EQ(pixelsOf(s), expected);

    painter.pixelOp = pixelAdd;
    painter.alpha = 15;
    // Adding onto black with alpha 15 gives each channel times 15/31, rounded down: 10 gives 4, 31
    // gives 15 and 4 gives 1.
    painter.plot(1, 1, Color(80, 248, 32, 255)); // channels 10, 31, 4 onto black
    EXPECT_EQ(*s.pixelAddress(1, 1), pixel(4, 15, 1));
}

// The clip covers columns 2..6 and rows 1..3. hspan must accept its ends in either order, drop
// rows outside the clip and cut the span to the clip, even for the full int32 range.
TEST(PainterTest, HspanIsOrderFreeAndClipped)
{
    const struct {
        int32_t x1, x2, y;
        int first, last; // drawn columns; first > last for none
    } cases[] = {
        {3, 5, 1, 3, 5},   {5, 3, 1, 3, 5},      {4, 4, 2, 4, 4},      {0, 100, 2, 2, 6}, {100, 0, 3, 2, 6},
        {-5, 1, 1, 0, -1}, {7, 9, 1, 0, -1},     {3, 3, 0, 0, -1},     {3, 3, 4, 0, -1},
        {INT32_MIN, INT32_MAX, 1, 2, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hspan(" << c.x1 << ", " << c.x2 << ", " << c.y << ")");
        Surface s;
        s.create(10, 5);
        Painter painter = s.makePainter();
        painter.setClipRect(Rect(2, 1, 5, 3)); // columns 2..6, rows 1..3
        painter.hspan(c.x1, c.x2, c.y, 0x7FFF);
        std::vector<Pixel16> expected(50, 0);
        // When first > last this loop does not run, so the expected frame stays all zero.
        for (int x = c.first; x <= c.last; ++x) {
            expected[static_cast<size_t>(c.y * 10 + x)] = 0x7FFF;
        }
        EXPECT_EQ(pixelsOf(s), expected);
    }
}

// A clip set wholly off the surface becomes empty. After that, every clipped operation must leave
// all 64000 pixels zero, whatever its arguments.
TEST(PainterTest, EmptyClipStopsEveryClippedOperation)
{
    Surface source;
    source.create(4, 4);
    fillWithPattern(source);
    Surface s;
    s.create(320, 200);
    Painter painter = s.makePainter();
    painter.setClipRect(Rect(400, 300, 20, 20));
    ASSERT_EQ(painter.clip(), Rect(0, 0, 0, 0));
    const Color white(255, 255, 255, 255);
    painter.fillRect(Rect(0, 0, 320, 200), white);
    painter.plot(0, 0, white);
    painter.hspan(0, 319, 0, 0xFFFF);
    painter.blit(source, 0, 0);
    painter.blitRect(source, Rect(0, 0, 2, 2), 0, 0, true, true);
    EXPECT_EQ(pixelsOf(s), std::vector<Pixel16>(320 * 200, 0));
}

// The pattern x * 7 + y * 131 wraps to 16 bits and may hit the key by chance; the check compares
// against from[i] == KEY rather than fixed positions. Only the exact key value is skipped: the
// same colour without the flag is drawn, and a flag set in the source is copied as is.
TEST(PainterTest, BlitSkipsOnlyTheExactKey)
{
    Surface source;
    source.create(320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            *source.pixelAddress(x, y) = static_cast<Pixel16>(x * 7 + y * 131);
        }
    }
    *source.pixelAddress(3, 4) = KEY;
    *source.pixelAddress(5, 4) = KEY & 0x7FFF;   // magenta without the alpha flag is drawn
    *source.pixelAddress(6, 4) = 0x8000 | 0x1234; // the flag is copied along
    Surface target;
    target.create(320, 200);
    fillWith(target, 0x2222);
    Painter painter = target.makePainter();
    painter.blit(source, 0, 0, false, false);
    const std::vector<Pixel16> got = pixelsOf(target);
    const std::vector<Pixel16> from = pixelsOf(source);
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], from[i] == KEY ? 0x2222 : from[i]) << "pixel " << i;
    }
    EXPECT_EQ(*target.pixelAddress(3, 4), 0x2222);
    EXPECT_EQ(*target.pixelAddress(5, 4), KEY & 0x7FFF);
    EXPECT_EQ(*target.pixelAddress(6, 4), 0x8000 | 0x1234);
}

// Blending white onto flagged black with alpha 16 gives 31 * 16 / 31 = 16 per channel and clears
// the flag. The key pixel is skipped, so its target keeps the flag.
TEST(PainterTest, BlitThroughAnotherPixelOpUsesAlpha)
{
    Surface source;
    source.create(2, 1);
    *source.pixelAddress(0, 0) = pixel(31, 31, 31);
    *source.pixelAddress(1, 0) = KEY;
    Surface target;
    target.create(2, 1);
    fillWith(target, pixel(0, 0, 0, true));
    Painter painter = target.makePainter();
    painter.pixelOp = pixelBlend;
    painter.alpha = 16;
    painter.blit(source, 0, 0);
    EXPECT_EQ(*target.pixelAddress(0, 0), pixel(16, 16, 16));
    EXPECT_EQ(*target.pixelAddress(1, 0), pixel(0, 0, 0, true));
}

// At (-10, 5), target (x, y) shows source (x + 10, y - 5). The last ten columns and the top five
// rows receive nothing and stay zero.
TEST(PainterTest, BlitAtNegativeOffsetIsClippedToTheTarget)
{
    Surface source;
    source.create(320, 200);
    fillWithPattern(source);
    Surface target;
    target.create(320, 200);
    Painter painter = target.makePainter();
    painter.blit(source, -10, 5, false, false);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool covered = x < 310 && y >= 5;
            const Pixel16 want = covered ? *source.pixelAddress(x + 10, y - 5) : 0;
            ASSERT_EQ(*target.pixelAddress(x, y), want) << x << "," << y;
        }
    }
}

// The whole picture is mirrored before it is clipped to the target. At x = -1 the mirrored row D C
// B A loses D, which gives C B A; at x = 2, D and C land in columns 2 and 3.
TEST(PainterTest, MirroredBlitsCutTheSamePartOfThePicture)
{
    // Source row: A B C D.
    Surface source;
    source.create(4, 1);
    const Pixel16 A = 0x0A, B = 0x0B, C = 0x0C, D = 0x0D;
    const Pixel16 row[] = {A, B, C, D};
    for (int x = 0; x < 4; ++x) {
        *source.pixelAddress(x, 0) = row[x];
    }
    const struct {
        int32_t x;
        bool flipH;
        std::vector<Pixel16> expected;
    } cases[] = {
        {0, true, {D, C, B, A}},
        {-1, false, {B, C, D, 0}},
        {-1, true, {C, B, A, 0}}, // the picture is mirrored first, then its left column cut
        {2, true, {0, 0, D, C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x=" << c.x << " flipH=" << c.flipH);
        Surface target;
        target.create(4, 1);
        target.makePainter().blit(source, c.x, 0, c.flipH, false);
        EXPECT_EQ(pixelsOf(target), c.expected);
    }
}

// The copy defined pixel by pixel: target (x + i, y + j) shows pixel (i, j) of sourceRect,
// mirrored within sourceRect, when that source pixel exists, the target pixel lies inside
// clip and the source pixel is not the key.
std::vector<Pixel16> referenceBlit(const Surface& target, const Surface& source, Rect sourceRect, int x, int y,
                                   bool flipH, bool flipV, Rect clip)
{
    // The result starts from the target's current pixels, so any pixel the blit does not reach
    // keeps its old value.
    std::vector<Pixel16> result = pixelsOf(target);
    for (int j = 0; j < sourceRect.h; ++j) {
        for (int i = 0; i < sourceRect.w; ++i) {
            // The mirror works within sourceRect, not within the source. For example, Rect(1, 1,
            // 3, 2) with flipH maps i = 0 to column 3.
            const int sx = sourceRect.x + (flipH ? sourceRect.w - 1 - i : i);
            const int sy = sourceRect.y + (flipV ? sourceRect.h - 1 - j : j);
            // Source existence is tested after mirroring, so a rectangle that hangs off the source
            // loses exactly those pixels, wherever the mirror puts them in the target.
            if (!Rect(0, 0, source.width(), source.height()).contains(Point(sx, sy)) ||
                !clip.contains(Point(x + i, y + j))) {
                continue;
            }
            const Pixel16 value = *source.pixelAddress(sx, sy);
            if (value != KEY) {
                // Every clip used lies inside the 8x6 target, so passing the clip test keeps this
                // index within the vector.
                result[static_cast<size_t>((y + j) * target.width() + x + i)] = value;
            }
        }
    }
    return result;
}

// Covers 5 rectangles, 6 positions, 2 clips and 4 mirror settings, which makes 240 cases. The
// target starts at 0x0101 so that untouched pixels differ from ones wrongly zeroed, and the key at
// (1, 2) tests skipping under every mirror.
TEST(PainterTest, BlitsMatchTheReferenceForEveryMirrorPositionAndClip)
{
    Surface source;
    source.create(5, 4);
    fillWithPattern(source);
    *source.pixelAddress(1, 2) = KEY;
    const Rect sourceRects[] = {
        Rect(0, 0, 5, 4),   // whole source
        Rect(1, 1, 3, 2),   // inner part
        Rect(-2, -1, 4, 4), // hangs off the top-left of the source
        Rect(3, 2, 10, 10), // hangs off the bottom-right
        Rect(6, 0, 2, 2),   // outside the source: nothing
    };
    const Point positions[] = {Point(0, 0), Point(-2, 1), Point(5, 3), Point(-4, -3), Point(7, 5), Point(8, 0)};
    const Rect clips[] = {Rect(0, 0, 8, 6), Rect(1, 1, 4, 3)};
    for (const Rect& sourceRect : sourceRects) {
        for (const Point& at : positions) {
            for (const Rect& clip : clips) {
                for (int flips = 0; flips < 4; ++flips) {
                    const bool flipH = (flips & 1) != 0;
                    const bool flipV = (flips & 2) != 0;
                    SCOPED_TRACE(::testing::Message()
                                 << "rect (" << sourceRect.x << "," << sourceRect.y << "," << sourceRect.w << ","
                                 << sourceRect.h << ") at " << at.x << "," << at.y << " clip (" << clip.x << ","
                                 << clip.y << "," << clip.w << "," << clip.h << ") flipH=" << flipH
                                 << " flipV=" << flipV);
                    Surface target;
                    target.create(8, 6);
                    fillWith(target, 0x0101);
                    const std::vector<Pixel16> expected =
                        referenceBlit(target, source, sourceRect, at.x, at.y, flipH, flipV, clip);
                    Painter painter = target.makePainter();
                    painter.setClipRect(clip);
                    painter.blitRect(source, sourceRect, at.x, at.y, flipH, flipV);
                    ASSERT_EQ(pixelsOf(target), expected);
                }
            }
        }
    }
}

// Rect(-1, 0, 3, 1) covers columns -1..1. Unmirrored, i = 0 reads the missing column -1, so 0, A,
// B results. Mirrored, i = 0 reads column 1 (B), i = 1 reads A, and i = 2 reads the missing
// column, so target column 2 stays 0.
TEST(PainterTest, BlitRectMirrorsWithinItsRectangle)
{
    Surface source;
    source.create(4, 1);
    const Pixel16 A = 0x0A, B = 0x0B, C = 0x0C, D = 0x0D;
    const Pixel16 row[] = {A, B, C, D};
    for (int x = 0; x < 4; ++x) {
        *source.pixelAddress(x, 0) = row[x];
    }
    const struct {
        Rect sourceRect;
        bool flipH;
        std::vector<Pixel16> expected;
    } cases[] = {
        {Rect(1, 0, 2, 1), false, {B, C, 0, 0}},
        {Rect(1, 0, 2, 1), true, {C, B, 0, 0}},
        {Rect(-1, 0, 3, 1), false, {0, A, B, 0}}, // column -1 does not exist
        {Rect(-1, 0, 3, 1), true, {B, A, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rect x=" << c.sourceRect.x << " flipH=" << c.flipH);
        Surface target;
        target.create(4, 1);
        target.makePainter().blitRect(source, c.sourceRect, 0, 0, c.flipH, false);
        EXPECT_EQ(pixelsOf(target), c.expected);
    }
}

// The positions lie near the int32 limits, where none of the 4x4 picture reaches the target. The
// source rectangle starts at INT32_MIN with size INT32_MAX, so it ends before column 0 and row 0.
// Every call must therefore leave all 16 pixels zero.
TEST(PainterTest, BlitFarOutsideDrawsNothing)
{
    Surface source;
    source.create(4, 4);
    fillWithPattern(source);
    Surface target;
    target.create(4, 4);
    Painter painter = target.makePainter();
    const Point positions[] = {Point(INT32_MAX, 0), Point(0, INT32_MAX), Point(INT32_MIN, INT32_MIN),
                               Point(INT32_MAX - 1, INT32_MAX - 1)};
    for (const Point& at : positions) {
        for (bool flip : {false, true}) {
            painter.blit(source, at.x, at.y, flip, flip);
            painter.blitRect(source, Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), at.x, at.y, flip, flip);
        }
    }
    EXPECT_EQ(pixelsOf(target), std::vector<Pixel16>(16, 0));
}

} // namespace
} // namespace swr
