#include "frame_compare.h"

namespace swr::test {

// Builds without image files (WebAssembly) describe the difference only.
std::string saveFailureImages(const std::string& /*name*/, const Surface& /*expected*/, const Surface& /*actual*/)
{
    return "(no failure images in this build)";
}

} // namespace swr::test
