#pragma once

#include "scene.h"

#include <string>
#include <vector>

namespace swr::chessgen {

// Where the board coordinates land in the renderer's space (the model as loaded).
// The viewer turns the model about the (25, y, z) line and shows the +z axis as up
// and the +y axis toward the eye, so the board keeps z up, has y mirrored (White
// nearest the eye), is centred on x = 25 and sunk BOARD_TOP_Z below eye level.
namespace placement {
inline constexpr double CENTRE_X = 25.0;
inline constexpr double BOARD_TOP_Z = 14.0;
} // namespace placement

// Problems that would make the model unusable (index past a mesh's vertices, a
// mesh too big for 16-bit indices, a texel outside every atlas region); empty if none.
std::vector<std::string> checkScene(const std::vector<SceneMesh>& scene);

// The keyed text model with one material whose texture is `textureName`, written
// through the model library's writer in the generator's fixed six-decimal layout.
std::string formatModel(const std::vector<SceneMesh>& scene, const std::string& textureName);

} // namespace swr::chessgen
