#pragma once
// Whole-surface image files: PNG (8-bit RGB or RGBA, through libpng) and the raw 16-bit frame
// layout (u16 width, u16 height, then width x height 16-bit pixels, rows from the top, all
// little-endian), which is also the layout of texture files.
#include <string>

#include "surface/surface.h"

namespace swr {

// Writes the surface as an 8-bit RGB PNG, each 5-bit channel c widened to c * 255 / 31. With
// withAlpha, adds an alpha channel from bit 15 (255 when set, 0 when clear).
bool writePng(const Surface& surface, const std::string& path, std::string& error, bool withAlpha = false);

// Reads a PNG of any colour type into a surface: channels keep their top five bits, the alpha
// flag is set where alpha >= 128 (always for images without alpha).
bool readPng(Surface& surface, const std::string& path, std::string& error);

// Writes the surface in the raw 16-bit layout. Sizes above 65535 cannot be written.
bool writeDib16(const Surface& surface, const std::string& path, std::string& error);

} // namespace swr
