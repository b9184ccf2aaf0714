#include "atlas.h"

#include "noise.h"
#include "trig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace swr::chessgen {
namespace {

struct Rgb {
    double red;
    double green;
    double blue;
};

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

Rgb scaled(const Rgb& c, double s) { return {c.red * s, c.green * s, c.blue * s}; }

// How one wood surface looks. Grain lines run along x when alongX is set,
// otherwise along y (turned pieces have their grain along the axis).
struct WoodLook {
    Rgb base;
    Rgb grain;
    double lineSpacing; // texels between grain lines
    double warp;        // how far the lines wander, in line spacings
    double lineStrength;
    double speckle;     // fine per-texel variation
    bool alongX;
    uint32_t seed;
};

Rgb woodTexel(const WoodLook& look, double x, double y) {
    const double along = look.alongX ? x : y;
    const double across = look.alongX ? y : x;
    // Lines are stretched along the grain, so the wander varies slowly along it.
    const double wander = fractalNoise(along / 48.0, across / 12.0, 3, look.seed) - 0.5;
    const double phase = across / look.lineSpacing + wander * look.warp;
    const double wave = 0.5 + 0.5 * detSine(2.0 * PI * phase);
    const double line = wave * wave * wave * wave;
    const double figure = fractalNoise(along / 20.0, across / 6.0, 2, look.seed + 7u);
    const double speck = valueNoise(along / 1.5, across / 0.7, look.seed + 13u) - 0.5;
    const Rgb grained = mix(look.base, look.grain, line * look.lineStrength + (figure - 0.5) * 0.35);
    return scaled(grained, 1.0 + speck * look.speckle);
}

// Quantises to 5 bits with a per-texel random threshold, so gentle gradients
// become fine noise instead of bands.
uint16_t packDithered(const Rgb& c, int x, int y, uint32_t seed) {
    const double channels[3] = {c.red, c.green, c.blue};
    int fives[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const uint32_t h = hashPoint(x, y, seed + static_cast<uint32_t>(k) * 977u);
        const double threshold = static_cast<double>(h >> 8) / 16777216.0;
        const double level = std::floor(channels[k] / 255.0 * 31.0 + threshold);
        fives[k] = static_cast<int>(std::clamp(level, 0.0, 31.0));
    }
    return static_cast<uint16_t>(0x8000u | (static_cast<unsigned>(fives[0]) << 10) |
                                 (static_cast<unsigned>(fives[1]) << 5) | static_cast<unsigned>(fives[2]));
}

void paintRegion(std::vector<uint16_t>& pixels, const AtlasRegion& region, const WoodLook& look) {
    for (int y = region.y; y < region.y + region.height; ++y) {
        for (int x = region.x; x < region.x + region.width; ++x) {
            const Rgb c = woodTexel(look, static_cast<double>(x - region.x), static_cast<double>(y - region.y));
            pixels[static_cast<size_t>(y) * atlas::WIDTH + static_cast<size_t>(x)] =
                packDithered(c, x, y, look.seed + 31u);
        }
    }
}

} // namespace

TexelCoord regionPoint(const AtlasRegion& region, double s, double t) {
    const double cs = std::clamp(s, 0.0, 1.0);
    const double ct = std::clamp(t, 0.0, 1.0);
    const double usableW = static_cast<double>(region.width - 2 * atlas::MARGIN);
    const double usableH = static_cast<double>(region.height - 2 * atlas::MARGIN);
    return {static_cast<double>(region.x + atlas::MARGIN) + cs * usableW,
            static_cast<double>(region.y + atlas::MARGIN) + ct * usableH};
}

bool insideRegion(const AtlasRegion& region, const TexelCoord& texel) {
    const double eps = 1e-9;
    return texel.x >= region.x + atlas::MARGIN - eps && texel.x <= region.x + region.width - atlas::MARGIN + eps &&
           texel.y >= region.y + atlas::MARGIN - eps && texel.y <= region.y + region.height - atlas::MARGIN + eps;
}

std::vector<uint16_t> buildAtlas() {
    std::vector<uint16_t> pixels(static_cast<size_t>(atlas::WIDTH) * atlas::HEIGHT, 0);
    // Maple squares, walnut squares, a mahogany frame, boxwood and ebony pieces.
    // The squares are painted brighter than the wood they stand for: lying flat,
    // they catch the light at a low angle and show at about half their colour.
    paintRegion(pixels, atlas::LIGHT_SQUARE,
                {{250, 224, 172}, {214, 174, 118}, 9.0, 2.0, 0.45, 0.06, true, 11u});
    paintRegion(pixels, atlas::DARK_SQUARE, {{150, 96, 56}, {104, 62, 34}, 7.0, 2.5, 0.55, 0.08, true, 23u});
    paintRegion(pixels, atlas::BORDER, {{112, 50, 28}, {58, 22, 12}, 6.0, 3.0, 0.75, 0.10, true, 37u});
    paintRegion(pixels, atlas::LIGHT_PIECE, {{236, 218, 178}, {212, 186, 140}, 11.0, 1.5, 0.35, 0.04, false, 41u});
    paintRegion(pixels, atlas::DARK_PIECE, {{74, 46, 36}, {44, 26, 20}, 8.0, 1.5, 0.45, 0.06, false, 53u});
    return pixels;
}

std::vector<unsigned char> dib16Bytes(int width, int height, const std::vector<uint16_t>& pixels) {
    std::vector<unsigned char> bytes;
    bytes.reserve(4 + pixels.size() * 2);
    auto put16 = [&bytes](unsigned value) {
        bytes.push_back(static_cast<unsigned char>(value & 0xFFu));
        bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFFu));
    };
    put16(static_cast<unsigned>(width));
    put16(static_cast<unsigned>(height));
    for (uint16_t pixel : pixels) {
        put16(pixel);
    }
    return bytes;
}

} // namespace swr::chessgen
