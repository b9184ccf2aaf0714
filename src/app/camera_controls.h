#pragma once
// The keyboard-driven camera: a table of held keys and the step that turns held keys into
// orbit changes, at most once per CAMERA_STEP_INTERVAL milliseconds.
#include <cstdint>

namespace swr {

enum KeyIndex : int {
    KEY_LEFT = 0,
    KEY_RIGHT = 1,
    KEY_UP = 2,
    KEY_DOWN = 3,
    KEY_SPACE = 4,
    KEY_COUNT = 5,
};

// A step needs at least this many milliseconds since the last one.
constexpr uint32_t CAMERA_STEP_INTERVAL = 34;
constexpr float ORBIT_ANGLE_STEP = 0.1f;
constexpr float ORBIT_DISTANCE_STEP = 1.0f;

struct CameraControls {
    // Indexed by KeyIndex; each entry 0 or 1.
    int32_t keyDown[KEY_COUNT] = {0, 0, 0, 0, 0};
    float orbitAngle = 0.0f;     // radians about the vertical axis, never wrapped
    float orbitDistance = 60.0f; // eye distance from the origin, never clamped
    uint32_t lastTick = 0;       // clock value of the last step
};

// The KeyIndex driven by a virtual-key code, or -1 for a code that drives nothing.
int keyIndexForCode(uint32_t virtualKey);

// Set / clear one entry of the key table; an index outside the table changes nothing.
void pressKey(CameraControls& controls, int index);
void releaseKey(CameraControls& controls, int index);

// The camera step for clock value now (milliseconds, wrapping at 2^32). Does nothing until
// CAMERA_STEP_INTERVAL milliseconds have passed since lastTick; then moves the camera one step
// for every held key (opposite keys cancel) and records now.
void tick(CameraControls& controls, uint32_t now);

} // namespace swr
