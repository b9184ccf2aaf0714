#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swr::chessgen {

// A rectangle of texels inside the atlas; x grows to the right, y downwards
// (row 0 is the first row of the texture file).
struct AtlasRegion {
    int x;
    int y;
    int width;
    int height;
};

// Position in texel units (column, row); converted to file coordinates on output.
struct TexelCoord {
    double x = 0.0;
    double y = 0.0;
};

// The one texture every mesh is drawn with.
namespace atlas {
inline constexpr int WIDTH = 256;
inline constexpr int HEIGHT = 256;
inline constexpr AtlasRegion LIGHT_SQUARE{0, 0, 128, 128};
inline constexpr AtlasRegion DARK_SQUARE{128, 0, 128, 128};
inline constexpr AtlasRegion BORDER{0, 128, 256, 64};
inline constexpr AtlasRegion LIGHT_PIECE{0, 192, 128, 64};
inline constexpr AtlasRegion DARK_PIECE{128, 192, 128, 64};
// Texels kept free at every region edge: nearest sampling truncates, and the
// file's six decimals must never tip a coordinate into the neighbour.
inline constexpr int MARGIN = 2;
} // namespace atlas

// Maps (s, t) in [0, 1] x [0, 1] onto the usable inside of a region; values
// outside are clamped, so no coordinate can leave its region.
TexelCoord regionPoint(const AtlasRegion& region, double s, double t);

// True when the texel coordinate lies inside the usable part of the region.
bool insideRegion(const AtlasRegion& region, const TexelCoord& texel);

// The atlas pixels: 16-bit 1-5-5-5 with the alpha flag set, row after row.
std::vector<uint16_t> buildAtlas();

// The texture file's bytes: 16-bit width and height, then the pixels, little-endian.
std::vector<unsigned char> dib16Bytes(int width, int height, const std::vector<uint16_t>& pixels);

} // namespace swr::chessgen
