#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless_window.h"

namespace swr {
namespace {

// Takes every event that is pending now.
std::vector<Event> drain(HeadlessWindow& window)
{
    // Keeps calling pollEvent until it reports nothing due, so the result holds only the events
    // due at that moment, in queue order.
    std::vector<Event> events;
    Event event;
    while (window.pollEvent(event)) {
        events.push_back(event);
    }
    return events;
}

std::vector<EventType> types(const std::vector<Event>& events)
{
    std::vector<EventType> result;
    for (const Event& event : events) {
        result.push_back(event.type);
    }
    return result;
}

// A width x height image whose pixel (x, y) is 100 * y + x, rows padded to pitchPixels.
struct TestImage {
    // The buffer starts filled with 0xDEAD, so any padding that present copied by mistake would
    // show up in the client area; the view's pitch is in bytes, two per 16-bit pixel. For
    // TestImage(3, 2, 5), pixel (1, 1) is 101 at index 1 * 5 + 1 = 6.
    TestImage(int width, int height, int pitchPixels)
        : pixels(static_cast<size_t>(pitchPixels) * static_cast<size_t>(height), 0xDEAD),
          view{nullptr, width, height, pitchPixels * 2}
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels[static_cast<size_t>(y * pitchPixels + x)] = static_cast<uint16_t>(100 * y + x);
            }
        }
        // The pointer is taken only after the vector is filled and never resized, so it stays
        // valid for the object's life.
        view.pixels = pixels.data();
    }
    std::vector<uint16_t> pixels;
    PixelView view;
};

TEST(HeadlessWindowEvents, ImmediateEventsComeOutInOrderOneAtATime)
{
    HeadlessWindow window(4, 4);
    Event event;
    EXPECT_FALSE(window.pollEvent(event));

    window.addEvent(Event{EventType::KeyDown, VK_LEFT_KEY});
    window.addEvent(Event{EventType::Paint, 0});
    window.addEvent(Event{EventType::KeyUp, VK_LEFT_KEY});
    ASSERT_TRUE(window.pollEvent(event));
    EXPECT_EQ(event.type, EventType::KeyDown);
    EXPECT_EQ(event.key, VK_LEFT_KEY);
    EXPECT_EQ(window.eventsLeft(), 2u);
    EXPECT_EQ(types(drain(window)), (std::vector<EventType>{EventType::Paint, EventType::KeyUp}));
    EXPECT_EQ(window.eventsLeft(), 0u);
}

TEST(HeadlessWindowEvents, FrameTriggeredEventsWaitForTheirPresentation)
{
    HeadlessWindow window(2, 2);
    const uint16_t pixel = 7;
    const PixelView image{&pixel, 1, 1, 2};
    // Added as Close then KeyDown, but due after 2 and 1 presentations, so KeyDown comes out after
    // the first present and Close after the second.
    window.addEventAfterFrames(2, Event{EventType::Close, 0});
    window.addEventAfterFrames(1, Event{EventType::KeyDown, VK_UP_KEY});

    EXPECT_TRUE(drain(window).empty());
    window.present(image, 0, 0);
    EXPECT_EQ(types(drain(window)), std::vector<EventType>{EventType::KeyDown});
    window.present(image, 0, 0);
    EXPECT_EQ(types(drain(window)), std::vector<EventType>{EventType::Close});
}

TEST(HeadlessWindowEvents, TimeTriggeredEventsFollowTheAdvancedClockNotItsValue)
{
    HeadlessWindow window(2, 2);
    window.addEventAfterMilliseconds(50, Event{EventType::KeyUp, VK_RIGHT_KEY});

    // Only advanceClock counts toward the 50 ms delay, so 49 ms leaves the key-up pending and the
    // next 1 ms makes it due.
    window.setClock(1000); // setting the counter is not time passing
    EXPECT_TRUE(drain(window).empty());
    window.advanceClock(49);
    EXPECT_TRUE(drain(window).empty());
    window.advanceClock(1);
    EXPECT_EQ(types(drain(window)), std::vector<EventType>{EventType::KeyUp});
}

TEST(HeadlessWindowEvents, EventsDueTogetherKeepTheOrderTheyWereAdded)
{
    HeadlessWindow window(2, 2);
    window.addEventAfterMilliseconds(10, Event{EventType::KeyDown, VK_SPACE_KEY});
    // A delay of zero frames is due at once. After 20 ms all three are due, and they come out in
    // the order they were added, not by due time, so the 5 ms key-up stays last.
    window.addEventAfterFrames(0, Event{EventType::Paint, 0});
    window.addEventAfterMilliseconds(5, Event{EventType::KeyUp, VK_SPACE_KEY});
    window.advanceClock(20);
    EXPECT_EQ(types(drain(window)),
              (std::vector<EventType>{EventType::KeyDown, EventType::Paint, EventType::KeyUp}));
}

TEST(HeadlessWindowEvents, PostQuitQueuesBehindEverythingAlreadyDue)
{
    HeadlessWindow window(2, 2);
    window.addEvent(Event{EventType::Paint, 0});
    window.addEventAfterMilliseconds(10, Event{EventType::KeyDown, VK_DOWN_KEY});
    window.addEventAfterMilliseconds(100, Event{EventType::KeyUp, VK_DOWN_KEY});
    window.advanceClock(10);
    // Quit joins the queue behind Paint and the 10 ms KeyDown, which are already due; the 100 ms
    // KeyUp stays queued.
    window.postQuit();
    EXPECT_EQ(types(drain(window)),
              (std::vector<EventType>{EventType::Paint, EventType::KeyDown, EventType::Quit}));
    EXPECT_EQ(window.eventsLeft(), 1u); // the key-up is not due yet
}

TEST(HeadlessWindowClock, WrapsAtTwoToTheThirtyTwo)
{
    HeadlessWindow window(1, 1);
    EXPECT_EQ(window.tickCount(), 0u);
    // Advancing 32 from 2^32 - 16 gives 2^32 + 16, which wraps to 16. elapsedMilliseconds reports
    // only the 32 advanced, because setClock adds no elapsed time.
    window.setClock(UINT32_MAX - 15); // 2^32 - 16
    window.advanceClock(32);
    EXPECT_EQ(window.tickCount(), 16u);
    EXPECT_EQ(window.elapsedMilliseconds(), 32u);
}

TEST(HeadlessWindowClock, AdvancesByItselfPerPresentationAndPerPoll)
{
    HeadlessWindow window(1, 1);
    const uint16_t pixel = 0;
    window.setClockStepPerFrame(17);
    window.setClockStepPerPoll(2);
    // Each presentation steps the clock by 17, giving 34; the poll below adds 2, giving 36.
    window.present(PixelView{&pixel, 1, 1, 2}, 0, 0);
    window.present(PixelView{&pixel, 1, 1, 2}, 0, 0);
    EXPECT_EQ(window.tickCount(), 34u);
    Event event;
    window.pollEvent(event);
    EXPECT_EQ(window.tickCount(), 36u);
    // A poll's step counts before the script is consulted.
    window.addEventAfterMilliseconds(38, Event{EventType::Paint, 0});
    // The 38 ms delay is met because the elapsed clock goes from 36 to 38 within this same poll,
    // before the queue is checked.
    EXPECT_TRUE(window.pollEvent(event));
}

TEST(HeadlessWindowPresent, CopiesOneToOneClippedToTheClientArea)
{
    HeadlessWindow window(4, 3);
    TestImage image(3, 2, 5); // padded rows: the padding must not show

    // The 3 x 2 image placed at (2, 1) in a 4 x 3 area covers columns 2..4 and rows 1..2; column 4
    // falls outside and is dropped.
    window.present(image.view, 2, 1);
    EXPECT_EQ(window.presentCount(), 1u);
    const std::vector<uint16_t> expected = {
        0, 0, 0, 0,  //
        0, 0, 0, 1,  // columns 2..3 show image columns 0..1, column 2 is cut off
        0, 0, 100, 101,
    };
    EXPECT_EQ(window.clientArea(), expected);

    // Partly above and left of the area; earlier pixels outside the new image stay.
    window.present(image.view, -2, -1);
    EXPECT_EQ(window.clientPixel(0, 0), 102);
    EXPECT_EQ(window.clientPixel(1, 0), 0);
    EXPECT_EQ(window.clientPixel(3, 1), 1);
    EXPECT_EQ(window.clientPixel(2, 2), 100);
    EXPECT_EQ(window.presentCount(), 2u);

    // Entirely outside, even at offsets where x + width overflows an int: shown nowhere, counted.
    const std::vector<uint16_t> before = window.clientArea();
    window.present(image.view, INT32_MAX - 1, INT32_MIN);
    EXPECT_EQ(window.clientArea(), before);
    EXPECT_EQ(window.presentCount(), 3u);
}

TEST(HeadlessWindowPresent, KeepsACopyOfTheLastImage)
{
    HeadlessWindow window(2, 2);
    TestImage image(3, 2, 4);
    window.present(image.view, 0, 0);
    // Changing the source after present must not change lastImage, which is stored packed at 3
    // pixels per row with the fourth padding pixel of each row left out.
    image.pixels[0] = 999; // the caller draws the next frame into the same memory
    EXPECT_EQ(window.lastImageWidth(), 3);
    EXPECT_EQ(window.lastImageHeight(), 2);
    EXPECT_EQ(window.lastImage(), (std::vector<uint16_t>{0, 1, 2, 100, 101, 102}));
}

TEST(HeadlessWindowPresent, ScaledCopyTakesTheNearestSourcePixel)
{
    HeadlessWindow window(5, 4);
    TestImage image(2, 2, 2);
    // A 2 x 2 image stretched to 4 x 4 at x = 1: target columns 1..2 take source column 0, and
    // columns 3..4 take column 1; client column 0 is never written.
    window.presentScaled(image.view, 1, 0, 4, 4);
    const std::vector<uint16_t> expected = {
        0, 0,   0,   1,   1,   //
        0, 0,   0,   1,   1,   //
        0, 100, 100, 101, 101, //
        0, 100, 100, 101, 101,
    };
    EXPECT_EQ(window.clientArea(), expected);
    EXPECT_EQ(window.presentCount(), 1u);

    // The single target pixel maps back to source (0, 0).
    window.presentScaled(image.view, 0, 0, 1, 1); // shrinking keeps the top-left source pixel
    EXPECT_EQ(window.clientPixel(0, 0), 0);
    // Client (0, 0) is target (4, 4) of the 8 x 8 stretch, which maps to source (4 * 2 / 8, 4 * 2
    // / 8) = (1, 1), whose value is 101.
    window.presentScaled(image.view, -4, -4, 8, 8); // only the bottom-right quarter is visible
    EXPECT_EQ(window.clientPixel(0, 0), 101);
}

TEST(HeadlessWindowPresent, UnusableImagesAreIgnored)
{
    HeadlessWindow window(2, 2);
    TestImage image(2, 2, 2);
    const PixelView unusable[] = {
        {nullptr, 2, 2, 4},
        {image.pixels.data(), 0, 2, 4},
        {image.pixels.data(), 2, -1, 4},
        {image.pixels.data(), 2, 2, 2}, // pitch shorter than a row
    };
    for (const PixelView& view : unusable) {
        window.present(view, 0, 0);
        window.presentScaled(view, 0, 0, 2, 2);
    }
    // Zero or negative target sizes are refused too, so after all of these no presentation is
    // counted, the area stays zero and no last image is kept.
    window.presentScaled(image.view, 0, 0, 0, 2);
    window.presentScaled(image.view, 0, 0, 2, -2);
    EXPECT_EQ(window.presentCount(), 0u);
    EXPECT_EQ(window.clientArea(), (std::vector<uint16_t>{0, 0, 0, 0}));
    EXPECT_TRUE(window.lastImage().empty());
}

} // namespace
} // namespace swr
