/*
 * Writes the expected frame, the actual frame and, when their sizes agree, a per-pixel difference
 * picture into failures/<name> under the working directory, then returns that folder. Errors from
 * writeImage are collected into one string and not reported, so the returned path does not prove
 * the files exist.
 */
#include <filesystem>

#include "frame_compare.h"
#include "image/image_file.h"

namespace swr::test {

std::string saveFailureImages(const std::string& name, const Surface& expected, const Surface& actual)
{
    const std::filesystem::path folder = std::filesystem::current_path() / "failures" / name;
    std::filesystem::create_directories(folder);
    std::string error;
    writeImage(actual, (folder / "actual.png").string(), error);
    writeImage(expected, (folder / "expected.png").string(), error);
    // The difference picture reads both surfaces at the same coordinates, so it is made only when
    // width and height both match.
    if (expected.width() == actual.width() && expected.height() == actual.height()) {
        Surface diff;
        diff.create(expected.width(), expected.height());
        for (int y = 0; y < expected.height(); ++y) {
            // In the dimmed pixel, each 5-bit channel is shifted down two bits and masked, so bits
            // from the neighbouring channel and the alpha flag are dropped; for example, a channel
            // of 31 becomes 7.
            for (int x = 0; x < expected.width(); ++x) {
                const Pixel16 e = *expected.pixelAddress(x, y);
                const Pixel16 a = *actual.pixelAddress(x, y);
                // Same: the expected pixel at a quarter brightness; different: bright red.
                *diff.pixelAddress(x, y) = e == a ? static_cast<Pixel16>((e >> 2) & 0x1CE7) : Pixel16{0x7C00};
            }
        }
        writeImage(diff, (folder / "diff.png").string(), error);
    }
    return folder.string();
}

} // namespace swr::test
