#pragma once
// A window without a display, for tests, tools and benchmarks. Events come from a script that
// the caller writes in advance: each becomes pending at once, after a number of presented
// frames, or after the clock has advanced by some milliseconds. The clock is set and advanced
// by hand and can also advance by itself on every presentation or poll. What was presented is
// kept: the client area as the window would show it, a copy of the last presented image and
// the number of presentations.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/window.h"

namespace swr {

class HeadlessWindow : public Window {
public:
    // A client area of width x height pixels, black (0) until something is presented.
    HeadlessWindow(int width, int height);

    bool pollEvent(Event& event) override;
    void postQuit() override;
    uint32_t tickCount() override;
    void present(const PixelView& image, int x, int y) override;
    void presentScaled(const PixelView& image, int x, int y, int w, int h) override;

    // --- Script. Events that become pending together keep the order in which they were added.
    void addEvent(const Event& event);
    // Pending once frames presentations have happened in total since construction.
    void addEventAfterFrames(uint64_t frames, const Event& event);
    // Pending once the clock has advanced by milliseconds in total since construction
    // (setClock does not count as advancing).
    void addEventAfterMilliseconds(uint64_t milliseconds, const Event& event);
    // Events not yet removed by pollEvent, released or not.
    size_t eventsLeft() const { return pending_.size() + script_.size(); }

    // --- Clock.
    void setClock(uint32_t milliseconds) { clock_ = milliseconds; }
    void advanceClock(uint32_t milliseconds);
    void setClockStepPerFrame(uint32_t milliseconds) { stepPerFrame_ = milliseconds; }
    void setClockStepPerPoll(uint32_t milliseconds) { stepPerPoll_ = milliseconds; }
    uint64_t elapsedMilliseconds() const { return elapsed_; }

    // --- What was presented.
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t presentCount() const { return presentCount_; }
    // The client area, row after row, width() pixels per row.
    const std::vector<uint16_t>& clientArea() const { return clientArea_; }
    uint16_t clientPixel(int x, int y) const;
    // The last image handed to present or presentScaled, unscaled, without row padding.
    const std::vector<uint16_t>& lastImage() const { return lastImage_; }
    int lastImageWidth() const { return lastImageWidth_; }
    int lastImageHeight() const { return lastImageHeight_; }

private:
    struct ScriptedEvent {
        enum class Trigger { Frames, Milliseconds } trigger;
        uint64_t at;
        Event event;
    };

    void releaseDueEvents();
    bool keepImage(const PixelView& image);
    void framePresented();

    int width_;
    int height_;
    std::vector<uint16_t> clientArea_;
    std::vector<uint16_t> lastImage_;
    int lastImageWidth_ = 0;
    int lastImageHeight_ = 0;
    uint64_t presentCount_ = 0;

    std::deque<Event> pending_;
    std::vector<ScriptedEvent> script_;

    uint32_t clock_ = 0;
    uint64_t elapsed_ = 0;
    uint32_t stepPerFrame_ = 0;
    uint32_t stepPerPoll_ = 0;
};

} // namespace swr
