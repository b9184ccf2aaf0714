#pragma once
// Pixel-for-pixel frame comparison for golden-image tests.
#include <string>

#include "surface/surface.h"

namespace swr::test {

struct FrameDifference {
    bool sameSize = true;
    long differingPixels = 0;
    int firstX = -1;
    int firstY = -1;
    Pixel16 expected = 0;
    Pixel16 actual = 0;
};

FrameDifference compareFrames(const Surface& expected, const Surface& actual);

// A one-line account of a difference, for test failure messages.
std::string describe(const FrameDifference& difference);

// Writes actual.png, expected.png and diff.png (differing pixels in red over a dimmed copy of the
// expected frame) into failures/<name> below the working directory, so that a person can look at
// a failure. name may contain folders. Returns the folder written to.
std::string saveFailureImages(const std::string& name, const Surface& expected, const Surface& actual);

} // namespace swr::test
