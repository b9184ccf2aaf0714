#pragma once
// Bakes every material of a model into the one texture the model file can carry, and moves the
// texture coordinates of each mesh into its material's region.
//
// The renderer samples column trunc(u * (W - 1)) after wrapping u into [0, 1], and the loader
// turns the file's v into 1 - v before the same rule picks a row. A region therefore holds its
// material's image as many times side by side as the coordinates need (a tiled floor with u up
// to 3 gets three copies, touching, since the image continues into itself), surrounded by a
// gutter of GUTTER pixels that continues the copies as wrapping would. Coordinates are mapped so
// that the texel they name is the one a wrapping sampler of that image alone would name,
// measured in texel widths (units of 1 / (W - 1)) and kept half a texel inside the region, so
// float rounding of the stored value, of the loader's flip and of the interpolation cannot reach
// a neighbour. Each triangle is first moved by whole numbers so that its coordinates start in
// [0, 1): one stray triangle at u = 37 costs nothing, and a triangle that spans two repeats
// needs two copies wherever it lies.
#include <string>
#include <vector>

#include "import/rgba_image.h"
#include "import/source_model.h"

namespace swr::import {

// The atlas side that baking aims to stay within; larger layouts are scaled down.
constexpr int ATLAS_MAX_SIDE = 8192;
// The most copies of an image a region holds along one axis; coordinates that would need more
// are pressed into the copies there are.
constexpr int MAX_REPEATS = 32;
// Pixels of wrapped image around each region.
constexpr int GUTTER = 2;

struct BakedTexture {
    RgbaImage image;
    // Materials in the texture (materials that look alike share one region).
    size_t materials = 0;
    std::vector<std::string> warnings;
};

// Bakes the materials of model into one image and remaps the meshes' texture coordinates into
// it (splitting vertices that triangles in different repeats share). A model with a single
// material whose coordinates all lie in [0, 1] keeps its coordinates and gets its material's
// image (or a 1x1 patch of its colour) as it is.
BakedTexture bakeMaterials(SourceModel& model, int maxSide = ATLAS_MAX_SIDE);

// The image a material shows: its image, its colour as a 1x1 patch, or for glTF the image times
// the colour in linear light (sRGB in and out).
RgbaImage materialImage(const SourceMaterial& material);

} // namespace swr::import
