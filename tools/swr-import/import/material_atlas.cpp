/*
 * Packs each distinct material look into one RGBA atlas and rewrites every mesh's texture
 * coordinates to point into it. bakeMaterials groups materials by lookKey into Regions. It then
 * works out, for each triangle, a whole-number Shift and the number of image copies its region
 * needs. layOut scales the images and shelf-packs the regions, remapMesh rewrites the vertices
 * against the final atlas size, and compose paints the copies and their wrapped gutters. The
 * Region positions set by packing and the images set by scaling are shared state, so remapping and
 * composing must both follow a successful layOut and use the same width and height.
 */
#include "import/material_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace swr::import {

namespace {

// Below this much past a whole number a coordinate is taken to end on it (float noise in the
// source would otherwise cost a whole extra copy).
constexpr double WHOLE_TOLERANCE = 1e-4;

// The standard sRGB decoding curve, taking and giving values in [0, 1].
double srgbToLinear(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

uint8_t linearToSrgbByte(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    const double srgb = value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1.0 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(std::clamp(srgb, 0.0, 1.0) * 255.0));
}

// Rounds a [0, 1] float to a byte: 0.5 gives lround(127.5) = 128.
uint8_t unitToByte(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(static_cast<double>(value), 0.0, 1.0) * 255.0));
}

// A 1x1 image of one colour, used for colour-only materials and for the white fallback.
RgbaImage solidImage(const std::array<uint8_t, 4>& color)
{
    RgbaImage image;
    image.width = 1;
    image.height = 1;
    image.pixels.assign(color.begin(), color.end());
    return image;
}

// What identifies a material's look: materials with the same key share a region.
std::string lookKey(const SourceMaterial& material)
{
    // Image materials are keyed by their resolved image source, so materials naming the same
    // decoded file can share a region.
    std::string key = material.image.empty() ? std::string("colour") : "image " + material.imageSource;
    // A colour-only material appends the bytes of its 1x1 look, so colours that round to the same
    // bytes share a region. An image material under the linear product rule appends its raw colour
    // factors, because look stays empty for it, so one image tinted differently gets separate
    // regions. Other image materials are keyed by the source alone.
    if (material.image.empty() || material.rule == ColorRule::LinearProduct) {
        const RgbaImage look = material.image.empty() ? materialImage(material) : RgbaImage();
        for (int c = 0; c < 4; ++c) {
            key += ' ';
            key += look.empty() ? std::to_string(material.color[c]) : std::to_string(look.pixels[c]);
        }
    }
    return key;
}

// One atlas region: the image repeated repeatsU by repeatsV times inside a GUTTER border. full is
// kept so that each rescale starts from the original rather than compounding earlier resamples.
struct Region {
    RgbaImage full;  // the material's image at its own size
    RgbaImage image; // as placed, possibly scaled down
    // Set for colour-only materials. Solid regions stay 1x1 through scaling, and all their
    // vertices land on the single texel.
    bool solid = false;
    int repeatsU = 1;
    int repeatsV = 1;
    // Set when some triangle needed more than MAX_REPEATS copies on an axis; it only triggers a
    // warning.
    bool repeatsCapped = false;
    std::string name;
    // Top left corner of the region, gutter included.
    int x = 0;
    int y = 0;

    // A 64 px image needing 3 copies gives a tile width of 192, and width() adds the two 2-pixel
    // gutters for 196.
    int tileWidth() const { return image.width * repeatsU; }
    int tileHeight() const { return image.height * repeatsV; }
    int width() const { return tileWidth() + 2 * GUTTER; }
    int height() const { return tileHeight() + 2 * GUTTER; }
};

// The whole-number move that brings a triangle's smallest coordinate into [0, 1).
struct Shift {
    double u = 0.0;
    double v = 0.0;
};

// The tolerance lets a span of 2.00003 count as 2 copies, while 2.5 gives 3. A span at or below
// zero still needs one copy. Anything past the cap returns MAX_REPEATS + 1 so the caller can tell
// the cap was hit.
int repeatsFor(double span)
{
    const double needed = std::ceil(span - WHOLE_TOLERANCE);
    return needed < 1.0 ? 1 : (needed > MAX_REPEATS ? MAX_REPEATS + 1 : static_cast<int>(needed));
}

// Shelves, tallest regions first, in a strip of the given width. Returns the height used.
int packShelves(std::vector<Region>& regions, const std::vector<size_t>& order, int stripWidth, int& usedWidth)
{
    int x = 0;
    int y = 0;
    int shelf = 0;
    usedWidth = 0;
    for (size_t index : order) {
        Region& region = regions[index];
        // A new shelf starts when the region would overflow the strip, except for the first region
        // on a shelf, which is placed even if wider than the strip.
        if (x > 0 && x + region.width() > stripWidth) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        region.x = x;
        region.y = y;
        x += region.width();
        shelf = std::max(shelf, region.height());
        usedWidth = std::max(usedWidth, x);
    }
    // The height used is the last shelf's top plus its tallest region.
    return y + shelf;
}

// Tries a near-square strip first (the square root of the total region area, but at least the
// widest region), then the full maxSide width. For example, regions totalling 1,000,000 px² with
// maxSide 8192 first try a 1000-wide strip. Fails if the widest region, or the height reached with
// both strips, exceeds maxSide.
bool pack(std::vector<Region>& regions, int maxSide, int& width, int& height)
{
    std::vector<size_t> order(regions.size());
    double area = 0.0;
    int widest = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        order[i] = i;
        area += static_cast<double>(regions[i].width()) * regions[i].height();
        widest = std::max(widest, regions[i].width());
    }
    if (widest > maxSide) {
        return false;
    }
    // The stable sort keeps regions of equal height in first-use order, so the layout is
    // deterministic.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return regions[a].height() > regions[b].height(); });
    const int square = static_cast<int>(std::min(static_cast<double>(maxSide), std::ceil(std::sqrt(area))));
    for (int strip : {std::max(widest, square), maxSide}) {
        height = packShelves(regions, order, strip, width);
        if (height <= maxSide) {
            return true;
        }
    }
    return false;
}

// Resizes each image region from its full image to the given factor. Sizes are truncated but kept
// at least 1 px per side, and solid regions keep their 1x1 image.
void scaleRegions(std::vector<Region>& regions, double scale)
{
    for (Region& region : regions) {
        if (region.solid) {
            continue;
        }
        const int w = std::max(1, static_cast<int>(region.full.width * scale));
        const int h = std::max(1, static_cast<int>(region.full.height * scale));
        region.image = resizeImage(region.full, w, h);
    }
}

// Lays the regions out, scaling the images down until they fit; false if even 1x1 images do not.
bool layOut(std::vector<Region>& regions, int maxSide, int& width, int& height, double& scale)
{
    // Start from the scale at which the images alone would fill the square, then step down.
    double area = 0.0;
    // Only the tiles are counted, not the gutters or the shelf waste, so this first guess can
    // still be too large for the loop below.
    for (const Region& region : regions) {
        area += static_cast<double>(region.tileWidth()) * region.tileHeight();
    }
    const double budget = static_cast<double>(maxSide) * maxSide;
    // Tiles totalling twice 8192² px give scale sqrt(0.5) ≈ 0.707 before any packing is tried.
    scale = area > budget ? std::sqrt(budget / area) : 1.0;
    if (scale < 1.0) {
        scaleRegions(regions, scale);
    }
    // Each failed attempt shrinks the scale by 10%. Two hundred steps reach about 7e-10 of the
    // start, where every image has been clamped to 1x1.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (pack(regions, maxSide, width, height)) {
            return true;
        }
        scale *= 0.9;
        scaleRegions(regions, scale);
    }
    return false;
}

// A remainder that stays non-negative: wrap(-1, 64) is 63, so gutter pixels left of a region take
// the image's last column.
int wrap(int value, int size)
{
    const int r = value % size;
    return r < 0 ? r + size : r;
}

// Fills the atlas with opaque black, then writes each region's tile and gutter pixels by wrapping
// into its current image. Copies therefore touch seamlessly, and the gutter continues the pattern
// as a wrapping sampler would.
RgbaImage compose(const std::vector<Region>& regions, int width, int height)
{
    RgbaImage atlas;
    atlas.width = width;
    atlas.height = height;
    atlas.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 3; i < atlas.pixels.size(); i += 4) {
        atlas.pixels[i] = 255;
    }
    for (const Region& region : regions) {
        // Rows run from GUTTER above the tile to GUTTER below it, relative to the tile's top-left
        // corner.
        for (int py = -GUTTER; py < region.tileHeight() + GUTTER; ++py) {
            const size_t row = static_cast<size_t>(region.y + GUTTER + py) * static_cast<size_t>(width);
            for (int px = -GUTTER; px < region.tileWidth() + GUTTER; ++px) {
                const uint8_t* in = region.image.pixel(wrap(px, region.image.width), wrap(py, region.image.height));
                uint8_t* out = &atlas.pixels[(row + static_cast<size_t>(region.x + GUTTER + px)) * 4];
                std::copy(in, in + 4, out);
            }
        }
    }
    return atlas;
}

// The atlas coordinate of a region-local coordinate s in [0, repeats] (counted in copies of an
// image of the given size), kept half a texel inside the region.
double texelPosition(double s, int repeats, int size)
{
    // Scales s by the image size to get pixels into the tiled area, then clamps to half a texel
    // from each edge. With 2 copies of a 64 px image, s = 2 gives 128, clamped to 127.5, and s = 0
    // gives 0.5.
    const double extent = static_cast<double>(repeats) * size;
    return std::clamp(s * size, 0.5, extent - 0.5);
}

// True only if every coordinate lies in [0, 1]; the negated comparison also rejects NaN.
bool insideUnitSquare(const SourceModel& model)
{
    for (const SourceMesh& mesh : model.meshes) {
        for (const Vertex& vertex : mesh.vertices) {
            if (!(vertex.texCoord.x >= 0.0f && vertex.texCoord.x <= 1.0f && vertex.texCoord.y >= 0.0f &&
                  vertex.texCoord.y <= 1.0f)) {
                return false;
            }
        }
    }
    return true;
}

// Moves a mesh's coordinates into its region; corners that triangles in different repeats
// share become separate vertices.
void remapMesh(SourceMesh& mesh, const Region& region, const std::vector<Shift>& shifts, int width, int height)
{
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    indices.reserve(mesh.indices.size());
    // Maps (source vertex, shift) to the new vertex. Corners shared by triangles with the same
    // shift stay shared, and those with different shifts are duplicated.
    std::map<std::tuple<uint32_t, double, double>, uint32_t> made;
    // Only whole triangles are read, and t indexes the per-triangle shifts bakeMaterials computed
    // for this mesh.
    for (size_t t = 0; t * 3 + 2 < mesh.indices.size(); ++t) {
        // No shifts are computed for solid regions, so they use a zero shift.
        const Shift shift = region.solid ? Shift() : shifts[t];
        for (int k = 0; k < 3; ++k) {
            const uint32_t source = mesh.indices[t * 3 + static_cast<size_t>(k)];
            const auto key = std::make_tuple(source, shift.u, shift.v);
            const auto known = made.find(key);
            if (known != made.end()) {
                indices.push_back(known->second);
                continue;
            }
            Vertex vertex = mesh.vertices[source];
            // Solid regions put every vertex at the centre of their single texel.
            double x = 0.5;
            double y = 0.5;
            if (!region.solid) {
                x = texelPosition(vertex.texCoord.x - shift.u, region.repeatsU, region.image.width);
                // Source v counts from the bottom of the image, rows from the top.
                const double fromBottom = texelPosition(vertex.texCoord.y - shift.v, region.repeatsV, region.image.height);
                // A 64 px image with one copy and v = 0.25 gives fromBottom 16, so y = 48 pixels
                // down from the region's top.
                y = region.tileHeight() - fromBottom;
            }
            // Moves from region-local pixels to atlas pixels, past the region's corner and its
            // gutter.
            x += region.x + GUTTER;
            y += region.y + GUTTER;
            // The loader turns the file's v into 1 - v; the sampler then reads row trunc(v * (H - 1)).
            vertex.texCoord = Vec2(static_cast<float>(x / (width - 1)), static_cast<float>(1.0 - y / (height - 1)));
            const uint32_t index = static_cast<uint32_t>(vertices.size());
            vertices.push_back(vertex);
            made.emplace(key, index);
            indices.push_back(index);
        }
    }
    // The rebuilt vertex list holds only vertices that some triangle uses.
    mesh.vertices = std::move(vertices);
    mesh.indices = std::move(indices);
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

// Colour-only materials become a 1x1 patch, converted from linear when the linear product rule
// applies. Images shown unchanged are returned as they are. Otherwise each pixel's RGB is decoded
// to linear, multiplied by the colour and re-encoded.
RgbaImage materialImage(const SourceMaterial& material)
{
    if (material.image.empty()) {
        if (material.rule == ColorRule::LinearProduct) {
            return solidImage({linearToSrgbByte(material.color[0]), linearToSrgbByte(material.color[1]),
                               linearToSrgbByte(material.color[2]), unitToByte(material.color[3])});
        }
        return solidImage({unitToByte(material.color[0]), unitToByte(material.color[1]), unitToByte(material.color[2]),
                           unitToByte(material.color[3])});
    }
    if (material.showsImageUnchanged()) {
        return material.image;
    }
    // A 256-entry table replaces a pow call per channel of every pixel.
    std::array<double, 256> linear;
    for (int i = 0; i < 256; ++i) {
        linear[static_cast<size_t>(i)] = srgbToLinear(i / 255.0);
    }
    RgbaImage out = material.image;
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            out.pixels[i + c] = linearToSrgbByte(linear[out.pixels[i + c]] * material.color[c]);
        }
        // Alpha is scaled directly without any curve: 200 with factor 0.5 gives 100.
        out.pixels[i + 3] = static_cast<uint8_t>(std::lround(out.pixels[i + 3] * static_cast<double>(material.color[3])));
    }
    return out;
}

BakedTexture bakeMaterials(SourceModel& model, int maxSide)
{
    BakedTexture baked;
    // One material that is a colour, or an image whose coordinates never leave [0, 1], needs no
    // atlas. It leaves the meshes' coordinates untouched and reports one material.
    if (model.materials.size() == 1 && (model.materials[0].image.empty() || insideUnitSquare(model))) {
        baked.image = materialImage(model.materials[0]);
        baked.materials = 1;
        return baked;
    }

    // One region per look, in order of first use.
    std::vector<Region> regions;
    // regionOf maps each material index to its region index.
    std::vector<size_t> regionOf(model.materials.size());
    std::map<std::string, size_t> byLook;
    for (size_t m = 0; m < model.materials.size(); ++m) {
        const SourceMaterial& material = model.materials[m];
        // emplace adds a region only on the key's first appearance. Later look-alike materials
        // reuse that region, which keeps the first material's name.
        const auto [entry, added] = byLook.emplace(lookKey(material), regions.size());
        if (added) {
            Region region;
            region.full = materialImage(material);
            region.image = region.full;
            region.solid = material.image.empty();
            region.name = material.name;
            regions.push_back(std::move(region));
        }
        regionOf[m] = entry->second;
    }

    // Each triangle's shift, and the copies each region needs.
    std::vector<std::vector<Shift>> shifts(model.meshes.size());
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const SourceMesh& mesh = model.meshes[m];
        // Out-of-range material indices are clamped to the last material. The remapping loop below
        // uses the same clamp, so both passes pick the same region.
        Region& region = regions[regionOf[std::min<size_t>(mesh.material, regionOf.size() - 1)]];
        if (region.solid) {
            continue;
        }
        // One shift per whole triangle.
        shifts[m].resize(mesh.indices.size() / 3);
        for (size_t t = 0; t < shifts[m].size(); ++t) {
            double low[2] = {INFINITY, INFINITY};
            double high[2] = {-INFINITY, -INFINITY};
            for (size_t k = 0; k < 3; ++k) {
                const Vec2& uv = mesh.vertices[mesh.indices[t * 3 + k]].texCoord;
                low[0] = std::min(low[0], static_cast<double>(uv.x));
                low[1] = std::min(low[1], static_cast<double>(uv.y));
                high[0] = std::max(high[0], static_cast<double>(uv.x));
                high[1] = std::max(high[1], static_cast<double>(uv.y));
            }
            Shift& shift = shifts[m][t];
            // A triangle with u from 36.2 to 37.5 gets shift.u = 36 and needs repeatsFor(1.5) = 2
            // copies.
            shift.u = std::floor(low[0]);
            shift.v = std::floor(low[1]);
            const int repeatsU = repeatsFor(high[0] - shift.u);
            const int repeatsV = repeatsFor(high[1] - shift.v);
            // A region keeps the largest copy count any of its triangles needs, capped at
            // MAX_REPEATS, and records whether the cap was hit.
            region.repeatsCapped = region.repeatsCapped || repeatsU > MAX_REPEATS || repeatsV > MAX_REPEATS;
            region.repeatsU = std::max(region.repeatsU, std::min(repeatsU, MAX_REPEATS));
            region.repeatsV = std::max(region.repeatsV, std::min(repeatsV, MAX_REPEATS));
        }
    }
    for (const Region& region : regions) {
        if (region.repeatsCapped) {
            baked.warnings.push_back("material " + region.name + " repeats its image more than " +
                                     std::to_string(MAX_REPEATS) + " times across one triangle; the texture holds " +
                                     std::to_string(MAX_REPEATS) + " copies and stretches beyond them");
        }
    }

    int width = 0;
    int height = 0;
    double scale = 1.0;
    // layOut may shrink the region images and sets scale, width, height and every region position.
    if (!layOut(regions, maxSide, width, height, scale)) {
        // Unreachable in practice (a region is at most 32 copies of a 1x1 image when scaled all
        // the way down), but a model must never fail for its texture layout.
        baked.warnings.push_back("too many materials for one texture; using white");
        baked.image = solidImage({255, 255, 255, 255});
        baked.materials = 0;
        return baked;
    }
    // The percentage is rounded: a scale of 0.707 reports 71%.
    if (scale < 1.0) {
        baked.warnings.push_back("the material images were scaled to " + std::to_string(std::lround(scale * 100.0)) +
                                 "% to fit a " + sizeText(maxSide, maxSide) + " texture");
    }
    // Remapping needs the final atlas size and region positions, so it runs only after layout
    // succeeds.
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        SourceMesh& mesh = model.meshes[m];
        remapMesh(mesh, regions[regionOf[std::min<size_t>(mesh.material, regionOf.size() - 1)]], shifts[m], width, height);
    }
    // materials reports regions, so look-alike materials count once.
    baked.image = compose(regions, width, height);
    baked.materials = regions.size();
    return baked;
}

} // namespace swr::import
