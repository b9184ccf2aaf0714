#pragma once
// Reads a model in any format Assimp knows into a SourceModel: triangles only, with the node
// transforms applied (skinned meshes in their bind pose), generated normals where the file has
// none, meshes cut at MAX_MESH_VERTICES vertices, and every material that a mesh uses with its
// colour and diffuse image.
#include <string>
#include <vector>

#include "import/source_model.h"

namespace swr::import {

struct ReadOptions {
    // Decode the materials' diffuse images (off when the caller brings its own texture).
    bool loadImages = true;
    // Where else to look for images, after the model's folder and its textures folders.
    std::vector<std::string> textureFolders;
    // Called just before each call into a foreign parser (Assimp, the image decoder) and just
    // after it returns, for callers that need to know whose code was running when something went
    // wrong; may be left null.
    void (*enteringLibrary)() = nullptr;
    void (*leftLibrary)() = nullptr;
};

// False with a reason in error (which does not name the path) when the file cannot be read or
// holds no triangles. A texture that cannot be found or decoded is only a warning.
bool readScene(const std::string& path, const ReadOptions& options, SourceModel& model, std::string& error);

} // namespace swr::import
