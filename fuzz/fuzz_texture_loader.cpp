// Loads arbitrary bytes as a texture file through a private temporary file.
//
// Headers larger than 4096 x 4096 are skipped: such a texture is reserved with calloc and
// only the few bytes the file holds are touched, which the unit tests check for the largest
// header (65535 x 65535); here it would only make every run slow (the sanitizer's bookkeeping
// of gigabyte blocks) without reaching any other code.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "surface/surface.h"

namespace {

std::string texturePath;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/swr-fuzz-texture-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    texturePath = std::string(pattern) + "/input.dib16";
    static const std::string directory = pattern;
    std::atexit([] {
        unlink(texturePath.c_str());
        rmdir(directory.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace swr;
    constexpr int MAX_SIDE = 4096;
    // The header as the loader reads it: bytes missing from a short file count as 0.
    const int width = size >= 2 ? data[0] | data[1] << 8 : size == 1 ? data[0] : 0;
    const int height = size >= 4 ? data[2] | data[3] << 8 : size == 3 ? data[2] : 0;
    if (static_cast<int64_t>(width) * height > int64_t{MAX_SIDE} * MAX_SIDE) {
        return 0;
    }
    std::ofstream(texturePath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Surface surface;
    std::string error;
    if (!surface.loadDib16(texturePath.c_str(), &error)) {
        check(!error.empty() && surface.pixels() == nullptr);
        return 0;
    }
    check(surface.width() == width && surface.height() == height);
    // The last pixel comes from the file, or stays 0 when the file ends before it.
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    const Pixel16 last = *surface.pixelAddress(width - 1, height - 1);
    check(size > 4 + 2 * (pixelCount - 1) || last == 0);
    return 0;
}
