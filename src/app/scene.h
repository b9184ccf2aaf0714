#pragma once
// The demo scene: the model turned by orbitAngle, seen from orbitDistance, lit per pixel.
#include <string>

#include "app/program.h"

namespace swr {

class Painter;

// Initialises the rasterizer for settings.width x settings.height, builds the projection and
// loads the model. On failure returns false and sets error to what failed and where.
bool initScene(Program& program, std::string& error);

// Draws one complete frame into the painter's surface (the framebuffer).
void renderFrame(Program& program, Painter& painter);

} // namespace swr
