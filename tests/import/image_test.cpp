// Image decoding, shrinking and packing into 16-bit textures, and the --image conversions.
#include <gtest/gtest.h>

#include "import/rgba_image.h"
#include "import_test_support.h"
#include "image/image_file.h"

namespace swr::import {
namespace {

using test::IMPORT_DATA_DIR;
using test::runImport;
using test::ScratchFolder;

// Pixels are RGBA bytes, four per pixel, row after row; the byte count is not checked against
// width and height.
RgbaImage makeImage(int width, int height, std::initializer_list<uint8_t> pixels)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels = pixels;
    return image;
}

TEST(TextureImage, PngWithAlphaPacksToFiveBitsAndTheAlphaFlag)
{
    RgbaImage image;
    std::string error;
    // Decoding reports failure by returning false with a message in error.
    ASSERT_TRUE(decodeImageFile(IMPORT_DATA_DIR + "/alpha.png", image, error)) << error;
    Surface surface;
    // Each packed pixel has the alpha flag in its top bit and three five-bit channels below it,
    // red highest, as the shifted expressions in the second row of the table show.
    ASSERT_TRUE(toSurface(image, surface, error)) << error;
    ASSERT_EQ(surface.width(), 4);
    ASSERT_EQ(surface.height(), 2);
    // Row 0: alpha 0, 127, 128, 255; row 1: channel values on both sides of 5-bit steps.
    const Pixel16 expected[2][4] = {
        {0x7C00, 0x03E0, 0x801F, 0xFFFF},
        {0x8000 | 1 << 10 | 2 << 5 | 3, 0x8000 | 0 << 10 | 1 << 5 | 2, 31 << 10 | 30 << 5 | 29,
         0x8000 | 12 << 10 | 18 << 5 | 25},
    };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(*surface.pixelAddress(x, y), expected[y][x]) << "pixel " << x << ", " << y;
        }
    }
}

TEST(TextureImage, UnreadableImagesAreReported)
{
    ScratchFolder folder;
    // A file with a png name but text inside fails at decoding, while a missing file fails at
    // opening, and the messages tell the two apart.
    folder.writeText("noise.png", "this is not an image");
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(decodeImageFile(folder.file("noise.png"), image, error));
    EXPECT_NE(error.find("cannot decode"), std::string::npos) << error;
    EXPECT_FALSE(decodeImageFile(folder.file("missing.png"), image, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(TextureImage, ShrinkingAveragesBoxesAndKeepsTheAspectRatio)
{
    // 4x2 to 2x1: each output pixel is the mean of a 2x2 block.
    const RgbaImage image = makeImage(4, 2, {0,   0,   0,   0,   100, 0,  0,  255, 200, 200, 200, 200, 0,   0,   0,   0,
                                             100, 100, 100, 100, 100, 0,  0,  255, 0,   40,  80,  120, 0,   0,   0,   0});
    // First output pixel: red (0 + 100 + 100 + 100) / 4 = 75, green 100 / 4 = 25, alpha (0 + 255 +
    // 100 + 255) / 4 = 152.5, which rounds to 153.
    const RgbaImage half = shrinkToFit(image, 2);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.pixels, (std::vector<uint8_t>{75, 25, 25, 153, 50, 60, 70, 80}));

    // 3x1 to 2x1: the middle pixel is split half and half between the two outputs.
    const RgbaImage three = makeImage(3, 1, {0, 0, 0, 0, 90, 90, 90, 90, 180, 180, 180, 180});
    // Each output pixel covers 1.5 source pixels: (0 + 0.5 * 90) / 1.5 = 30 and (0.5 * 90 + 180) /
    // 1.5 = 150.
    const RgbaImage two = shrinkToFit(three, 2);
    ASSERT_EQ(two.width, 2);
    EXPECT_EQ(two.pixels, (std::vector<uint8_t>{30, 30, 30, 30, 150, 150, 150, 150}));

    // A long thin image keeps at least one row; one that fits is left alone.
    EXPECT_EQ(shrinkToFit(makeImage(4, 1, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}), 2).height, 1);
    const RgbaImage fits = shrinkToFit(three, 3);
    EXPECT_EQ(fits.width, 3);
    // An image within the limit comes back with the same size and the same pixels.
    EXPECT_EQ(fits.pixels, three.pixels);
}

TEST(ImageConversion, PngAndTextureFileConvertBothWaysWithoutLoss)
{
    ScratchFolder folder;
    const std::string dib = folder.file("alpha.dib16");
    const std::string png = folder.file("back.png");
    const std::string again = folder.file("again.dib16");
    // PNG to texture, texture back to PNG, then that PNG to texture again; equal texture files
    // show nothing was lost either way.
    ASSERT_EQ(runImport({"--image", IMPORT_DATA_DIR + "/alpha.png", dib}).exitCode, 0);
    ASSERT_EQ(runImport({"--image", dib, png}).exitCode, 0);
    ASSERT_EQ(runImport({"--image", png, again}).exitCode, 0);
    const std::string first = test::readFile(dib);
    // Four header bytes plus 4 by 2 pixels of two bytes each: 4 + 16 = 20.
    EXPECT_EQ(first.size(), 4u + 2 * 4 * 2);
    EXPECT_EQ(first, test::readFile(again));
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"again.dib16", "alpha.dib16", "back.png"}));

    // The loader reads what was written.
    Surface loaded;
    ASSERT_TRUE(loaded.loadDib16(dib.c_str()));
    // Pixel (2, 0) is the alpha 128 pixel, and its packed value matches the decoding test above.
    EXPECT_EQ(*loaded.pixelAddress(2, 0), 0x801F);
}

TEST(ImageConversion, ImagesTooWideForATextureAreShrunk)
{
    ScratchFolder folder;
    Surface wide;
    // 70000 columns is wider than the 65535 a texture takes, so the tool has to shrink the image.
    wide.create(70000, 2);
    for (int x = 0; x < wide.width(); ++x) {
        *wide.pixelAddress(x, 0) = Color(255, 0, 0, 255).pack();
        *wide.pixelAddress(x, 1) = Color(0, 0, 255, 255).pack();
    }
    std::string error;
    // writeImage saves the surface as a PNG, giving the tool an input too wide for a texture.
    ASSERT_TRUE(writeImage(wide, folder.file("wide.png"), error)) << error;
    const test::ToolRun run = runImport({"--image", folder.file("wide.png"), folder.file("wide.dib16")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Surface texture;
    ASSERT_TRUE(texture.loadDib16(folder.file("wide.dib16").c_str()));
    EXPECT_EQ(texture.width(), 65535);
    // The rows keep their colours after shrinking, red on top and blue below.
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(*texture.pixelAddress(40000, 0), Color(255, 0, 0, 255).pack());
    EXPECT_EQ(*texture.pixelAddress(40000, 1), Color(0, 0, 255, 255).pack());
}

TEST(ImageConversion, BadInputFailsWithItsNameAndLeavesNoFile)
{
    ScratchFolder folder;
    folder.writeText("notes.txt", "plain text");
    // A header for 4x4 pixels followed by only two of them.
    folder.writeText("short.dib16", std::string("\x04\x00\x04\x00\x01\x02\x03\x04", 8));
    folder.writeText("empty.dib16", "");
    const std::string inputs[] = {folder.file("notes.txt"), folder.file("short.dib16"), folder.file("empty.dib16"),
                                  folder.file("missing.png")};
    // Plain text, a truncated texture, an empty file and a missing image each fail with exit code
    // 1 and a message starting with the input's path.
    for (const std::string& input : inputs) {
        const test::ToolRun run = runImport({"--image", input, folder.file("out.png")});
        EXPECT_EQ(run.exitCode, 1) << input;
        EXPECT_EQ(run.errors.rfind("swr-import: " + input + ": ", 0), 0u) << run.errors;
    }
    // None of the failures created out.png.
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"empty.dib16", "notes.txt", "short.dib16"}));
    // Without an output path the command is a usage error, exit code 2.
    EXPECT_EQ(runImport({"--image", IMPORT_DATA_DIR + "/alpha.png"}).exitCode, 2);
}

} // namespace
} // namespace swr::import
