/*
 * Samples a surface at texture coordinates. Nearest lookup goes to sampleNearest; otherwise
 * coordinates are wrapped into [0, 1] and scaled to texel positions, and the four surrounding
 * texels are blended bilinearly per channel.
 */
#include "surface/surface.h"
#include "surface/texture_sampling.h"

namespace swr {

namespace {

inline float channel(uint8_t value)
{
    return static_cast<float>(value);
}

// Blends along x within row y0 (c00, c10) and row y1 (c01, c11), then between the rows along y;
// the weights sum to 1, and the result is truncated.
inline uint8_t bilinearChannel(float ax, float ay, uint8_t c00, uint8_t c10, uint8_t c01, uint8_t c11)
{
    const float top = (1.0f - ax) * channel(c00) + ax * channel(c10);
    const float bottom = (1.0f - ax) * channel(c01) + ax * channel(c11);
    return static_cast<uint8_t>(static_cast<int>((1.0f - ay) * top + ay * bottom));
}

} // namespace

Color Surface::sample(float u, float v, bool nearest) const
{
    // A surface without pixels yields transparent black.
    if (pixels_ == nullptr || width_ <= 0 || height_ <= 0) {
        return Color(0, 0, 0, 0);
    }
    if (nearest) {
        return sampleNearest(*this, u, v);
    }
    u = wrapTextureCoordinate(u);
    v = wrapTextureCoordinate(v);

    // Example: width 4 and u 0.5 give fx 1.5, x0 1, x1 2 and ax 0.5.
    const float fx = u * static_cast<float>(width_ - 1);
    const float fy = v * static_cast<float>(height_ - 1);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    // At u = 1, x0 is the last column and x1 wraps to 0, but ax is 0, so that neighbour adds
    // nothing.
    int x1 = x0 + 1;
    if (x1 >= width_) {
        x1 -= width_;
    }
    int y1 = y0 + 1;
    if (y1 >= height_) {
        y1 -= height_;
    }
    const float ax = fx - static_cast<float>(x0);
    const float ay = fy - static_cast<float>(y0);
    const Color c00 = getPixel(x0, y0);
    const Color c10 = getPixel(x1, y0);
    const Color c01 = getPixel(x0, y1);
    const Color c11 = getPixel(x1, y1);
    // Alpha is always 255, whatever the texels' alpha flags.
    return Color(bilinearChannel(ax, ay, c00.red, c10.red, c01.red, c11.red),
                 bilinearChannel(ax, ay, c00.green, c10.green, c01.green, c11.green),
                 bilinearChannel(ax, ay, c00.blue, c10.blue, c01.blue, c11.blue), 255);
}

} // namespace swr
