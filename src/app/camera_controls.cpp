#include "app/camera_controls.h"

namespace swr {

int keyIndexForCode(uint32_t virtualKey)
{
    // The five keys sit within nine codes from the space bar; the arrows' neighbours
    // (page up/down, end, home) fall in the gap and drive nothing. Unsigned subtraction sends
    // codes below the space bar far out of range.
    switch (virtualKey - 0x20u) {
    case 0:
        return KEY_SPACE;
    case 5:
        return KEY_LEFT;
    case 6:
        return KEY_UP;
    case 7:
        return KEY_RIGHT;
    case 8:
        return KEY_DOWN;
    default:
        return -1;
    }
}

void pressKey(CameraControls& controls, int index)
{
    if (index >= 0 && index < KEY_COUNT) {
        controls.keyDown[index] = 1;
    }
}

void releaseKey(CameraControls& controls, int index)
{
    if (index >= 0 && index < KEY_COUNT) {
        controls.keyDown[index] = 0;
    }
}

void tick(CameraControls& controls, uint32_t now)
{
    // Unsigned difference: a counter that wrapped since the last step still gives the true gap.
    if (now - controls.lastTick < CAMERA_STEP_INTERVAL) {
        return;
    }
    if (controls.keyDown[KEY_LEFT] != 0) {
        controls.orbitAngle -= ORBIT_ANGLE_STEP;
    }
    if (controls.keyDown[KEY_RIGHT] != 0) {
        controls.orbitAngle += ORBIT_ANGLE_STEP;
    }
    if (controls.keyDown[KEY_UP] != 0) {
        controls.orbitDistance -= ORBIT_DISTANCE_STEP;
    }
    if (controls.keyDown[KEY_DOWN] != 0) {
        controls.orbitDistance += ORBIT_DISTANCE_STEP;
    }
    controls.lastTick = now;
}

} // namespace swr
