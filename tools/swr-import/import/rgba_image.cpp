/*
 * Decodes images with stb_image into 8-bit RGBA, resamples them with an area-weighted box filter,
 * and packs them into 16-bit surfaces. Both decoders ask stb_image for four channels and pass the
 * buffer to takeDecoded, which takes ownership and copies it into an RgbaImage. resizeImage
 * computes one list of BoxSpans per axis with boxSpans. Each output pixel is then the weighted
 * average of the source cells its row span and column span cover. shrinkToFit picks one scale for
 * both sides and hands the target size to resizeImage.
 */
#include "import/rgba_image.h"

#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace swr::import {

namespace {

struct StbFree {
    void operator()(stbi_uc* data) const { stbi_image_free(data); }
};

bool takeDecoded(stbi_uc* data, int width, int height, RgbaImage& image, std::string& error)
{
    // The buffer is wrapped before the null check, so stbi_image_free runs on every return path,
    // the error returns included.
    std::unique_ptr<stbi_uc, StbFree> owned(data);
    if (data == nullptr) {
        const char* reason = stbi_failure_reason();
        error = std::string("cannot decode the image (") + (reason != nullptr ? reason : "unknown reason") + ")";
        return false;
    }
    if (width <= 0 || height <= 0) {
        error = "the image has no pixels";
        return false;
    }
    image.width = width;
    image.height = height;
    // stb_image was asked for four channels, so the buffer holds width * height * 4 bytes whatever
    // the file's own channel count. The product is taken in size_t to avoid int overflow.
    image.pixels.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return true;
}

// One axis of a box filter: output cell i covers source positions [i * ratio, (i + 1) * ratio),
// each source cell weighted by how much of it lies inside.
struct BoxSpan {
    int first;
    int last; // inclusive
    double firstWeight;
    double lastWeight;
};

// Worked example, 5 source cells into 2: ratio 2.5. Cell 0 covers 0..2 with weights 1, 1, 0.5;
// cell 1 covers 2..4 with weights 0.5, 1, 1. Growing 2 into 4 gives ratio 0.5, and each span is a
// single source cell, which is why pixels repeat.
std::vector<BoxSpan> boxSpans(int sourceSize, int targetSize)
{
    std::vector<BoxSpan> spans(static_cast<size_t>(targetSize));
    const double ratio = static_cast<double>(sourceSize) / targetSize;
    for (int i = 0; i < targetSize; ++i) {
        const double start = i * ratio;
        const double end = std::min(static_cast<double>(sourceSize), (i + 1) * ratio);
        BoxSpan& span = spans[static_cast<size_t>(i)];
        // Clamping to sourceSize - 1 keeps rounding in start from indexing past the last cell.
        span.first = std::min(sourceSize - 1, static_cast<int>(start));
        // The max with first keeps last >= first, so every span has at least one cell.
        span.last = std::max(span.first, std::min(sourceSize - 1, static_cast<int>(std::ceil(end)) - 1));
        span.firstWeight = std::min(end, span.first + 1.0) - start;
        // With a single cell, both weights are the covered fraction of that one cell.
        span.lastWeight = span.last == span.first ? span.firstWeight : end - span.last;
    }
    return spans;
}

double spanWeight(const BoxSpan& span, int index)
{
    // first is checked before last, so a single-cell span uses firstWeight; every interior cell
    // weighs 1.
    if (index == span.first) {
        return span.firstWeight;
    }
    return index == span.last ? span.lastWeight : 1.0;
}

} // namespace

bool decodeImageFile(const std::string& path, RgbaImage& image, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::string("cannot open (") + std::strerror(errno) + ")";
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The file stays open only for decoding and is closed whether or not decoding succeeded.
    stbi_uc* data = stbi_load_from_file(file, &width, &height, &channels, 4);
    std::fclose(file);
    return takeDecoded(data, width, height, image, error);
}

bool decodeImageMemory(const uint8_t* data, size_t size, RgbaImage& image, std::string& error)
{
    // stb_image takes an int length, so zero and anything above INT32_MAX are rejected before the
    // cast.
    if (size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        error = "cannot decode the image (" + std::to_string(size) + " bytes)";
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    return takeDecoded(decoded, width, height, image, error);
}

RgbaImage whiteImage()
{
    RgbaImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {255, 255, 255, 255};
    return image;
}

RgbaImage shrinkToFit(const RgbaImage& image, int maxSide)
{
    // An image that already fits is returned as a copy.
    if (image.empty() || (image.width <= maxSide && image.height <= maxSide)) {
        return image;
    }
    // Example: 4000x1000 with maxSide 1024 gives scale 0.256 and a result of 1024x256. The clamp
    // keeps 10000x1 from shrinking its height to 0.
    const double scale = std::min(static_cast<double>(maxSide) / image.width, static_cast<double>(maxSide) / image.height);
    return resizeImage(image, std::clamp(static_cast<int>(std::lround(image.width * scale)), 1, maxSide),
                       std::clamp(static_cast<int>(std::lround(image.height * scale)), 1, maxSide));
}

RgbaImage resizeImage(const RgbaImage& image, int width, int height)
{
    if (image.empty() || (width == image.width && height == image.height)) {
        return image;
    }
    RgbaImage result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height) * 4);

    const std::vector<BoxSpan> columns = boxSpans(image.width, result.width);
    const std::vector<BoxSpan> rows = boxSpans(image.height, result.height);
    uint8_t* out = result.pixels.data();
    // Output is written row by row through out, matching the pixels layout of RgbaImage.
    for (const BoxSpan& row : rows) {
        for (const BoxSpan& column : columns) {
            double sum[4] = {0.0, 0.0, 0.0, 0.0};
            double total = 0.0;
            for (int y = row.first; y <= row.last; ++y) {
                const double rowWeight = spanWeight(row, y);
                for (int x = column.first; x <= column.last; ++x) {
                    const double weight = rowWeight * spanWeight(column, x);
                    const uint8_t* in = image.pixel(x, y);
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += weight * in[c];
                    }
                    total += weight;
                }
            }
            // Dividing by the summed weight normalises the partial edge weights. The rounded value
            // is then clamped to 0..255.
            for (int c = 0; c < 4; ++c) {
                *out++ = static_cast<uint8_t>(std::clamp(std::lround(sum[c] / total), 0L, 255L));
            }
        }
    }
    return result;
}

bool toSurface(const RgbaImage& image, Surface& surface, std::string& error)
{
    if (image.empty() || image.width > MAX_TEXTURE_SIDE || image.height > MAX_TEXTURE_SIDE) {
        error = "a texture must be between 1x1 and 65535x65535 pixels, not " + std::to_string(image.width) + "x" +
                std::to_string(image.height);
        return false;
    }
    surface.create(image.width, image.height);
    // A null pixel pointer after create is reported as lack of memory.
    if (surface.pixels() == nullptr) {
        error = "not enough memory for a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " texture";
        return false;
    }
    for (int y = 0; y < image.height; ++y) {
        Pixel16* out = surface.rowAddress(y);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* in = image.pixel(x, y);
            out[x] = Color(in[0], in[1], in[2], in[3]).pack();
        }
    }
    return true;
}

} // namespace swr::import
