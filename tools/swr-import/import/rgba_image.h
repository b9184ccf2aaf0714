#pragma once
// Decoded images in 8-bit RGBA and their conversion to the renderer's 16-bit textures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "surface/surface.h"

namespace swr::import {

// The largest side a texture file can describe.
constexpr int MAX_TEXTURE_SIDE = 65535;

struct RgbaImage {
    int width = 0;
    int height = 0;
    // Four bytes per pixel (red, green, blue, alpha), rows from the top, no padding.
    std::vector<uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* pixel(int x, int y) const
    {
        return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

// PNG, JPEG, TGA or BMP (and the other formats stb_image reads). The error names no path.
bool decodeImageFile(const std::string& path, RgbaImage& image, std::string& error);
bool decodeImageMemory(const uint8_t* data, size_t size, RgbaImage& image, std::string& error);

// A single opaque white pixel: the texture of a model that has none.
RgbaImage whiteImage();

// Shrinks an image with a box filter so that neither side exceeds maxSide, keeping the aspect
// ratio (each side at least 1). Images that fit are returned unchanged.
RgbaImage shrinkToFit(const RgbaImage& image, int maxSide);

// Resizes an image to exactly width x height with a box filter (for shrinking; growing repeats
// pixels).
RgbaImage resizeImage(const RgbaImage& image, int width, int height);

// Packs every pixel to 5-5-5 with the alpha flag set where alpha >= 128. False when the image
// is empty, too large for a texture file or the memory cannot be had.
bool toSurface(const RgbaImage& image, Surface& surface, std::string& error);

} // namespace swr::import
