#pragma once

#include "mesh_builder.h"

#include <string>
#include <vector>

namespace swr::chessgen {

// A mesh as written to the file: its vertices relative to its own origin,
// which sits at `origin` on the board (board coordinates, z up).
struct SceneMesh {
    std::string name;
    Vec3d origin;
    MeshBuilder geometry;
};

// The board and every piece of the position, in file order.
std::vector<SceneMesh> buildScene();

} // namespace swr::chessgen
