/*
 * Compares a rendered frame with a PNG on disk, or rewrites that PNG when the SWR_UPDATE_GOLDEN
 * variable is present. In Clear mode the alpha flag is cleared from the expected pixels before
 * comparing. A mismatch writes failure images through saveFailureImages, and its folder is named
 * in the gtest failure message.
 */
#include "golden_image.h"

#include <cstdlib>
#include <filesystem>

#include "frame_compare.h"
#include "image/image_file.h"

namespace swr::test {

bool updatingGoldenImages()
{
    // Only the presence of the variable counts: any value, including an empty one or "0", turns
    // updating on.
    return std::getenv("SWR_UPDATE_GOLDEN") != nullptr;
}

testing::AssertionResult matchesGoldenImage(const Surface& frame, const std::string& path,
                                            const std::string& failureName, GoldenAlpha alpha)
{
    std::string error;
    const bool withAlpha = alpha == GoldenAlpha::Kept;
    if (updatingGoldenImages()) {
        // Missing parent folders are created so that a new golden file can be written somewhere
        // new.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // In update mode nothing is compared; the test passes whenever the write succeeds.
        if (!writeImage(frame, path, error, withAlpha)) {
            return testing::AssertionFailure() << error;
        }
        return testing::AssertionSuccess();
    }
    Surface expected;
    if (!readImage(expected, path, error)) {
        return testing::AssertionFailure() << path << ": " << error << " (SWR_UPDATE_GOLDEN=1 writes it)";
    }
    // Only the expected pixels are masked, not the frame. So a frame pixel that has the flag set
    // still counts as a difference when compared with an RGB golden file.
    if (!withAlpha) {
        // An RGB file holds no alpha flag: every expected pixel has it clear.
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                *expected.pixelAddress(x, y) &= 0x7FFF;
            }
        }
    }
    const FrameDifference difference = compareFrames(expected, frame);
    // sameSize is tested as well, because compareFrames also reports zero differing pixels when
    // the sizes differ.
    if (difference.sameSize && difference.differingPixels == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << failureName << ": " << describe(difference) << "; images in "
                                       << saveFailureImages(failureName, expected, frame);
}

} // namespace swr::test
