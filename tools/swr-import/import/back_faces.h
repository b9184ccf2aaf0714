#pragma once
// Double-sided surfaces for a renderer that culls back faces.
#include "import/source_model.h"

namespace swr::import {

// Appends every triangle a second time with the other corner order, on copies of its vertices
// with negated normals, so the surface shows from both sides.
void addBackFaces(SourceMesh& mesh);

} // namespace swr::import
