/*
 * Tests Font and Painter::drawText against a one-bit hand-drawn font with glyphs of known shape
 * and against two outline fonts from the system; a test whose font file is absent is skipped. A
 * Font loads a file at a pixel size. measure gives the width and height of a string's box, and
 * render writes one coverage byte per pixel of a requested area of that box into the caller's
 * buffer. Outline results are checked against FreeType run directly on the same file and size.
 * Strings are read as code page 949: one byte per ASCII character and two per Korean one. drawText
 * then applies coverage to a Surface through a Painter's font, colour, pixel operation, alpha and
 * clip.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "text/font.h"
#include "surface/painter.h"
#include "surface/surface.h"
#include "test_pixels.h"

namespace swr {
namespace {

using test::pixel;

// A hand-written one-bit-per-pixel font with glyphs of known shape (see the file's comments):
// "A" a solid 9 x 12 block 1 pixel right of the pen on the baseline, advance 10; "B" the rows
// 1000000001 and 0100000010 with its top 10 pixels above the baseline, advance 11; "C" the
// rows 1001 starting 3 pixels left of the pen, top 2 above the baseline, advance 6; "g" a 4 x 4
// block below the baseline; space advances 5.
const std::string BLOCKS_FONT = std::string(SWR_TEST_DATA_DIR) + "/text/blocks16.bdf";
const std::string LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core
const std::string KOREAN_FONT = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"; // fonts-nanum

// Code page 949: HAN (U+D55C) and GEUL (U+AE00), "Hangul"; GA (U+AC00).
const char* const HANGUL = "\xC7\xD1\xB1\xDB";
const char* const GA = "\xB0\xA1";

// GTEST_SKIP must return from the test body itself, so this check is a macro rather than a
// function.
#define REQUIRE_FONT(path)                                                                                           \
    if (!std::filesystem::exists(path)) {                                                                            \
        GTEST_SKIP() << "font " << (path) << " is not installed";                                                    \
    }

// Both fields start at -1, so a measure that writes nothing shows up as -1 instead of passing as
// 0.
struct Size {
    int32_t width = -1;
    int32_t height = -1;
};

Size measured(const Font& font, const char* text)
{
    Size size;
    font.measure(text, size.width, size.height);
    return size;
}

// The buffer is zeroed beforehand, so pixels that render does not touch read as 0. The sizes are
// widened to size_t before they are multiplied.
std::vector<uint8_t> rendered(const Font& font, const char* text, const Rect& area)
{
    std::vector<uint8_t> coverage(static_cast<size_t>(area.w) * static_cast<size_t>(area.h), 0);
    font.render(text, coverage.data(), area);
    return coverage;
}

// The coverage of the whole measured box of text.
std::vector<uint8_t> renderedBox(const Font& font, const char* text)
{
    const Size size = measured(font, text);
    return rendered(font, text, Rect(0, 0, size.width, size.height));
}

// Counts pixels with any coverage at all, partial or full.
size_t inkCount(const std::vector<uint8_t>& coverage)
{
    return static_cast<size_t>(std::count_if(coverage.begin(), coverage.end(), [](uint8_t c) { return c != 0; }));
}

// ---- The shared library handle --------------------------------------------------------------

TEST(FontTest, LibraryLivesExactlyWhileAFontDoes)
{
    // The fonts of earlier tests must all be gone by now. The first Font creates the shared
    // FreeType handle, and it is released once the live count falls back to 0.
    ASSERT_EQ(Font::liveFontCount(), 0);
    EXPECT_EQ(Font::libraryHandle(), nullptr);
    {
        Font first;
        const FT_LibraryRec_* handle = Font::libraryHandle();
        EXPECT_NE(handle, nullptr);
        {
            Font second;
            EXPECT_EQ(Font::liveFontCount(), 2);
            // The second font shares the handle the first one created.
            EXPECT_EQ(Font::libraryHandle(), handle) << "the second font initialised the library again";
        }
        EXPECT_EQ(Font::liveFontCount(), 1);
        EXPECT_EQ(Font::libraryHandle(), handle);
    }
    EXPECT_EQ(Font::liveFontCount(), 0);
    EXPECT_EQ(Font::libraryHandle(), nullptr);
    // The release is not final: once the count has returned to 0, a new Font brings a handle back.
    Font third;
    EXPECT_NE(Font::libraryHandle(), nullptr);
}

TEST(FontTest, LoadFailsWithoutAFaceAndClosesTheEarlierOne)
{
    Font font;
    // A missing file and a null path both fail.
    EXPECT_FALSE(font.load("/nonexistent/font.ttf", 16));
    EXPECT_FALSE(font.load(nullptr, 16));
    // Without a face, measuring writes 0 x 0 rather than leaving the -1 start values.
    EXPECT_FALSE(font.hasFace());
    Size size = measured(font, "AB");
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);

    ASSERT_TRUE(font.load(BLOCKS_FONT.c_str(), 16));
    EXPECT_TRUE(font.hasFace());
    EXPECT_EQ(font.pixelSize(), 16);
    // A failed load also drops the face loaded before it, so the font is left with no face instead
    // of keeping the old one.
    EXPECT_FALSE(font.load("/nonexistent/font.ttf", 16));
    EXPECT_FALSE(font.hasFace());
}

// ---- Measuring and rendering with the one-bit font ------------------------------------------

class BlocksFontTest : public ::testing::Test {
protected:
    // If the font file cannot be loaded, the ASSERT in SetUp stops each test before its body runs.
    void SetUp() override { ASSERT_TRUE(font.load(BLOCKS_FONT.c_str(), 16)) << BLOCKS_FONT; }
    Font font;
};

TEST_F(BlocksFontTest, MeasuresAdvancesAndOneEmBelowTheHighestTop)
{
    struct Case {
        const char* text;
        int32_t width, height;
    } const cases[] = {
        {"A", 10, 20}, // top 12 above the baseline: starts 4 rows down, 2 * 16 - 12
        {"B", 11, 22},
        {"AB", 21, 22},
        {"g", 6, 32},
        {" ", 5, 32},
        {"A g", 21, 32},
    };
    // The width is the sum of the advances; for "A g" that is 10 + 5 + 6. A glyph's top sits at
    // row 16 - top of the box, and the height runs one em (16) below the lowest such row. For
    // "AB", B's row 6 gives 22. "g" and the space give 32, as a glyph with a top of 0 would.
    for (const Case& c : cases) {
        const Size size = measured(font, c.text);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }

    // An empty string leaves both outputs exactly as they were.
    Size untouched{77, 88};
    font.measure("", untouched.width, untouched.height);
    EXPECT_EQ(untouched.width, 77);
    EXPECT_EQ(untouched.height, 88);
}

TEST_F(BlocksFontTest, RendersGlyphBitsIntoTheirBoxes)
{
    // The area is the "AB" box less its last two rows. B has ink only in rows 6 and 7, so nothing
    // is lost.
    const std::vector<uint8_t> coverage = rendered(font, "AB", Rect(0, 0, 21, 20));
    const auto at = [&](int x, int y) { return coverage[static_cast<size_t>(y) * 21 + static_cast<size_t>(x)]; };
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x) {
            // A's 9 x 12 block starts one column right of the pen and at row 4, which is 16 - 12.
            const bool ink = x >= 1 && y >= 4 && y < 16;
            EXPECT_EQ(at(x, y), ink ? 255 : 0) << x << "," << y;
        }
    }
    // "B" at pen 10, rows 6 and 7: the leftmost pixel is the top bit, and the pattern
    // continues into the second byte.
    std::string row6, row7;
    // Columns 10 to 20 cover B's advance of 11. Its 10-pixel rows end at column 19, so each string
    // ends in 0.
    for (int x = 10; x < 21; ++x) {
        row6 += at(x, 6) == 255 ? '1' : (at(x, 6) == 0 ? '0' : '?');
        row7 += at(x, 7) == 255 ? '1' : (at(x, 7) == 0 ? '0' : '?');
    }
    EXPECT_EQ(row6, "10000000010");
    EXPECT_EQ(row7, "01000000100");
    // The 9 x 12 pixels of A plus B's two ink pixels in each of its two rows.
    EXPECT_EQ(inkCount(coverage), 9u * 12u + 4u);
}

TEST_F(BlocksFontTest, RendersOnlyTheRequestedAreaAndLaterGlyphsOverwrite)
{
    // The window (5, 10)-(14, 15) of "AB" seen through an area of its own.
    const std::vector<uint8_t> whole = rendered(font, "AB", Rect(0, 0, 21, 20));
    const Rect window(5, 10, 10, 6);
    // The area's origin is a position in the whole box, not a new pen origin, so each pixel must
    // equal the same pixel of the full render.
    const std::vector<uint8_t> part = rendered(font, "AB", window);
    for (int j = 0; j < window.h; ++j) {
        for (int k = 0; k < window.w; ++k) {
            EXPECT_EQ(part[static_cast<size_t>(j * window.w + k)],
                      whole[static_cast<size_t>((window.y + j) * 21 + window.x + k)])
                << k << "," << j;
        }
    }

    // "C" starts 3 pixels left of its pen (10) and replaces the ink of "A" under its box,
    // zeros included: rows 14 and 15, columns 7..10 become 1001.
    const std::vector<uint8_t> overlapped = rendered(font, "AC", Rect(0, 0, 16, 20));
    for (const int y : {14, 15}) {
        std::string row;
        // Column 6 still holds A's ink. Columns 7 to 10 show C's 1001, and its zeros have replaced
        // A's ink at 8 and 9.
        for (int x = 6; x <= 10; ++x) {
            row += overlapped[static_cast<size_t>(y * 16 + x)] == 255 ? '1' : '0';
        }
        EXPECT_EQ(row, "11001") << y;
    }
}

TEST_F(BlocksFontTest, MonochromeCoverageIsAllOrNothing)
{
    // With a one-bit font every pixel is 0 or 255; no glyph edge gets partial coverage.
    const std::vector<uint8_t> coverage = renderedBox(font, "ABCg");
    EXPECT_TRUE(std::all_of(coverage.begin(), coverage.end(), [](uint8_t c) { return c == 0 || c == 255; }));
    // A lower bound on ink, so a blank render cannot pass the check above.
    EXPECT_GT(inkCount(coverage), 100u);
}

// ---- An outline font: 8-bit coverage, missing glyphs, code page 949 -------------------------

TEST(OutlineFontTest, EightBitCoverageIsCopiedUnchangedIntoTheGlyphBox)
{
    REQUIRE_FONT(LATIN_FONT);
    Font font;
    ASSERT_TRUE(font.load(LATIN_FONT.c_str(), 16));

    // A separate FreeType library and face on the same file and size provide the reference. The
    // glyph is rendered without hinting, and Font's coverage must equal it exactly.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, LATIN_FONT.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 16);
    ASSERT_EQ(FT_Load_Char(face, 'Q', FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
    const FT_GlyphSlot glyph = face->glyph;
    ASSERT_EQ(glyph->bitmap.pixel_mode, FT_PIXEL_MODE_GRAY);
    // The glyph's place in the string's box: x is the left bearing in whole pixels (>> 6 drops the
    // 26.6 fraction), y is 16 minus the top bearing, and the size is the bitmap's.
    const Rect box(static_cast<int32_t>(glyph->metrics.horiBearingX >> 6),
                   16 - static_cast<int32_t>(glyph->metrics.horiBearingY >> 6),
                   static_cast<int32_t>(glyph->bitmap.width), static_cast<int32_t>(glyph->bitmap.rows));
    const std::vector<uint8_t> coverage = rendered(font, "Q", box);
    bool intermediate = false;
    for (int r = 0; r < box.h; ++r) {
        for (int q = 0; q < box.w; ++q) {
            // Reference rows are pitch bytes apart, which may be more than the width, while the
            // rendered buffer holds exactly box.w bytes per row.
            const uint8_t expected = glyph->bitmap.buffer[r * glyph->bitmap.pitch + q];
            ASSERT_EQ(coverage[static_cast<size_t>(r * box.w + q)], expected) << q << "," << r;
            intermediate = intermediate || (expected != 0 && expected != 255);
        }
    }
    // Without at least one partial value, a one-bit render could also have matched, and the test
    // would not show that 8-bit coverage is copied.
    EXPECT_TRUE(intermediate) << "expected anti-aliased coverage";
    const Size size = measured(font, "Q");
    EXPECT_EQ(size.width, glyph->advance.x >> 6);
    // The height follows the same 2 * 16 - top rule as the one-bit font.
    EXPECT_EQ(size.height, 32 - (glyph->metrics.horiBearingY >> 6));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(OutlineFontTest, CharacterTheFaceLacksIsSkippedInPlace)
{
    REQUIRE_FONT(LATIN_FONT);
    Font font;
    ASSERT_TRUE(font.load(LATIN_FONT.c_str(), 16));
    // The Latin face has no Hangul: the string is measured and drawn as "AB".
    const std::string withHangul = std::string("A") + GA + "B";
    const Size plain = measured(font, "AB");
    const Size skipped = measured(font, withHangul.c_str());
    EXPECT_EQ(skipped.width, plain.width);
    EXPECT_EQ(skipped.height, plain.height);
    const Rect box(0, 0, plain.width, plain.height);
    EXPECT_EQ(rendered(font, withHangul.c_str(), box), rendered(font, "AB", box));
    // A string made only of characters the face lacks measures 0 wide.
    EXPECT_EQ(measured(font, HANGUL).width, 0);
}

TEST(OutlineFontTest, KoreanTextInCodePage949HasInk)
{
    REQUIRE_FONT(KOREAN_FONT);
    Font font;
    ASSERT_TRUE(font.load(KOREAN_FONT.c_str(), 20));
    // The pixel size is 20 here, so two Korean glyphs should together be wider than 20.
    const Size size = measured(font, HANGUL);
    EXPECT_GT(size.width, 20);
    const std::vector<uint8_t> coverage = renderedBox(font, HANGUL);
    EXPECT_GT(inkCount(coverage), 60u);

    // Each double-byte character decodes to its own code point: the width is the advances of
    // U+D55C and U+AE00.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, KOREAN_FONT.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 20);
    int32_t advances = 0;
    // Both code points must exist in the face and be loaded the way Font loads them, so their
    // summed advances can be compared with the measured width.
    for (const FT_ULong code : {0xD55Cu, 0xAE00u}) {
        ASSERT_NE(FT_Get_Char_Index(face, code), 0u);
        ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
        advances += static_cast<int32_t>(face->glyph->advance.x >> 6);
    }
    EXPECT_EQ(size.width, advances);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Mixed with ASCII: one byte for each ASCII character, two for each Hangul one.
    const std::string mixed = std::string("A") + HANGUL + "A";
    // Each A counts once and the Korean pair keeps its width, so every byte pair was taken as one
    // character and none was split.
    EXPECT_EQ(measured(font, mixed.c_str()).width, size.width + 2 * measured(font, "A").width);
}

TEST(OutlineFontTest, BrokenCodePage949IsSkippedWithoutReadingPastTheEnd)
{
    REQUIRE_FONT(KOREAN_FONT);
    Font font;
    ASSERT_TRUE(font.load(KOREAN_FONT.c_str(), 16));
    // A broken string must measure and render exactly like its valid part, so bytes that form no
    // character are dropped without moving the glyphs after them.
    struct Case {
        std::string text;
        const char* drawnAs; // what the valid part measures and renders like
    } const cases[] = {
        {"A\xB0", "A"},                         // lead byte cut off by the terminator
        {std::string("A") + HANGUL + "\xC7", "A\xC7\xD1\xB1\xDB"},
        {"\xFF\xFF" "A", "A"},                  // an invalid pair
        {"\x80" "AB", "B"},                     // a lead byte takes the next byte with it
        {"\xC7", ""},
        {"\x81\x41\xFE\xFE" "B", "\x81\x41" "B"},
    };
    for (const Case& c : cases) {
        const Size broken = measured(font, c.text.c_str());
        const Size valid = measured(font, c.drawnAs);
        // Measuring an empty string writes nothing and leaves -1 in valid, so for that case only
        // the broken width is checked.
        if (c.drawnAs[0] == '\0') {
            EXPECT_EQ(broken.width, 0);
            continue;
        }
        EXPECT_EQ(broken.width, valid.width) << c.drawnAs;
        EXPECT_EQ(broken.height, valid.height) << c.drawnAs;
        const Rect box(0, 0, valid.width, valid.height);
        EXPECT_EQ(rendered(font, c.text.c_str(), box), rendered(font, c.drawnAs, box)) << c.drawnAs;
    }

    // Random bytes: whatever they decode to, nothing is read or written out of bounds (the
    // sanitizer build watches), and every heap string ends exactly at its terminator.
    std::mt19937 random(7);
    // The bytes run from 1 to 255, so the only 0 in each string is the terminator at its end.
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(1, 12);
    Surface target;
    target.create(80, 30);
    Painter painter = target.makePainter();
    painter.font = &font;
    for (int i = 0; i < 300; ++i) {
        // One byte longer than the drawn length, with the last byte left as '\0', so the string
        // ends exactly where its heap block ends.
        std::vector<char> text(static_cast<size_t>(length(random)) + 1, '\0');
        for (size_t j = 0; j + 1 < text.size(); ++j) {
            text[j] = static_cast<char>(byte(random));
        }
        // Pens range from -10 to 9 across and -3 to 3 down, so some strings start left of or above
        // the surface and must be clipped.
        painter.drawText(text.data(), i % 20 - 10, i % 7 - 3);
    }
}

// ---- drawText -------------------------------------------------------------------------------

constexpr Pixel16 BACKGROUND = pixel(2, 4, 6, true);

// Each drawText test starts from the one-bit font and a 48 x 32 surface. Its background has
// distinct nonzero channels and the alpha flag set, so any changed channel or cleared flag shows.
class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(blocks.load(BLOCKS_FONT.c_str(), 16));
        target.create(48, 32);
        paintBackground(target);
    }

    static void paintBackground(Surface& s)
    {
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                *s.pixelAddress(x, y) = BACKGROUND;
            }
        }
    }

    Font blocks;
    Surface target;
};

TEST_F(DrawTextTest, DefaultModeBlendsCoverageSoFullInkIsTheFullColour)
{
    Painter painter = target.makePainter();
    painter.font = &blocks;
    painter.color = Color(255, 255, 255, 255);
    painter.drawText("A", 3, 2); // box (3, 2, 10, 20)
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const bool inBox = x >= 3 && x < 13 && y >= 2 && y < 22;
            // The ink is A's 9 x 12 block, one column right of the pen and 4 rows below the box
            // top.
            const bool ink = x >= 4 && x < 13 && y >= 6 && y < 18;
            // No ink still goes through the blend, with weight 0: colour kept, alpha flag cleared.
            const Pixel16 expected = ink ? pixel(31, 31, 31) : (inBox ? pixel(2, 4, 6) : BACKGROUND);
            ASSERT_EQ(*target.pixelAddress(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(DrawTextTest, PixelOperationModeScalesCoverageByAlpha)
{
    // Alpha runs from 0 to 31 and scales A's coverage. Blend at 16 moves red from 2 to 16 and
    // brings green and blue down to 1 and 2. Copy writes the colour with the alpha flag over the
    // whole box. Add saturates red at 31 and leaves green and blue as they were.
    struct Case {
        const char* name;
        PixelOp op;
        uint8_t alpha;
        Pixel16 ink, noInk;
    } const cases[] = {
        {"blend at 16", pixelBlend, 16, pixel(16, 1, 2), pixel(2, 4, 6)},
        {"blend at 31", pixelBlend, 31, pixel(31, 0, 0), pixel(2, 4, 6)},
        {"copy hands over every pixel of the box", pixelCopy, 31, pixel(31, 0, 0, true), pixel(31, 0, 0, true)},
        {"add", pixelAdd, 31, pixel(31, 4, 6), pixel(2, 4, 6)},
    };
    for (const Case& c : cases) {
        paintBackground(target);
        Painter painter = target.makePainter();
        painter.font = &blocks;
        painter.color = Color(255, 0, 0, 255);
        painter.textUsesPixelOp = true;
        painter.pixelOp = c.op;
        painter.alpha = c.alpha;
        painter.drawText("A", 0, 0);
        // (5, 10) is inside A's ink and (0, 10) is in its box left of the ink. (10, 10) lies just
        // past the box at the advance of 10, so it must keep the background and its alpha flag.
        EXPECT_EQ(*target.pixelAddress(5, 10), c.ink) << c.name;
        EXPECT_EQ(*target.pixelAddress(0, 10), c.noInk) << c.name;
        EXPECT_EQ(*target.pixelAddress(10, 10), BACKGROUND) << c.name;
    }
}

TEST_F(DrawTextTest, NothingWithoutAFontOrText)
{
    Painter painter = target.makePainter();
    painter.drawText("A", 0, 0);
    painter.font = &blocks;
    painter.drawText("", 0, 0);
    painter.drawText(nullptr, 0, 0);
    // A pen at 48 starts at the right edge, and A's 10-pixel box drawn from -10 ends at column -1;
    // both are wholly off the surface.
    painter.drawText("A", 48, 0);
    painter.drawText("A", -10, 0);
    // This clip lies wholly outside the 48 x 32 surface.
    painter.setClipRect(Rect(100, 100, 5, 5));
    painter.drawText("A", 0, 0);
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            ASSERT_EQ(*target.pixelAddress(x, y), BACKGROUND) << x << "," << y;
        }
    }
}

TEST_F(DrawTextTest, PaintersStartWithTheInstalledDefaultFont)
{
    setDefaultFont(&blocks);
    Painter painter = target.makePainter();
    // The default is cleared right after makePainter, so the white ink below shows that the
    // painter kept the font it was given when it was made.
    setDefaultFont(nullptr);
    painter.color = Color(255, 255, 255, 255);
    painter.drawText("A", 0, 0);
    EXPECT_EQ(*target.pixelAddress(5, 10), pixel(31, 31, 31));
}

// Text partly left of clip keeps its glyphs where they are when wholly visible and draws only
// the visible columns.
TEST(DrawTextClipTest, TextCutByTheLeftEdgeKeepsItsPlace)
{
    REQUIRE_FONT(LATIN_FONT);
    Font font;
    ASSERT_TRUE(font.load(LATIN_FONT.c_str(), 14));
    // Each call recreates the 120 x 24 surface and fills it with the background before drawing, so
    // each of the three renders starts the same.
    const auto draw = [&](Surface& s, int32_t x, const Rect* clip) {
        s.create(120, 24);
        Painter painter = s.makePainter();
        painter.fillRaw(BACKGROUND);
        painter.font = &font;
        painter.color = Color(255, 255, 0, 255);
        if (clip != nullptr) {
            painter.setClipRect(*clip);
        }
        painter.drawText("Wavy glyphs", x, 3);
    };
    Surface whole, shifted, clipped;
    draw(whole, 0, nullptr);
    // Drawn 7 to the left, the text must equal the whole render moved 7 left. Glyphs cut by the
    // left edge keep their positions and lose only their hidden columns.
    draw(shifted, -7, nullptr);
    const Rect clip(10, 0, 110, 24);
    // Drawn at 5 with the clip starting at 10, columns from 10 on equal the whole render moved 5
    // right, and columns 0 to 9 keep the background.
    draw(clipped, 5, &clip);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (x + 7 < 120) {
                ASSERT_EQ(*shifted.pixelAddress(x, y), *whole.pixelAddress(x + 7, y)) << x << "," << y;
            }
            const Pixel16 expected = x < 10 ? BACKGROUND : (x >= 5 ? *whole.pixelAddress(x - 5, y) : BACKGROUND);
            ASSERT_EQ(*clipped.pixelAddress(x, y), expected) << x << "," << y;
        }
    }
}

} // namespace
} // namespace swr
