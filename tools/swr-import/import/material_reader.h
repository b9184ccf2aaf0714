#pragma once
// The materials of an Assimp scene as the importer needs them: colour, how it combines with the
// image, the diffuse image itself (found on disk or embedded, decoded once however many
// materials share it) and whether the surface is double-sided.
#include <assimp/scene.h>

#include <string>
#include <vector>

#include "import/scene_reader.h"
#include "import/source_model.h"

namespace swr::import {

// Fills model.materials with the materials the meshes use, in order of first use, and renumbers
// each mesh's material to match; sourceIndices holds the scene's material index of each mesh in
// model.meshes. Missing or unreadable images are warnings. Also sets the model's material name
// and colours from the first mesh's material.
void readMaterials(const aiScene& scene, const std::string& path, const ReadOptions& options,
                   const std::vector<unsigned int>& sourceIndices, SourceModel& model);

} // namespace swr::import
