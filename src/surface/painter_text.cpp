// Text drawing: the string's coverage is gathered for the visible part of its box only, then
// every pixel of that part is handed to one pixel operation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "surface/painter.h"
#include "surface/surface.h"
#include "surface/text_face.h"

namespace swr {

void Painter::drawText(const char* text, int32_t x, int32_t y)
{
    if (font == nullptr || text == nullptr) {
        return;
    }
    Rect box(x, y, 0, 0);
    font->measure(text, box.w, box.h);
    Rect visible;
    if (!intersect(box, clip_, visible)) {
        return; // an empty string, whose box stays 0 x 0, ends here too
    }
    std::vector<uint8_t> coverage(static_cast<size_t>(visible.w) * static_cast<size_t>(visible.h), 0);
    const Rect area(static_cast<int32_t>(int64_t{visible.x} - x), static_cast<int32_t>(int64_t{visible.y} - y),
                    visible.w, visible.h);
    font->render(text, coverage.data(), area);

    // By default coverage 0..255 becomes pixelBlend's weight 0..31, so full ink is the full
    // colour and no ink keeps the surface's colour (with the alpha flag cleared).
    const PixelOp operation = textUsesPixelOp ? pixelOp : pixelBlend;
    const uint32_t scale = textUsesPixelOp ? alpha : 31;
    const Pixel16 value = color.pack();
    const uint8_t* ink = coverage.data();
    for (int32_t i = 0; i < visible.h; ++i) {
        Pixel16* pixel = surface->pixelAddress(visible.x, visible.y + i);
        for (int32_t j = 0; j < visible.w; ++j) {
            operation(pixel + j, value, static_cast<uint8_t>(*ink++ * scale / 255));
        }
    }
}

} // namespace swr
