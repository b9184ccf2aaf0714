#include <gtest/gtest.h>

#include <cstdint>

#include "app/camera_controls.h"

namespace swr {
namespace {

TEST(KeyTable, MapsTheFiveKeysAndNothingElse)
{
    const struct {
        uint32_t code;
        int index;
    } cases[] = {
        {0x20, KEY_SPACE}, {0x25, KEY_LEFT}, {0x26, KEY_UP}, {0x27, KEY_RIGHT}, {0x28, KEY_DOWN},
        {0x21, -1},        {0x22, -1},       {0x23, -1},     {0x24, -1},        // page up/down, end, home
        {0x29, -1},        {0x1F, -1},       {0x00, -1},     {0x70, -1},        {0xFFFFFFFF, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyIndexForCode(c.code), c.index) << "code 0x" << std::hex << c.code;
    }
}

TEST(KeyTable, PressAndReleaseTouchOnlyTheirEntry)
{
    CameraControls controls;
    pressKey(controls, KEY_UP);
    pressKey(controls, KEY_UP); // auto-repeat sets it again
    pressKey(controls, KEY_SPACE);
    EXPECT_EQ(controls.keyDown[KEY_UP], 1);
    EXPECT_EQ(controls.keyDown[KEY_SPACE], 1);
    EXPECT_EQ(controls.keyDown[KEY_LEFT] + controls.keyDown[KEY_RIGHT] + controls.keyDown[KEY_DOWN], 0);
    releaseKey(controls, KEY_UP);
    EXPECT_EQ(controls.keyDown[KEY_UP], 0);
    EXPECT_EQ(controls.keyDown[KEY_SPACE], 1);

    // The "no key" index from keyIndexForCode, or any other stray index, changes nothing.
    const CameraControls before = controls;
    for (int index : {-1, static_cast<int>(KEY_COUNT), 1000}) {
        pressKey(controls, index);
        releaseKey(controls, index);
    }
    for (int i = 0; i < KEY_COUNT; ++i) {
        EXPECT_EQ(controls.keyDown[i], before.keyDown[i]);
    }
}

TEST(CameraStep, TakesAStepOnlyAfterThirtyFourMillisecondsOnTheWrappingCounter)
{
    const struct {
        uint32_t lastTick;
        uint32_t now;
        bool steps;
    } cases[] = {
        {0, 33, false},                          // the first pass counts from 0
        {0, 34, true},
        {1000, 1033, false},
        {1000, 1034, true},
        {UINT32_MAX - 15, 16, false},            // wrapped: 32 ms
        {UINT32_MAX - 15, 18, true},             // wrapped: 34 ms
        {1000, 999, true},                       // a counter that went back looks like ~49 days
    };
    for (const auto& c : cases) {
        CameraControls controls;
        controls.lastTick = c.lastTick;
        pressKey(controls, KEY_RIGHT);
        pressKey(controls, KEY_DOWN);
        tick(controls, c.now);
        EXPECT_EQ(controls.orbitAngle, c.steps ? 0.1f : 0.0f) << c.lastTick << " -> " << c.now;
        EXPECT_EQ(controls.orbitDistance, c.steps ? 61.0f : 60.0f) << c.lastTick << " -> " << c.now;
        EXPECT_EQ(controls.lastTick, c.steps ? c.now : c.lastTick) << c.lastTick << " -> " << c.now;
    }
}

TEST(CameraStep, EachHeldKeyMovesOneStepInSinglePrecision)
{
    CameraControls controls;
    controls.orbitAngle = 1.3f;
    controls.orbitDistance = 0.5f;

    pressKey(controls, KEY_LEFT);
    pressKey(controls, KEY_UP);
    tick(controls, 100);
    EXPECT_EQ(controls.orbitAngle, 1.3f - 0.1f);
    EXPECT_EQ(controls.orbitDistance, -0.5f); // no clamping: the eye passes through the target

    // Opposite keys both apply, left then right: the float result need not be the start value.
    pressKey(controls, KEY_RIGHT);
    pressKey(controls, KEY_DOWN);
    const float angle = controls.orbitAngle;
    tick(controls, 200);
    volatile float expected = angle - 0.1f;
    expected = expected + 0.1f;
    EXPECT_EQ(controls.orbitAngle, expected);
    EXPECT_EQ(controls.orbitDistance, -0.5f);

    // The space bar is tracked but moves nothing; a step with no key held still records the time.
    CameraControls spaceOnly;
    pressKey(spaceOnly, KEY_SPACE);
    tick(spaceOnly, 500);
    EXPECT_EQ(spaceOnly.orbitAngle, 0.0f);
    EXPECT_EQ(spaceOnly.orbitDistance, 60.0f);
    EXPECT_EQ(spaceOnly.lastTick, 500u);
}

TEST(CameraStep, ASlowFrameStillMovesOneStepAndTheAngleNeverWraps)
{
    CameraControls controls;
    pressKey(controls, KEY_RIGHT);
    tick(controls, 5000);
    EXPECT_EQ(controls.orbitAngle, 0.1f);

    float expected = 0.1f;
    for (uint32_t now = 5034; now < 5034 + 34 * 100; now += 34) {
        tick(controls, now);
        expected += 0.1f;
    }
    EXPECT_EQ(controls.orbitAngle, expected);
    EXPECT_GT(controls.orbitAngle, 10.0f);
}

} // namespace
} // namespace swr
