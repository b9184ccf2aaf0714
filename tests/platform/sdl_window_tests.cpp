// The SDL backend without a real display: SDL's "dummy" driver when asked for by name, and the
// error a missing display must give. The real window is exercised under Xvfb by window_test.
#if defined(SWR_TEST_SDL)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl_window.h"

namespace swr {
namespace {

// Sets (or, with nullptr, removes) an environment variable for the life of the object.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        if (hadValue_) {
            oldValue_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentOverride()
    {
        if (hadValue_) {
            setenv(name_.c_str(), oldValue_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::string name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

TEST(SdlWindow, WithoutADisplayReportsWhyInsteadOfOpening)
{
    const EnvironmentOverride display("DISPLAY", nullptr);
    const EnvironmentOverride wayland("WAYLAND_DISPLAY", nullptr);
    const EnvironmentOverride driver("SDL_VIDEODRIVER", "x11");
    std::string error;
    const std::unique_ptr<Window> window = createSdlWindow("SW Rasterizer", 320, 200, 1, error);
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("cannot open a window: "), std::string::npos) << error;
    EXPECT_NE(error.find("DISPLAY is unset"), std::string::npos) << error;
}

TEST(SdlWindow, RefusesAnEmptyClientAreaAndScalesOutsideOneToEight)
{
    const EnvironmentOverride driver("SDL_VIDEODRIVER", "dummy");
    const struct {
        int width;
        int scale;
    } cases[] = {{0, 1}, {320, 0}, {320, 9}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(createSdlWindow("SW Rasterizer", c.width, 200, c.scale, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_NE(createSdlWindow("SW Rasterizer", 320, 200, 8, error), nullptr) << error;
}

TEST(SdlWindow, DummyDriverWindowDeliversPostedQuitsAndSurvivesAnyPresent)
{
    const EnvironmentOverride driver("SDL_VIDEODRIVER", "dummy");
    std::string error;
    const std::unique_ptr<Window> window = createSdlWindow("SW Rasterizer", 320, 200, 1, error);
    ASSERT_NE(window, nullptr) << error;

    std::vector<uint16_t> pixels(static_cast<size_t>(322) * 200, 0x7FFF);
    const PixelView frame{pixels.data(), 320, 200, 644};
    window->present(frame, 0, 0);
    window->present(frame, -50, 150); // partly outside
    window->present(PixelView{pixels.data(), 7, 3, 644}, 0, 0); // another size: a new texture
    window->present(PixelView{nullptr, 320, 200, 640}, 0, 0);
    window->present(PixelView{pixels.data(), 320, 200, 2}, 0, 0);
    window->presentScaled(frame, 0, 0, 640, 400);
    window->presentScaled(frame, 0, 0, 0, 0);

    const uint32_t before = window->tickCount();
    window->postQuit();
    window->postQuit();
    Event event;
    int quits = 0;
    while (window->pollEvent(event)) {
        quits += event.type == EventType::Quit ? 1 : 0;
    }
    EXPECT_EQ(quits, 2);
    EXPECT_LE(before, window->tickCount()); // a fresh SDL clock is far from wrapping
}

} // namespace
} // namespace swr
#endif
