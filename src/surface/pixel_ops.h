#pragma once
// Per-pixel write modes: what a drawn pixel does to the pixel already in the surface.
// Channel arithmetic works on the 5-bit channels with weights 0..31 (31 = full) and
// truncating division; every mode except pixelCopy stores bit 15 clear.
#include <cstdint>

#include "surface/pixel.h"

namespace swr {

using PixelOp = void (*)(Pixel16* destination, Pixel16 source, uint8_t alpha);

// Stores the source unchanged, alpha flag included; alpha is ignored.
void pixelCopy(Pixel16* destination, Pixel16 source, uint8_t alpha);
// d = (d * (31 - alpha) + s * alpha) / 31; alpha above 31 counts as 31.
void pixelBlend(Pixel16* destination, Pixel16 source, uint8_t alpha);
// d = min(31, d + s * alpha / 31).
void pixelAdd(Pixel16* destination, Pixel16 source, uint8_t alpha);
// d = d * s / 31; alpha is ignored.
void pixelModulate(Pixel16* destination, Pixel16 source, uint8_t alpha);

} // namespace swr
