#pragma once
// Cuts a mesh into pieces of at most maxVertices vertices each, keeping the order of its
// triangles. A mesh that fits comes back whole.
#include <vector>

#include "import/source_model.h"

namespace swr::import {

// maxVertices must be at least 3. Every index of the input must be below its vertex count.
std::vector<SourceMesh> splitLargeMesh(SourceMesh mesh, size_t maxVertices);

} // namespace swr::import
