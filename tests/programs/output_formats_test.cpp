// What swr-render writes, read back: each still format by its header (and the lossless ones
// pixel for pixel), and the turntable animations frame by frame.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <webp/demux.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/image_file.h"
#include "program_run.h"
#include "surface/pixel.h"
#include "surface/surface.h"

namespace swr::test {
namespace {

// Every render below draws this model, so reference frames and encoded files come from the same
// scene.
const std::string MODEL = std::string(SWR_ASSETS_DIR) + "/chess.tmd";
// WIDTH and HEIGHT must agree with the "64x40" passed to every render.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 40;

// Prepends the same model, size and angle to every run, so separate runs draw identical frames;
// the arguments are taken by value, so the insert leaves the caller's list unchanged.
void render(const Scratch& scratch, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {MODEL, "--size", "64x40", "--angle", "0.7"});
    const ProgramRun run = runProgram("swr-render", arguments, scratch.path());
    ASSERT_EQ(run.status, 0) << run.errors;
}

void loadFrame(const std::string& path, Surface& frame)
{
    // Failing assertions inside a helper end only this helper, so callers then go on with an empty
    // frame.
    ASSERT_TRUE(frame.loadDib16(path.c_str())) << path;
}

// The frame's pixel widened to 8 bits per channel, as every writer widens it.
Color widened(const Surface& frame, int x, int y)
{
    // rowAddress(y)[x] is the stored 16-bit pixel, and unpack gives its 8-bit channels for
    // comparing with decoded files.
    return unpack(frame.rowAddress(y)[x]);
}

TEST(OutputFormats, StillsByExtension)
{
    Scratch scratch;
    render(scratch, {"--raw", "frame.dib16"});
    Surface frame;
    loadFrame(scratch.file("frame.dib16"), frame);
    ASSERT_EQ(frame.width(), WIDTH);
    const std::string dib = readBytes(scratch.file("frame.dib16"));
    // The header holds the width 64 and the height 40 as little-endian 16-bit numbers, followed by
    // 2 bytes per pixel: 4 + 2 * 64 * 40 = 5124 bytes in all.
    EXPECT_EQ(dib.substr(0, 4), std::string("\x40\x00\x28\x00", 4));
    EXPECT_EQ(dib.size(), 4u + 2u * WIDTH * HEIGHT);

    const struct {
        const char* name;
        std::string magic;
        bool lossless;
    } cases[] = {
        {"f.png", "\x89PNG\r\n\x1a\n", true},
        {"f.PNG", "\x89PNG\r\n\x1a\n", true},
        {"f.jpg", "\xff\xd8\xff", false},
        {"f.jpeg", "\xff\xd8\xff", false},
        {"f.bmp", "BM", true},
        {"f.tga", std::string("\x00\x00\x0a", 3), true}, // no id, no colour map, run-length true colour
        {"f.dib16", std::string("\x40\x00\x28\x00", 4), true},
    };
    for (const auto& c : cases) {
        // Each case writes a new name into the same scratch folder, so no case reads a file left
        // behind by another.
        render(scratch, {"--out", c.name});
        const std::string bytes = readBytes(scratch.file(c.name));
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic) << c.name;
        Surface back;
        std::string error;
        // The raw format is read back with loadDib16; every other format goes through readImage,
        // which reports its reason in error.
        const bool raw = std::string(c.name).ends_with(".dib16");
        if (raw) {
            ASSERT_TRUE(back.loadDib16(scratch.file(c.name).c_str())) << c.name;
        } else {
            ASSERT_TRUE(readImage(back, scratch.file(c.name), error)) << error;
        }
        EXPECT_EQ(back.width(), WIDTH) << c.name;
        EXPECT_EQ(back.height(), HEIGHT) << c.name;
        // JPEG is lossy, so for it only the signature and the size are checked.
        if (!c.lossless) {
            continue;
        }
        int differing = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                // The 8-bit formats carry no alpha here: read back, every pixel is opaque.
                const Pixel16 want = raw ? frame.rowAddress(y)[x] : frame.rowAddress(y)[x] | 0x8000;
                differing += back.rowAddress(y)[x] != want ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

TEST(OutputFormats, WebpTurntableDecodesToTheExactFrames)
{
    Scratch scratch;
    // The three-frame turntable and its last frame as raw come from one run; the single-frame run
    // below gives the first frame, which animation frame 0 must match.
    render(scratch, {"--frames", "3", "--out", "spin.webp", "--raw", "last.dib16"});
    render(scratch, {"--raw", "first.dib16"});
    Surface first;
    Surface last;
    loadFrame(scratch.file("first.dib16"), first);
    loadFrame(scratch.file("last.dib16"), last);

    const std::string bytes = readBytes(scratch.file("spin.webp"));
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr);
    WebPAnimInfo info;
    ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
    EXPECT_EQ(info.canvas_width, static_cast<uint32_t>(WIDTH));
    EXPECT_EQ(info.canvas_height, static_cast<uint32_t>(HEIGHT));
    EXPECT_EQ(info.frame_count, 3u);
    // A loop count of 0 means the animation repeats forever.
    EXPECT_EQ(info.loop_count, 0u);
    std::vector<int> timestamps;
    for (int index = 0; WebPAnimDecoderHasMoreFrames(decoder); ++index) {
        uint8_t* rgba = nullptr;
        int timestamp = 0;
        ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &rgba, &timestamp));
        timestamps.push_back(timestamp);
        // Only frames 0 and 2 have a reference; for frame 1 expected is null, the pixel loop does
        // not run, and differing stays 0.
        const Surface* expected = index == 0 ? &first : index == 2 ? &last : nullptr;
        int differing = 0;
        for (int y = 0; expected != nullptr && y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const uint8_t* p = rgba + 4 * (static_cast<size_t>(y) * WIDTH + x);
                const Color want = widened(*expected, x, y);
                // A pixel differs if any colour channel differs or it is not fully opaque (alpha
                // 255).
                differing += p[0] != want.red || p[1] != want.green || p[2] != want.blue || p[3] != 255 ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "frame " << index;
    }
    WebPAnimDecoderDelete(decoder);
    // 30 frames a second: each frame's end time in milliseconds.
    EXPECT_EQ(timestamps, (std::vector<int>{33, 66, 100}));
}

TEST(OutputFormats, GifTurntableHasThreeLoopingFramesAtThirtyPerSecond)
{
    Scratch scratch;
    render(scratch, {"--frames", "3", "--out", "spin.gif", "--raw", "last.dib16"});
    Surface last;
    loadFrame(scratch.file("last.dib16"), last);

    int error = 0;
    GifFileType* gif = DGifOpenFileName(scratch.file("spin.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    // DGifSlurp reads every image with its extension blocks into SavedImages, which the checks
    // below index.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, WIDTH);
    EXPECT_EQ(gif->SHeight, HEIGHT);
    ASSERT_EQ(gif->ImageCount, 3);
    std::vector<int> delays;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        // DelayTime is in hundredths of a second: 3 + 4 + 3 = 10, so three frames take 0.1 s, 30
        // frames a second.
        delays.push_back(control.DelayTime);
    }
    // Hundredths of a second, averaging 1/30 s.
    EXPECT_EQ(delays, (std::vector<int>{3, 4, 3}));
    bool loops = false;
    for (int i = 0; i < gif->SavedImages[0].ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = gif->SavedImages[0].ExtensionBlocks[i];
        // A NETSCAPE2.0 application extension on the first image is the GIF looping block.
        loops = loops || (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0");
    }
    EXPECT_TRUE(loops);

    // The last frame, through its palette, stays close to the drawn frame.
    const SavedImage& image = gif->SavedImages[2];
    // A frame's own colour map takes precedence; otherwise the global map applies.
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    long totalError = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // RasterBits holds one palette index per pixel, read here row by row at WIDTH entries
            // a row.
            const GifColorType& seen = map->Colors[image.RasterBits[static_cast<size_t>(y) * WIDTH + x]];
            const Color want = widened(last, x, y);
            totalError += std::abs(seen.Red - want.red) + std::abs(seen.Green - want.green) +
                          std::abs(seen.Blue - want.blue);
        }
    }
    // Mean absolute error per channel: the total is divided by 3 * 64 * 40 = 7680 channel values
    // and must stay under 4 out of 255.
    EXPECT_LT(static_cast<double>(totalError) / (3.0 * WIDTH * HEIGHT), 4.0);
    DGifCloseFile(gif, &error);
}

} // namespace
} // namespace swr::test
