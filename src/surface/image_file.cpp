/*
 * Converts between surfaces of 16-bit pixels and image files. writePng streams rows through
 * libpng's write structures and widens each pixel to 8-bit channels one row at a time. readPng
 * uses libpng's simplified API to decode the whole image into an RGBA byte buffer before it
 * creates the surface. writeDib16 writes a four-byte size header, then each row as byte pairs.
 * Each function returns false with a message naming the path in error, and FilePointer closes any
 * opened file on every return.
 */
#include "surface/image_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace swr {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

inline uint8_t widen(uint32_t channel5)
{
    // Truncating scale of 0..31 onto 0..255: 31 gives 255, 0 gives 0, and 16 gives 4080 / 31 =
    // 131.
    return static_cast<uint8_t>(channel5 * 255 / 31);
}

} // namespace

bool writePng(const Surface& surface, const std::string& path, std::string& error, bool withAlpha)
{
    if (surface.pixels() == nullptr) {
        error = path + ": nothing to write (empty surface)";
        return false;
    }
    FilePointer file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": cannot open for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = path + ": cannot start the PNG writer";
        return false;
    }
    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(surface.width()) * channels);
    // libpng reports a failure in the calls below by jumping back here with a nonzero result, so
    // this branch frees both structures. The row buffer is allocated before the jump point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = path + ": PNG write failed";
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()), static_cast<png_uint_32>(surface.height()), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height(); ++y) {
        const Pixel16* source = surface.rowAddress(y);
        uint8_t* out = row.data();
        for (int x = 0; x < surface.width(); ++x) {
            // Bits 14..10 go to the red channel, 9..5 to green and 4..0 to blue, so 0x7C00 is
            // written as (255, 0, 0).
            const Pixel16 p = source[x];
            *out++ = widen((p >> 10) & 31);
            *out++ = widen((p >> 5) & 31);
            *out++ = widen(p & 31);
            if (withAlpha) {
                *out++ = (p & 0x8000) != 0 ? 255 : 0;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The flush reports write errors still held in the stdio buffer. Closing is left to
    // FilePointer.
    if (std::fflush(file.get()) != 0) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

bool readPng(Surface& surface, const std::string& path, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": cannot read PNG (" + image.message + ")";
        return false;
    }
    // Asking for RGBA makes libpng convert any colour type, so the buffer holds four bytes per
    // pixel in R, G, B, A order.
    image.format = PNG_FORMAT_RGBA;
    // The bound keeps both sizes exact in the int casts passed to create.
    if (image.width == 0 || image.height == 0 || image.width > 65535 || image.height > 65535) {
        png_image_free(&image);
        error = path + ": unsupported PNG size";
        return false;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = path + ": cannot decode PNG (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    // create is virtual, so the target surface's own kind of memory is allocated. A null pixel
    // pointer afterwards means the allocation failed or the size was refused.
    surface.create(static_cast<int>(image.width), static_cast<int>(image.height));
    if (surface.pixels() == nullptr) {
        error = path + ": not enough memory for the image";
        return false;
    }
    const uint8_t* in = rgba.data();
    for (int y = 0; y < surface.height(); ++y) {
        Pixel16* out = surface.rowAddress(y);
        for (int x = 0; x < surface.width(); ++x, in += 4) {
            out[x] = Color(in[0], in[1], in[2], in[3]).pack();
        }
    }
    return true;
}

bool writeDib16(const Surface& surface, const std::string& path, std::string& error)
{
    if (surface.pixels() == nullptr || surface.width() > 65535 || surface.height() > 65535) {
        error = path + ": the surface cannot be stored as a 16-bit image file";
        return false;
    }
    FilePointer file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": cannot open for writing";
        return false;
    }
    // Width, then height, each low byte first: a width of 320 (0x0140) is stored as 0x40, 0x01.
    const uint8_t header[4] = {
        static_cast<uint8_t>(surface.width() & 0xFF), static_cast<uint8_t>(surface.width() >> 8),
        static_cast<uint8_t>(surface.height() & 0xFF), static_cast<uint8_t>(surface.height() >> 8)};
    bool ok = std::fwrite(header, 1, sizeof(header), file.get()) == sizeof(header);
    std::vector<uint8_t> row(static_cast<size_t>(surface.width()) * 2);
    // ok ends the loop at the first short write, and the check after the loop reports it.
    for (int y = 0; ok && y < surface.height(); ++y) {
        const Pixel16* source = surface.rowAddress(y);
        for (int x = 0; x < surface.width(); ++x) {
            // Each pixel is stored low byte first, as in the header.
            row[2 * static_cast<size_t>(x)] = static_cast<uint8_t>(source[x] & 0xFF);
            row[2 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(source[x] >> 8);
        }
        ok = std::fwrite(row.data(), 1, row.size(), file.get()) == row.size();
    }
    if (!ok || std::fflush(file.get()) != 0) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

} // namespace swr
