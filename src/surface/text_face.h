#pragma once
// What the painter needs of a font to draw text: the size of a string's box and the coverage
// of any part of it. The painter knows no font technology; a FreeType font (library `text`)
// is one implementation, so surfaces and the renderer link without FreeType.
//
// Text coordinates: the box of a string has its origin at the top-left corner, the pen starts
// at x = 0 and the baseline lies at y = the face's pixel size. Strings are code-page-949 bytes.
#include <cstdint>

#include "surface/rect.h"

namespace swr {

class TextFace {
public:
    virtual ~TextFace() = default;

    // width and height of the string's box. An empty string leaves both unchanged.
    virtual void measure(const char* text, int32_t& width, int32_t& height) const = 0;
    // Writes the coverage (0 none .. 255 full) of the part of text inside area, a rectangle
    // in text coordinates, into coverage: area.w * area.h bytes, rows top to bottom, zeroed by
    // the caller.
    virtual void render(const char* text, uint8_t* coverage, const Rect& area) const = 0;

protected:
    TextFace() = default;
    TextFace(const TextFace&) = default;
    TextFace& operator=(const TextFace&) = default;
};

} // namespace swr
