// Texture files: a little-endian 16-bit width and height, then width * height pixels in the
// surface's own 16-bit format, row 0 first. The pixels are copied straight into a Surface.
#include <algorithm>
#include <cstdint>
#include <string>

#include "io/file.h"
#include "surface/surface.h"

namespace swr {

namespace {

bool textureError(std::string* error, const char* path, const std::string& message)
{
    if (error != nullptr) {
        *error = std::string(path) + ": " + message;
    }
    return false;
}

} // namespace

bool Surface::loadDib16(const char* path, std::string* error)
{
    File file;
    if (!file.open(path, FileMode::Read)) {
        return textureError(error, path, file.openError());
    }
    // Header bytes missing from a short file count as 0.
    uint16_t width = 0;
    uint16_t height = 0;
    file.readValue(width);
    file.readValue(height);
    if (width == 0 || height == 0) {
        return textureError(error, path,
                            "width and height must not be 0, found " + std::to_string(width) + " x " +
                                std::to_string(height));
    }

    create(width, height);
    if (pixels() == nullptr) {
        return textureError(error, path,
                            "cannot allocate " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    }

    // Pixels the file does not hold stay 0 as create left them. Only the bytes the file has
    // are read, so a huge header over a tiny file touches no more memory than the file fills.
    const size_t rowBytes = 2 * static_cast<size_t>(width);
    size_t available = file.size() > 4 ? static_cast<size_t>(file.size()) - 4 : 0;
    if (static_cast<size_t>(pitch()) == rowBytes) {
        const size_t bytes = std::min(available, rowBytes * height);
        file.read(pixels(), static_cast<int32_t>(bytes));
        return true;
    }
    // A subclass may pad its rows: copy row by row.
    for (int y = 0; y < height && available > 0; ++y) {
        const size_t bytes = std::min(available, rowBytes);
        file.read(rowAddress(y), static_cast<int32_t>(bytes));
        available -= bytes;
    }
    return true;
}

} // namespace swr
