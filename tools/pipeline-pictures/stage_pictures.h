#pragma once
// The pictures of one frame's stages, drawn into a surface `scale` times the frame's size after
// renderFrame has drawn the frame (the shaders' uniforms are then those of the frame).
#include "app/program.h"
#include "band_recorder.h"
#include "surface/surface.h"

namespace swr {

// Each vertex inside the view volume as a dot where it lands, coloured by its normal.
void drawVertices(Program& program, Surface& picture, int scale);
// The outline of every polygon triangle set-up hands on; returns how many the near plane cut.
int drawPolygons(Program& program, Surface& picture, int scale);
// The frame coloured by the thread that filled each pixel, with the band edges.
void drawBands(const Surface& frame, const BandRecorder& recorder, Surface& picture, int scale);
// The depth buffer as grey levels.
void drawDepth(const Surface& depth, Surface& picture, int scale);
// The frame, enlarged.
void drawScaled(const Surface& source, Surface& picture, int scale);

} // namespace swr
