#pragma once
// Golden images: a rendered frame compared pixel for pixel with a PNG kept in the repository.
// With SWR_UPDATE_GOLDEN set the frame is written to the file instead (look at it before
// committing it).
#include <string>

#include <gtest/gtest.h>

#include "surface/surface.h"

namespace swr::test {

// How the frame is kept: RGBA keeps the alpha flag of every pixel; RGB drops it, for frames whose
// pixels all have it clear.
enum class GoldenAlpha { Kept, Clear };

// True when SWR_UPDATE_GOLDEN asks for the files to be rewritten.
bool updatingGoldenImages();

// Success when frame equals the image at path. On a difference the message says how many pixels
// differ and where the first one is, and actual.png, expected.png and diff.png are written to
// failures/<failureName> (see saveFailureImages). When updating, writes the file and succeeds.
testing::AssertionResult matchesGoldenImage(const Surface& frame, const std::string& path,
                                            const std::string& failureName, GoldenAlpha alpha = GoldenAlpha::Kept);

} // namespace swr::test
