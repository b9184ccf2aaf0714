#include "app/frame_overlay.h"

#include <cstdio>
#include <string>

#include "platform/font_paths.h"
#include "surface/painter.h"

namespace swr {

namespace {

const char* const DEJAVU_CANDIDATES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

// Space between the box's edge and the text, and between the box and the corner.
constexpr int32_t PADDING = 3;
constexpr int32_t MARGIN = 2;

// The measured height reaches one em below the tallest glyph top, more than the ink needs.
// The box ends a little below the baseline instead, enough for descenders.
int32_t inkBottom(int32_t pixelSize)
{
    return pixelSize + (pixelSize + 3) / 4;
}

} // namespace

FrameOverlay::FrameOverlay(const std::string& fontPath, int32_t pixelSize)
{
    if (!fontPath.empty()) {
        message_ = font_.load(fontPath.c_str(), pixelSize) ? "frame counter font: " + fontPath
                                                           : "frame counter: cannot open the font " + fontPath;
        return;
    }
    for (const char* debianPath : DEJAVU_CANDIDATES) {
        const std::string candidate = swr::fontPath(debianPath);
        if (font_.load(candidate.c_str(), pixelSize)) {
            message_ = "frame counter font: " + candidate;
            return;
        }
    }
    message_ = "frame counter unavailable: DejaVu Sans not found in /usr/share/fonts/truetype/dejavu "
               "(install fonts-dejavu-core)";
}

void FrameOverlay::draw(Painter& painter, double framesPerSecond, double millisecondsPerFrame)
{
    if (!available()) {
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f fps  %.1f ms", framesPerSecond, millisecondsPerFrame);
    drawText(painter, text);
}

void FrameOverlay::draw(Painter& painter, const FrameTimes& times)
{
    if (!available() || times.empty()) {
        return;
    }
    drawText(painter, times.summary().c_str());
}

void FrameOverlay::drawText(Painter& painter, const char* text)
{
    Painter overlay = painter; // same surface and clip, own drawing state
    overlay.font = &font_;
    overlay.textUsesPixelOp = false;
    overlay.pixelOp = pixelBlend;
    overlay.alpha = 24; // the picture shows faintly through the box

    int32_t width = 0;
    int32_t height = 0;
    font_.measure(text, width, height);
    const int32_t boxHeight = inkBottom(font_.pixelSize()) + 2 * PADDING;
    overlay.fillRect(Rect(MARGIN, MARGIN, width + 2 * PADDING, boxHeight), Color(16, 16, 24, 255));

    overlay.color = Color(240, 240, 160, 255);
    overlay.drawText(text, MARGIN + PADDING, MARGIN + PADDING);
}

} // namespace swr
