/*
 * Checks how Surface reads a 16-bit texture file whose header is a width and a height, each a low
 * byte then a high byte, followed by pixels stored row after row in the same byte order. Each
 * table case is written to a temporary file and loaded into a fresh Surface. A successful load is
 * compared pixel by pixel through pixelAddress. A failed load is checked for a null pixel pointer
 * and for an error made of the path, a colon and the reason. Other tests check that failures leave
 * an earlier surface alone, that the largest possible header is handled, and that rows follow a
 * padded pitch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "surface/dib_surface.h"
#include "surface/surface.h"
#include "temp_dir.h"

namespace swr {
namespace {

using testing::TempDir;

// Each int is cut to a char, so the table can spell bytes such as 0 and values above 127 directly.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values) {
        text += static_cast<char>(value);
    }
    return text;
}

// One load attempt: the file's bytes, plus either the expected size and pixels or the expected
// reason for failing.
struct TextureCase {
    const char* name;
    std::string file;
    bool loads;
    int width;
    int height;
    std::vector<Pixel16> pixels; // row after row; empty when the load fails
    const char* error;           // part of the message when the load fails
};

TEST(Texture, LoadsFilesAndRejectsEmptySizes)
{
    // Worked case: {2, 0, 1, 0, 0x1F, 0xFC, 0x34, 0x12} gives width 2 and height 1, then pixels
    // 0xFC1F and 0x1234. The other cases show that bytes past the last pixel are ignored and that
    // pixels the file lacks read as 0. Missing header bytes also read as 0, so {1, 0} becomes 1 x
    // 0 and fails, while {1, 0, 1} becomes 1 x 1 and loads.
    const std::vector<TextureCase> cases = {
        {"2 x 1", bytes({2, 0, 1, 0, 0x1F, 0xFC, 0x34, 0x12}), true, 2, 1, {0xFC1F, 0x1234}, ""},
        {"extra bytes ignored", bytes({2, 0, 1, 0, 0x1F, 0xFC, 0x34, 0x12, 0xFF, 0xFF}), true, 2, 1, {0xFC1F, 0x1234}, ""},
        {"header only", bytes({2, 0, 2, 0}), true, 2, 2, {0, 0, 0, 0}, ""},
        {"short pixels stay 0", bytes({2, 0, 2, 0, 0x01, 0x80, 0x02}), true, 2, 2, {0x8001, 0x0002, 0, 0}, ""},
        {"width 0", bytes({0, 0, 1, 0, 1, 2}), false, 0, 0, {}, "width and height must not be 0, found 0 x 1"},
        {"height 0", bytes({1, 0, 0, 0, 1, 2}), false, 0, 0, {}, "width and height must not be 0, found 1 x 0"},
        {"height cut off", bytes({1, 0}), false, 0, 0, {}, "width and height must not be 0, found 1 x 0"},
        {"high height byte cut off", bytes({1, 0, 1}), true, 1, 1, {0}, ""},
        {"empty file", "", false, 0, 0, {}, "file is empty"},
    };
    TempDir dir;
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("t.dib16", c.file);
        Surface surface;
        std::string error;
        // ASSERT ends the test on a wrong outcome, so a case that fails unexpectedly never reaches
        // the pixel reads below.
        ASSERT_EQ(surface.loadDib16(path.c_str(), &error), c.loads) << error;
        EXPECT_EQ(surface.width(), c.width);
        EXPECT_EQ(surface.height(), c.height);
        // A failed load leaves a fresh surface at 0 x 0 with no pixel memory.
        if (!c.loads) {
            EXPECT_EQ(surface.pixels(), nullptr);
            EXPECT_EQ(error, path + ": " + c.error);
            continue;
        }
        // Reading through pixelAddress makes the comparison independent of how the surface lays
        // out its rows.
        std::vector<Pixel16> pixels;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                pixels.push_back(*surface.pixelAddress(x, y));
            }
        }
        EXPECT_EQ(pixels, c.pixels);
    }
}

TEST(Texture, FailuresLeaveTheSurfaceAsItWas)
{
    TempDir dir;
    Surface surface;
    // The address of the 3 x 3 memory is kept so the test can show that neither failed load
    // replaces it.
    surface.create(3, 3);
    const uint8_t* memory = surface.pixels();
    std::string error;
    const std::string missing = dir.path("wood.dib16");
    EXPECT_FALSE(surface.loadDib16(missing.c_str(), &error));
    EXPECT_EQ(error, missing + ": cannot open file");
    // This call passes no error string; a 0 x 0 header must still fail.
    EXPECT_FALSE(surface.loadDib16(dir.write("zero.dib16", bytes({0, 0, 0, 0})).c_str()));
    EXPECT_EQ(surface.width(), 3);
    EXPECT_EQ(surface.pixels(), memory);
}

TEST(Texture, HugeHeaderOverATinyFileLoadsTheBytesThatAreThere)
{
    TempDir dir;
    const std::string path = dir.write("huge.dib16", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x21, 0x43}));
    Surface surface;
    std::string error;
    // The largest size a header can state; the memory is only reserved, never cleared by hand.
    if (!surface.loadDib16(path.c_str(), &error)) {
        // Either outcome passes, because 65535 x 65535 pixels of 2 bytes each come to about 8 GiB.
        // A surface that cannot get that much memory must say so and hold no memory.
        EXPECT_EQ(error, path + ": cannot allocate 65535 x 65535 pixels");
        EXPECT_EQ(surface.pixels(), nullptr);
        return;
    }
    EXPECT_EQ(surface.width(), 65535);
    EXPECT_EQ(surface.height(), 65535);
    // The two bytes present form the first pixel, 0x4321. The last pixel lies beyond the file and
    // reads as 0.
    EXPECT_EQ(*surface.pixelAddress(0, 0), 0x4321);
    EXPECT_EQ(*surface.pixelAddress(65534, 65534), 0);
}

TEST(Texture, RowsLandAtThePitchOfAPaddedSurface)
{
    TempDir dir;
    // 3 x 2: rows of 6 bytes in the file, 8 in a framebuffer-style surface.
    const std::string path = dir.write("padded.dib16", bytes({3, 0, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}));
    DibSurface surface;
    ASSERT_TRUE(surface.loadDib16(path.c_str()));
    // The file's 6-byte rows must be placed at this surface's 8-byte pitch.
    ASSERT_EQ(surface.pitch(), 8);
    // (2, 0) is the third value, 3. (0, 1) is the fourth value, 4, which the file stores at byte 6
    // of its pixel data but the surface keeps at byte 8 of its memory.
    EXPECT_EQ(*surface.pixelAddress(2, 0), 3);
    EXPECT_EQ(*surface.pixelAddress(0, 1), 4);
    EXPECT_EQ(*surface.pixelAddress(2, 1), 6);
}

} // namespace
} // namespace swr
