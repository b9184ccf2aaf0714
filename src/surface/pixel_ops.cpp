#include "surface/pixel_ops.h"

#include <algorithm>

namespace swr {

namespace {

struct Channels {
    int red, green, blue;
};

Channels split(Pixel16 p)
{
    return Channels{(p >> 10) & 31, (p >> 5) & 31, p & 31};
}

// Every channel is already within 0..31 here; bit 15 ends up clear.
Pixel16 join(int red, int green, int blue)
{
    return static_cast<Pixel16>(red << 10 | green << 5 | blue);
}

} // namespace

void pixelCopy(Pixel16* destination, Pixel16 source, uint8_t /*alpha*/)
{
    *destination = source;
}

void pixelBlend(Pixel16* destination, Pixel16 source, uint8_t alpha)
{
    // A weight above 31 would make 31 - alpha negative and spill into the other channels.
    const int a = std::min<int>(alpha, 31);
    const Channels d = split(*destination);
    const Channels s = split(source);
    *destination = join((d.red * (31 - a) + s.red * a) / 31, (d.green * (31 - a) + s.green * a) / 31,
                        (d.blue * (31 - a) + s.blue * a) / 31);
}

void pixelAdd(Pixel16* destination, Pixel16 source, uint8_t alpha)
{
    const Channels d = split(*destination);
    const Channels s = split(source);
    *destination = join(std::min(d.red + s.red * alpha / 31, 31), std::min(d.green + s.green * alpha / 31, 31),
                        std::min(d.blue + s.blue * alpha / 31, 31));
}

void pixelModulate(Pixel16* destination, Pixel16 source, uint8_t /*alpha*/)
{
    const Channels d = split(*destination);
    const Channels s = split(source);
    *destination = join(d.red * s.red / 31, d.green * s.green / 31, d.blue * s.blue / 31);
}

} // namespace swr
