/*
 * Implements a scripted window with no display. Presenting copies the image into a kept
 * client-area buffer, counts the presentation and advances the clock by the per-frame step.
 * Scripted events wait in script_ until releaseDueEvents moves them, in the order they were added,
 * into the pending_ queue. That happens on each poll, after the per-poll clock step, and before a
 * quit is posted. Frame triggers compare against presentCount_ and millisecond triggers against
 * elapsed_, which setClock never touches.
 */
#include "platform/headless_window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace swr {

namespace {

// The pitch is widened to 64 bits so that 2 * width cannot overflow; each pixel takes two bytes.
bool isUsable(const PixelView& image)
{
    return image.pixels != nullptr && image.width > 0 && image.height > 0 &&
           static_cast<int64_t>(image.pitch) >= 2 * static_cast<int64_t>(image.width);
}

// Pixel (x, y) of the image; the memory may be unaligned, so it is read bytewise.
uint16_t imagePixel(const PixelView& image, int x, int y)
{
    const auto* row = static_cast<const uint8_t*>(image.pixels) + static_cast<ptrdiff_t>(y) * image.pitch;
    uint16_t value;
    std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * 2, sizeof value);
    return value;
}

} // namespace

// Negative sizes clamp to 0, which gives an empty client area: clientPixel returns 0 everywhere
// and present draws nothing.
HeadlessWindow::HeadlessWindow(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      clientArea_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0)
{
}

bool HeadlessWindow::pollEvent(Event& event)
{
    // The clock advances before release, so an event due at the poll's own step comes out of that
    // poll; with a 10 ms poll step, an event after 10 ms comes out of the first poll.
    advanceClock(stepPerPoll_);
    releaseDueEvents();
    if (pending_.empty()) {
        return false;
    }
    event = pending_.front();
    pending_.pop_front();
    return true;
}

void HeadlessWindow::postQuit()
{
    // Whatever is already due goes before the quit, as in a real queue.
    releaseDueEvents();
    pending_.push_back(Event{EventType::Quit, 0});
}

uint32_t HeadlessWindow::tickCount()
{
    return clock_;
}

void HeadlessWindow::advanceClock(uint32_t milliseconds)
{
    // elapsed_ is 64-bit and never reset, so millisecond triggers keep working after clock_ wraps
    // or is set.
    clock_ += milliseconds; // wraps at 2^32 like the real counter
    elapsed_ += milliseconds;
}

void HeadlessWindow::addEvent(const Event& event)
{
    // Zero frames is due at once, because presentCount_ >= 0, so the event is released by the next
    // poll or postQuit.
    addEventAfterFrames(0, event);
}

void HeadlessWindow::addEventAfterFrames(uint64_t frames, const Event& event)
{
    script_.push_back(ScriptedEvent{ScriptedEvent::Trigger::Frames, frames, event});
}

void HeadlessWindow::addEventAfterMilliseconds(uint64_t milliseconds, const Event& event)
{
    script_.push_back(ScriptedEvent{ScriptedEvent::Trigger::Milliseconds, milliseconds, event});
}

void HeadlessWindow::releaseDueEvents()
{
    auto isDue = [this](const ScriptedEvent& scripted) {
        // The comparison is inclusive: an event at 3 frames is due as soon as the third
        // presentation has happened.
        const uint64_t now = scripted.trigger == ScriptedEvent::Trigger::Frames ? presentCount_ : elapsed_;
        return now >= scripted.at;
    };
    // A forward copy keeps the order in which events were added. remove_if uses the same predicate
    // with unchanged counters, so it removes exactly the events that were copied.
    for (const ScriptedEvent& scripted : script_) {
        if (isDue(scripted)) {
            pending_.push_back(scripted.event);
        }
    }
    script_.erase(std::remove_if(script_.begin(), script_.end(), isDue), script_.end());
}

uint16_t HeadlessWindow::clientPixel(int x, int y) const
{
    // Out-of-range coordinates read as black (0) rather than failing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return clientArea_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool HeadlessWindow::keepImage(const PixelView& image)
{
    if (!isUsable(image)) {
        return false;
    }
    lastImageWidth_ = image.width;
    lastImageHeight_ = image.height;
    lastImage_.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto* row = static_cast<const uint8_t*>(image.pixels) + static_cast<ptrdiff_t>(y) * image.pitch;
        // Rows are copied without their padding, so lastImage_ is packed at width pixels per row
        // even when the pitch is larger.
        std::memcpy(&lastImage_[static_cast<size_t>(y) * static_cast<size_t>(image.width)], row,
                    static_cast<size_t>(image.width) * 2);
    }
    return true;
}

void HeadlessWindow::framePresented()
{
    ++presentCount_;
    advanceClock(stepPerFrame_);
}

void HeadlessWindow::present(const PixelView& image, int x, int y)
{
    // An unusable image is dropped entirely: nothing is drawn, no copy is kept, no presentation is
    // counted and the clock does not step.
    if (!keepImage(image)) {
        return;
    }
    // Clip the image rectangle against the client area in 64 bits: x + width may overflow int.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    // With x = -3, a width of 10 and a 5-wide client area, left is 0 and right is 5, so client
    // columns 0..4 show image columns 3..7.
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + image.width, width_);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + image.height, height_);
    for (int64_t dy = top; dy < bottom; ++dy) {
        for (int64_t dx = left; dx < right; ++dx) {
            clientArea_[static_cast<size_t>(dy * width_ + dx)] =
                imagePixel(image, static_cast<int>(dx - x), static_cast<int>(dy - y));
        }
    }
    // A fully clipped image still counts as a presentation and steps the clock.
    framePresented();
}

void HeadlessWindow::presentScaled(const PixelView& image, int x, int y, int w, int h)
{
    // w and h are checked before keepImage, so an empty rectangle neither draws nor replaces the
    // kept image.
    if (w <= 0 || h <= 0 || !keepImage(image)) {
        return;
    }
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, width_);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, height_);
    // Nearest neighbour: destination pixel d of the rectangle shows source pixel d * size / extent.
    for (int64_t dy = top; dy < bottom; ++dy) {
        // dy - y is non-negative and below h, so sy stays in range. A 4-row image in a rectangle
        // of h = 8 at y = 0 maps rows 0..7 to 0,0,1,1,2,2,3,3.
        const auto sy = static_cast<int>((dy - y) * image.height / h);
        for (int64_t dx = left; dx < right; ++dx) {
            const auto sx = static_cast<int>((dx - x) * image.width / w);
            clientArea_[static_cast<size_t>(dy * width_ + dx)] = imagePixel(image, sx, sy);
        }
    }
    framePresented();
}

} // namespace swr
