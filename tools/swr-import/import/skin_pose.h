#pragma once
// The bind pose of a skinned mesh, as the scene's joints place it.
#include <assimp/scene.h>

#include <vector>

namespace swr::import {

// For each vertex of mesh, the transform that places it: its joints' world transforms times their
// inverse bind matrices (the bones' offset matrices), weighted. The mesh node's own transform
// (nodeMatrix) plays no part, except for vertices that no joint found in the scene moves. Empty
// when no joint is found at all.
std::vector<aiMatrix4x4> skinTransforms(const aiScene& scene, const aiMesh& mesh, const aiMatrix4x4& nodeMatrix);

} // namespace swr::import
