#include "surface/painter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "surface/surface.h"

namespace swr {

const TextFace* defaultFont = nullptr;

void setDefaultFont(const TextFace* font)
{
    defaultFont = font;
}

Painter::Painter(Surface& target)
    : surface(&target),
      font(defaultFont),
      color(0, 0, 0, 255),
      colorKey(255, 0, 255, 255),
      alpha(31),
      textUsesPixelOp(false),
      pixelOp(pixelCopy),
      clip_(fullRect())
{
}

Rect Painter::fullRect() const
{
    return Rect(0, 0, surface->width(), surface->height());
}

void Painter::setClipRect(const Rect& rect)
{
    if (!intersect(fullRect(), rect, clip_)) {
        clip_ = Rect(0, 0, 0, 0);
    }
}

void Painter::fill(const Color& fillColor)
{
    fillRaw(fillColor.pack());
}

void Painter::fillRaw(Pixel16 value)
{
    const int width = surface->width();
    const int height = surface->height();
    if (surface->pixels() == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t rowBytes = 2 * static_cast<size_t>(width);
    const bool contiguous = static_cast<size_t>(surface->pitch()) == rowBytes;
    if ((value & 0xFF) == (value >> 8)) {
        // Both bytes alike (0, 0xFFFF, ...): a byte fill is the fastest clear there is.
        const int value8 = value & 0xFF;
        if (contiguous) {
            std::memset(surface->pixels(), value8, rowBytes * static_cast<size_t>(height));
        } else {
            for (int y = 0; y < height; ++y) {
                std::memset(surface->rowAddress(y), value8, rowBytes);
            }
        }
        return;
    }
    Pixel16* firstRow = surface->rowAddress(0);
    std::fill_n(firstRow, width, value);
    for (int y = 1; y < height; ++y) {
        std::memcpy(surface->rowAddress(y), firstRow, rowBytes);
    }
}

void Painter::fillRect(const Rect& rect, const Color& fillColor)
{
    Rect visible;
    if (!intersect(rect, clip_, visible)) {
        return;
    }
    const Pixel16 value = fillColor.pack();
    for (int32_t y = visible.y; y <= visible.bottom(); ++y) {
        Pixel16* pixel = surface->pixelAddress(visible.x, y);
        for (int32_t i = 0; i < visible.w; ++i) {
            pixelOp(pixel + i, value, alpha);
        }
    }
}

void Painter::plot(int32_t x, int32_t y, const Color& plotColor)
{
    if (clip_.contains(Point(x, y))) {
        pixelOp(surface->pixelAddress(x, y), plotColor.pack(), alpha);
    }
}

void Painter::hspan(int32_t x1, int32_t x2, int32_t y, Pixel16 value)
{
    if (y < clip_.top() || y > clip_.bottom()) {
        return;
    }
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    x1 = std::max(x1, clip_.left());
    x2 = std::min(x2, clip_.right());
    if (x1 > x2) {
        return;
    }
    Pixel16* pixel = surface->pixelAddress(x1, y);
    for (int32_t i = 0; i <= x2 - x1; ++i) {
        pixelOp(pixel + i, value, alpha);
    }
}

void Painter::blit(const Surface& source, int32_t x, int32_t y, bool flipH, bool flipV)
{
    blitRect(source, Rect(0, 0, source.width(), source.height()), x, y, flipH, flipV);
}

namespace {

// One axis of a copy: which target positions are drawn and the source position of the first.
struct Span {
    int32_t target;  // first target position
    int32_t length;  // number of positions, > 0
    int32_t source;  // source position copied to target
    int32_t step;    // +1, or -1 when mirrored
};

// part is the piece of the requested source range [rangeStart, rangeStart + rangeLength)
// that exists in the source; origin is where rangeStart lands. Mirroring reflects the range
// about its own centre, so a piece cut from its start lands at its end. Arithmetic in 64
// bits because origin may lie anywhere.
bool clipSpan(int32_t rangeStart, int32_t rangeLength, int32_t partStart, int32_t partLength, int32_t origin,
              bool mirrored, int32_t clipStart, int32_t clipLength, Span& span)
{
    const int64_t offset = mirrored ? (int64_t{rangeStart} + rangeLength) - (int64_t{partStart} + partLength)
                                    : int64_t{partStart} - rangeStart;
    const int64_t destStart = int64_t{origin} + offset;
    const int64_t first = std::max<int64_t>(destStart, clipStart);
    const int64_t last = std::min<int64_t>(destStart + partLength - 1, int64_t{clipStart} + clipLength - 1);
    if (first > last) {
        return false;
    }
    const int64_t skipped = first - destStart;
    span.target = static_cast<int32_t>(first);
    span.length = static_cast<int32_t>(last - first + 1);
    span.source = static_cast<int32_t>(mirrored ? partStart + partLength - 1 - skipped : partStart + skipped);
    span.step = mirrored ? -1 : 1;
    return true;
}

} // namespace

void Painter::blitRect(const Surface& source, const Rect& sourceRect, int32_t x, int32_t y, bool flipH, bool flipV)
{
    Rect part;
    if (clip_.w <= 0 || clip_.h <= 0 ||
        !intersect(sourceRect, Rect(0, 0, source.width(), source.height()), part)) {
        return;
    }
    Span columns;
    Span rows;
    if (!clipSpan(sourceRect.x, sourceRect.w, part.x, part.w, x, flipH, clip_.x, clip_.w, columns) ||
        !clipSpan(sourceRect.y, sourceRect.h, part.y, part.h, y, flipV, clip_.y, clip_.h, rows)) {
        return;
    }
    const Pixel16 key = colorKey.pack();
    const bool plainCopy = pixelOp == pixelCopy;
    int32_t sourceRow = rows.source;
    for (int32_t i = 0; i < rows.length; ++i, sourceRow += rows.step) {
        Pixel16* target = surface->pixelAddress(columns.target, rows.target + i);
        const Pixel16* sourcePixels = source.rowAddress(sourceRow);
        ptrdiff_t column = columns.source;
        if (plainCopy && columns.step == 1) {
            // The common case (presenting a frame): the same keyed copy as pixelCopy, written
            // without branches so that it vectorises.
            const Pixel16* from = sourcePixels + column;
            for (int32_t j = 0; j < columns.length; ++j) {
                target[j] = from[j] == key ? target[j] : from[j];
            }
            continue;
        }
        for (int32_t j = 0; j < columns.length; ++j, column += columns.step) {
            const Pixel16 value = sourcePixels[column];
            if (value == key) {
                continue;
            }
            if (plainCopy) {
                target[j] = value; // same result as pixelCopy without the indirect call
            } else {
                pixelOp(target + j, value, alpha);
            }
        }
    }
}

} // namespace swr
