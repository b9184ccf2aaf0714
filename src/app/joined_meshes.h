#pragma once
// The model's meshes joined into as few draws as 16-bit indices allow. The scene draws every mesh
// with the same shaders and state, and the rasterizer draws a draw's triangles in index order,
// each vertex shaded as a pure function of its record: drawing the joined arrays gives the pixels
// of drawing mesh after mesh. It saves the per-draw work, above all the points where the
// rasterizer's threads wait for one another (three per draw).
#include <cstdint>
#include <vector>

#include "model/model.h"

namespace swr {

struct JoinedDraw {
    std::vector<Vertex> vertices;
    // Three per triangle, each below vertices.size().
    std::vector<uint16_t> indices;
};

// Consecutive meshes share a draw while their vertices fit 16-bit indices; a mesh's indices are
// moved up by the vertices before it in its draw. A mesh's trailing indices that make no whole
// triangle are left out, as drawing it alone would.
std::vector<JoinedDraw> joinMeshes(const Model& model);

} // namespace swr
