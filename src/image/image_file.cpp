/*
 * Moves pixels between 16-bit surfaces and image files. toBytes widens the packed 5-bit channels
 * and 1-bit alpha to 8-bit bytes. encode hands those bytes to stb_image_write in memory, and
 * writeFileBytes puts the result on disk, with the system's reason on failure. .dib16 skips stb
 * and stores the raw 16-bit words. The file name's extension picks the format, and readImage goes
 * the other way, decoding through stb_image and packing each RGBA pixel back into 16 bits.
 */
#include "image/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace swr {

const char* const IMAGE_EXTENSIONS = ".png, .jpg, .jpeg, .bmp, .tga or .dib16";

namespace {

constexpr int JPEG_QUALITY = 95;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

char lowered(char c)
{
    // ASCII only, so the result does not depend on the C locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline uint8_t widen(uint32_t channel5)
{
    // Scales 0..31 to 0..255 with truncation: 31 gives 255 and 16 gives 131.
    return static_cast<uint8_t>(channel5 * 255 / 31);
}

} // namespace

std::vector<uint8_t> toBytes(const Surface& surface, int channels)
{
    // Fills rows top to bottom, with three bytes (R, G, B) per pixel, or four with alpha. A pixel
    // 0xFFFF becomes 255, 255, 255, 255, and 0x7C00 becomes 255, 0, 0, 0.
    std::vector<uint8_t> bytes(static_cast<size_t>(surface.width()) * static_cast<size_t>(surface.height()) *
                               static_cast<size_t>(channels));
    uint8_t* out = bytes.data();
    for (int y = 0; y < surface.height(); ++y) {
        const Pixel16* row = surface.rowAddress(y);
        for (int x = 0; x < surface.width(); ++x) {
            const Pixel16 p = row[x];
            *out++ = widen((p >> 10) & 31);
            *out++ = widen((p >> 5) & 31);
            *out++ = widen(p & 31);
            // Bit 15 is the alpha bit; any channels value other than 4 gives three bytes per
            // pixel.
            if (channels == 4) {
                *out++ = (p & 0x8000) != 0 ? 255 : 0;
            }
        }
    }
    return bytes;
}

namespace {

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Encodes through stb into memory, so that writing the file can report the system's reason.
bool encode(const Surface& surface, ImageFormat format, bool withAlpha, std::vector<uint8_t>& encoded)
{
    // JPEG has no alpha, so withAlpha falls back to RGB for it.
    const int channels = withAlpha && format != ImageFormat::Jpeg ? 4 : 3;
    const std::vector<uint8_t> bytes = toBytes(surface, channels);
    const int width = surface.width();
    const int height = surface.height();
    switch (format) {
    case ImageFormat::Png:
        // The last argument is the row stride in bytes.
        return stbi_write_png_to_func(appendBytes, &encoded, width, height, channels, bytes.data(), width * channels) != 0;
    case ImageFormat::Jpeg:
        return stbi_write_jpg_to_func(appendBytes, &encoded, width, height, channels, bytes.data(), JPEG_QUALITY) != 0;
    case ImageFormat::Bmp:
        return stbi_write_bmp_to_func(appendBytes, &encoded, width, height, channels, bytes.data()) != 0;
    case ImageFormat::Tga:
        return stbi_write_tga_to_func(appendBytes, &encoded, width, height, channels, bytes.data()) != 0;
    case ImageFormat::Dib16:
        // .dib16 is written by writeDib16 and never through stb, so it ends as a failure here.
        break;
    }
    return false;
}

} // namespace

bool hasExtension(const std::string& path, const char* extension)
{
    const size_t length = std::strlen(extension);
    // The path must be longer than the extension, so ".png" alone is not a PNG name. Only the path
    // is lowered, so callers pass the extension in lowercase, and then "shot.PNG" matches ".png".
    if (path.size() <= length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (lowered(path[path.size() - length + i]) != extension[i]) {
            return false;
        }
    }
    return true;
}

std::optional<ImageFormat> imageFormatFor(const std::string& path)
{
    if (hasExtension(path, ".png")) {
        return ImageFormat::Png;
    }
    if (hasExtension(path, ".jpg") || hasExtension(path, ".jpeg")) {
        return ImageFormat::Jpeg;
    }
    if (hasExtension(path, ".bmp")) {
        return ImageFormat::Bmp;
    }
    if (hasExtension(path, ".tga")) {
        return ImageFormat::Tga;
    }
    if (hasExtension(path, ".dib16")) {
        return ImageFormat::Dib16;
    }
    return std::nullopt;
}

bool writeFileBytes(const std::string& path, const void* data, size_t size, std::string& error)
{
    std::error_code ignored;
    // Tested first so that a folder gets a plain message rather than whatever fopen reports.
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + ": is a folder, not a file";
        return false;
    }
    // errno is cleared before each call so that a stale value is never reported as the reason.
    errno = 0;
    FilePointer file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": cannot open for writing (" + std::strerror(errno) + ")";
        return false;
    }
    errno = 0;
    const bool written = std::fwrite(data, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
    // The write or flush error is kept over the close error, which is used only when the first is
    // zero.
    int reason = errno;
    // release hands the file straight to fclose, so the FilePointer does not close it a second
    // time and the result of the close can be checked.
    const bool closed = std::fclose(file.release()) == 0;
    if (reason == 0) {
        reason = errno;
    }
    if (!written || !closed) {
        error = path + ": cannot write (" + (reason != 0 ? std::strerror(reason) : "unknown reason") + ")";
        return false;
    }
    return true;
}

bool writeImage(const Surface& surface, const std::string& path, std::string& error, bool withAlpha)
{
    const std::optional<ImageFormat> format = imageFormatFor(path);
    if (!format) {
        error = path + ": unknown image format (use " + IMAGE_EXTENSIONS + ")";
        return false;
    }
    return writeImageAs(surface, *format, path, error, withAlpha);
}

bool writeImageAs(const Surface& surface, ImageFormat format, const std::string& path, std::string& error,
                  bool withAlpha)
{
    if (format == ImageFormat::Dib16) {
        // This comes before the empty-surface test because writeDib16 makes its own check and
        // gives its own message.
        return writeDib16(surface, path, error);
    }
    if (surface.pixels() == nullptr) {
        error = path + ": nothing to write (empty surface)";
        return false;
    }
    std::vector<uint8_t> encoded;
    if (!encode(surface, format, withAlpha, encoded)) {
        error = path + ": cannot encode a " + std::to_string(surface.width()) + "x" + std::to_string(surface.height()) +
                " image in this format";
        return false;
    }
    return writeFileBytes(path, encoded.data(), encoded.size(), error);
}

bool writeDib16(const Surface& surface, const std::string& path, std::string& error)
{
    if (surface.pixels() == nullptr || surface.width() > 65535 || surface.height() > 65535) {
        error = path + ": a .dib16 file holds at most 65535x65535 pixels";
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + 2 * static_cast<size_t>(surface.width()) * static_cast<size_t>(surface.height()));
    // Writes a 4-byte header, width then height, each as a little-endian 16-bit number: 320 gives
    // 0x40, 0x01. The pixels follow row by row as little-endian words, so a 320 x 200 surface
    // takes 128004 bytes.
    for (const int side : {surface.width(), surface.height()}) {
        bytes.push_back(static_cast<uint8_t>(side & 0xFF));
        bytes.push_back(static_cast<uint8_t>(side >> 8));
    }
    for (int y = 0; y < surface.height(); ++y) {
        const Pixel16* row = surface.rowAddress(y);
        for (int x = 0; x < surface.width(); ++x) {
            bytes.push_back(static_cast<uint8_t>(row[x] & 0xFF));
            bytes.push_back(static_cast<uint8_t>(row[x] >> 8));
        }
    }
    return writeFileBytes(path, bytes.data(), bytes.size(), error);
}

bool readImage(Surface& surface, const std::string& path, std::string& error)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 4 channels makes stb return RGBA whatever the file holds; channels receives the
    // file's own count.
    const std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load(path.c_str(), &width, &height, &channels, 4));
    if (!rgba) {
        const char* reason = stbi_failure_reason();
        error = path + ": cannot read the image (" + (reason != nullptr ? reason : "unknown reason") + ")";
        return false;
    }
    // Checked before create, so an oversized image leaves the surface untouched.
    if (width > 65535 || height > 65535) {
        error = path + ": images wider or taller than 65535 pixels are not supported";
        return false;
    }
    surface.create(width, height);
    if (surface.pixels() == nullptr) {
        error = path + ": not enough memory for the image";
        return false;
    }
    const uint8_t* in = rgba.get();
    for (int y = 0; y < surface.height(); ++y) {
        Pixel16* out = surface.rowAddress(y);
        for (int x = 0; x < surface.width(); ++x, in += 4) {
            // Packs each RGBA quadruple of bytes into one 16-bit surface pixel.
            out[x] = Color(in[0], in[1], in[2], in[3]).pack();
        }
    }
    return true;
}

} // namespace swr
