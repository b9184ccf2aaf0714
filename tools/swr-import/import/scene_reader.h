#pragma once
// Reads a model in any format Assimp knows into a SourceModel: triangles only, with the node
// transforms applied, generated normals where the file has none, meshes cut at
// MAX_MESH_VERTICES vertices, and the diffuse image of the first textured material.
#include <string>

#include "import/source_model.h"

namespace swr::import {

struct ReadOptions {
    // Decode the model's own diffuse image (off when the caller brings its own texture).
    bool loadTexture = true;
};

// False with a reason in error (which does not name the path) when the file cannot be read or
// holds no triangles. A texture that cannot be found or decoded is only a warning.
bool readScene(const std::string& path, const ReadOptions& options, SourceModel& model, std::string& error);

} // namespace swr::import
