/*
 * Tests the Surface and DibSurface pixel buffers: size and pitch after create, zeroed memory,
 * addressing by pitch, and failing creates that leave the surface empty. It also covers
 * replacement on a second create, ids taken in construction order, and what a DibSurface passes to
 * a Window. RecordingWindow implements Window by storing each presentation.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window.h"
#include "surface/dib_surface.h"
#include "surface/surface.h"

// Lets the huge-allocation test see calloc fail instead of the sanitizer aborting.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace swr {
namespace {

bool allBytesZero(const Surface& s)
{
    // pitch * height counts every byte, including the unused bytes at the end of each row. It is
    // computed in size_t, so the product cannot overflow int.
    const size_t size = static_cast<size_t>(s.pitch()) * static_cast<size_t>(s.height());
    for (size_t i = 0; i < size; ++i) {
        if (s.pixels()[i] != 0) {
            return false;
        }
    }
    return true;
}

void expectEmpty(const Surface& s)
{
    EXPECT_EQ(s.width(), 0);
    EXPECT_EQ(s.height(), 0);
    EXPECT_EQ(s.pitch(), 0);
    EXPECT_EQ(s.pixels(), nullptr);
}

struct PitchCase {
    int width;
    int height;
    int surfacePitch;
    int framebufferPitch;
};

TEST(SurfaceTest, CreateGivesZeroedMemoryWithItsPitch)
{
    // Surface rows take two bytes per pixel. DibSurface rounds each row up to a multiple of 4
    // bytes, so width 321 gives 642 and 644, and width 1 gives 2 and 4.
    const PitchCase cases[] = {
        {320, 200, 640, 640},
        {321, 10, 642, 644},
        {1, 1, 2, 4},
        {3, 2, 6, 8},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Surface plain;
        plain.create(c.width, c.height);
        DibSurface framebuffer;
        framebuffer.create(c.width, c.height);
        for (const Surface* s : {static_cast<const Surface*>(&plain), static_cast<const Surface*>(&framebuffer)}) {
            EXPECT_EQ(s->width(), c.width);
            EXPECT_EQ(s->height(), c.height);
            ASSERT_NE(s->pixels(), nullptr);
            EXPECT_TRUE(allBytesZero(*s));
        }
        EXPECT_EQ(plain.pitch(), c.surfacePitch);
        EXPECT_EQ(framebuffer.pitch(), c.framebufferPitch);
    }
}

TEST(SurfaceTest, AddressingFollowsPitch)
{
    DibSurface s;
    s.create(3, 2); // pitch 8: each row ends with 2 unused bytes
    // Row 1 starts one pitch (8 bytes) in, and pixel 2 of that row a further 2 * 2 bytes, at 12.
    // 0xFC1F unpacks to full red, full blue and alpha 255, and the neighbouring pixel stays zero.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(s.rowAddress(1)), s.pixels() + 8);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(s.pixelAddress(2, 1)), s.pixels() + 12);
    *s.pixelAddress(2, 1) = 0xFC1F;
    EXPECT_EQ(s.getPixel(2, 1), Color(255, 0, 255, 255));
    EXPECT_EQ(s.getPixel(1, 1), Color(0, 0, 0, 0));
}

TEST(SurfaceTest, UnusableSizesLeaveTheSurfaceEmpty)
{
    // INT32_MAX columns would need a pitch near 2^32 bytes. A billion columns give a pitch of
    // 2'000'000'000 bytes, which fits, but a billion rows of it cannot be allocated.
    const struct {
        int width;
        int height;
    } cases[] = {
        {0, 10}, {10, 0}, {-1, 10}, {10, -5},
        {INT32_MAX, 2},                 // pitch does not fit in 32 bits
        {1'000'000'000, 1'000'000'000}, // the allocation fails
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Surface plain;
        plain.create(4, 4); // a failing create must also drop what was there
        plain.create(c.width, c.height);
        expectEmpty(plain);
        DibSurface framebuffer;
        framebuffer.create(4, 4);
        framebuffer.create(c.width, c.height);
        expectEmpty(framebuffer);
    }
}

// Run under the sanitizers these also prove the first block is released exactly once.
TEST(SurfaceTest, SecondCreateReplacesTheFirstWithFreshMemory)
{
    Surface plain;
    plain.create(4, 4);
    *plain.pixelAddress(1, 1) = 0x1234;
    // Width 2 gives Surface a pitch of 4, and width 5 gives DibSurface 10 rounded up to 12. The
    // 0x1234 written earlier must not survive into the new block.
    plain.create(2, 3);
    EXPECT_EQ(plain.width(), 2);
    EXPECT_EQ(plain.height(), 3);
    EXPECT_EQ(plain.pitch(), 4);
    EXPECT_TRUE(allBytesZero(plain));

    DibSurface framebuffer;
    framebuffer.create(4, 4);
    *framebuffer.pixelAddress(1, 1) = 0x1234;
    framebuffer.create(5, 1);
    EXPECT_EQ(framebuffer.width(), 5);
    EXPECT_EQ(framebuffer.pitch(), 12);
    EXPECT_TRUE(allBytesZero(framebuffer));
}

TEST(SurfaceTest, NeverCreatedSurfacesAreEmptyAndDestroyCleanly)
{
    Surface plain;
    expectEmpty(plain);
    auto framebuffer = std::make_unique<DibSurface>();
    expectEmpty(*framebuffer);
    framebuffer.reset();
}

TEST(SurfaceTest, EverySurfaceTakesTheNextId)
{
    Surface a;
    DibSurface b;
    Surface c;
    // Both classes draw from one id sequence, so a DibSurface built between two Surfaces takes the
    // id between theirs. Array elements are numbered in construction order, index 0 first.
    EXPECT_EQ(b.id(), a.id() + 1);
    EXPECT_EQ(c.id(), b.id() + 1);

    const auto array = std::make_unique<Surface[]>(3);
    EXPECT_EQ(array[0].id(), c.id() + 1);
    EXPECT_EQ(array[1].id(), array[0].id() + 1);
    EXPECT_EQ(array[2].id(), array[1].id() + 1);
}

// Records what the framebuffer hands to the window.
class RecordingWindow : public Window {
public:
    struct Presentation {
        PixelView image;
        int x, y, w, h;
        bool scaled;
    };
    std::vector<Presentation> presented;

    bool pollEvent(Event&) override { return false; }
    void postQuit() override {}
    uint32_t tickCount() override { return 0; }
    // Unscaled presents record zero size and scaled as false, so the checks can tell the two kinds
    // apart.
    void present(const PixelView& image, int x, int y) override { presented.push_back({image, x, y, 0, 0, false}); }
    void presentScaled(const PixelView& image, int x, int y, int w, int h) override
    {
        presented.push_back({image, x, y, w, h, true});
    }
};

TEST(DibSurfaceTest, BlitToPresentsItsOwnPixels)
{
    DibSurface framebuffer;
    framebuffer.create(321, 10);
    RecordingWindow window;
    // Both calls pass the offsets through unchanged, negative y included. Each hands over a view
    // of the framebuffer's own memory with its padded pitch of 644.
    framebuffer.blitTo(window, 7, -3);
    framebuffer.stretchBlitTo(window, 1, 2, 640, 400);
    ASSERT_EQ(window.presented.size(), 2u);
    for (const RecordingWindow::Presentation& p : window.presented) {
        EXPECT_EQ(p.image.pixels, framebuffer.pixels());
        EXPECT_EQ(p.image.width, 321);
        EXPECT_EQ(p.image.height, 10);
        EXPECT_EQ(p.image.pitch, 644);
    }
    EXPECT_FALSE(window.presented[0].scaled);
    EXPECT_EQ(window.presented[0].x, 7);
    EXPECT_EQ(window.presented[0].y, -3);
    EXPECT_TRUE(window.presented[1].scaled);
    EXPECT_EQ(window.presented[1].x, 1);
    EXPECT_EQ(window.presented[1].y, 2);
    EXPECT_EQ(window.presented[1].w, 640);
    EXPECT_EQ(window.presented[1].h, 400);
}

TEST(DibSurfaceTest, NeverCreatedPresentsNothing)
{
    DibSurface framebuffer;
    RecordingWindow window;
    // A DibSurface that was never created calls neither present nor presentScaled.
    framebuffer.blitTo(window, 0, 0);
    framebuffer.stretchBlitTo(window, 0, 0, 10, 10);
    EXPECT_TRUE(window.presented.empty());
}

} // namespace
} // namespace swr
