#pragma once
// Whole-surface image files. The file name's extension chooses the format: PNG, JPEG, BMP and
// TGA (8 bits per channel, through stb), or the raw 16-bit frame layout (u16 width, u16 height,
// then width x height 16-bit pixels, rows from the top, all little-endian), which is also the
// layout of texture files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "surface/surface.h"

namespace swr {

enum class ImageFormat { Png, Jpeg, Bmp, Tga, Dib16 };

// The extensions writeImage knows, for messages: ".png, .jpg, .jpeg, .bmp, .tga or .dib16".
extern const char* const IMAGE_EXTENSIONS;

// The format named by the path's extension (any letter case); none for any other extension.
std::optional<ImageFormat> imageFormatFor(const std::string& path);

// Whether the path ends in the given extension (".png"), ignoring letter case.
bool hasExtension(const std::string& path, const char* extension);

// Writes the surface in the format its extension names. Each 5-bit channel c becomes
// c * 255 / 31. With withAlpha, PNG, BMP and TGA get an alpha channel from bit 15 (255 when
// set, 0 when clear); JPEG has none. On failure error reads "PATH: reason", with the system's
// reason when the file cannot be written.
bool writeImage(const Surface& surface, const std::string& path, std::string& error, bool withAlpha = false);

// The same in the given format, whatever the path's extension.
bool writeImageAs(const Surface& surface, ImageFormat format, const std::string& path, std::string& error,
                  bool withAlpha = false);

// Writes the surface in the raw 16-bit layout whatever the extension. Sizes above 65535
// cannot be written.
bool writeDib16(const Surface& surface, const std::string& path, std::string& error);

// Reads a PNG, JPEG, BMP or TGA file into a surface: channels keep their top five bits, the
// alpha flag is set where alpha >= 128 (always for images without alpha).
bool readImage(Surface& surface, const std::string& path, std::string& error);

// The surface as 8-bit RGB (channels 3) or RGBA (channels 4) rows, top row first, each 5-bit
// channel c widened to c * 255 / 31 and alpha 255 or 0 from bit 15.
std::vector<uint8_t> toBytes(const Surface& surface, int channels);

// Writes bytes to a new file (replacing any old one). On failure error reads "PATH: reason"
// with the system's reason; a folder in the way is reported as one.
bool writeFileBytes(const std::string& path, const void* data, size_t size, std::string& error);

} // namespace swr
