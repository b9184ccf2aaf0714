#pragma once
// A short-lived drawing context bound to one surface: fills, clipped rectangles, single
// pixels, horizontal spans and colour-keyed copies. Every drawn pixel except those of
// fill/fillRaw goes through pixelOp, which makes the write mode replaceable.
// Shapes and text are added to this class in their own source files.
#include <cstdint>

#include "surface/pixel.h"
#include "surface/pixel_ops.h"
#include "surface/rect.h"

namespace swr {

class Surface;
class TextFace;

// The font every new painter starts with; null until a user installs one.
extern const TextFace* defaultFont;
void setDefaultFont(const TextFace* font);

class Painter {
public:
    // Binds to target; clip starts as the whole surface. Owns nothing and must not
    // outlive the surface.
    explicit Painter(Surface& target);

    Surface* surface;
    const TextFace* font;    // copied from defaultFont
    Color color;             // text colour, default opaque black
    Color colorKey;          // transparent colour of copies, default magenta (0xFC1F)
    uint8_t alpha;           // 0..31, third argument of every pixelOp call, default 31
    bool textUsesPixelOp;    // read by text drawing only, default false
    PixelOp pixelOp;         // default pixelCopy

    const Rect& clip() const { return clip_; }
    // clip becomes the part of rect inside the surface, or (0, 0, 0, 0) when there is none.
    void setClipRect(const Rect& rect);
    // (0, 0, surface width, surface height).
    Rect fullRect() const;

    // Whole-surface fills: they ignore clip, pixelOp and alpha.
    void fill(const Color& fillColor);
    void fillRaw(Pixel16 value);

    void fillRect(const Rect& rect, const Color& fillColor);
    void plot(int32_t x, int32_t y, const Color& plotColor);
    // Row y from x1 to x2 inclusive, in either order, clipped.
    void hspan(int32_t x1, int32_t x2, int32_t y, Pixel16 value);

    // Copies sourceRect of source (clipped to the source) with its top-left corner at (x, y).
    // Pixels equal to the packed colorKey (all 16 bits) are skipped. flipH/flipV mirror the
    // picture within sourceRect; clipping cuts the same part of the picture either way.
    void blitRect(const Surface& source, const Rect& sourceRect, int32_t x, int32_t y, bool flipH = false,
                  bool flipV = false);
    // blitRect with the whole source.
    void blit(const Surface& source, int32_t x, int32_t y, bool flipH = false, bool flipV = false);

    // Shapes (painter_shapes.cpp). Every pixel goes through pixelOp with alpha and stays
    // inside clip.

    // Both ends included. The segment is clipped first, so its ends move onto clip.
    void drawLine(const Point& p0, const Point& p1, const Color& lineColor);
    // The ellipse inscribed in rect, centred on (x + w / 2, y + h / 2) with radii w / 2 and
    // h / 2, so it reaches one column and row past an even-sized rect. Nothing for an empty
    // rect or one wholly outside clip.
    void ellipse(const Rect& rect, const Color& ellipseColor, bool filled);
    void fillEllipse(const Rect& rect, const Color& ellipseColor);
    void drawEllipse(const Rect& rect, const Color& ellipseColor);
    // Scan-fills count points (count >= 1) from the top vertex down two chains: backwards
    // through the list on the left, forwards on the right. A flat top is recognised only in
    // clockwise order on screen (its right vertex after its left one).
    void fillConvexPolygon(const Point* points, int32_t count, const Color& polygonColor);
    // Exactly four points, clipped to clip and then filled as a convex polygon.
    void fillQuad(const Point* points, const Color& quadColor);

    // Text (painter_text.cpp). Draws the code-page-949 string text with the top-left corner of
    // its box at (x, y), in color, through font; nothing without a font. By default each pixel
    // is blended with weight coverage * 31 / 255; with textUsesPixelOp, pixelOp is called with
    // coverage * alpha / 255.
    void drawText(const char* text, int32_t x, int32_t y);

private:
    Rect clip_;
};

} // namespace swr
