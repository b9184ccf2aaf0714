#pragma once
// Makes a mesh safe to write: every value finite, every index in range, no unused vertex.
#include <string>
#include <vector>

#include "import/source_model.h"

namespace swr::import {

struct RepairCounts {
    size_t droppedTriangles = 0; // a corner out of range or at a position that is not finite
    size_t replacedNormals = 0;  // not finite or zero length
    size_t clearedTexCoords = 0; // not finite
};

// Drops broken triangles and the vertices no triangle uses, replaces bad normals by the
// normalised sum of the face normals around the vertex (or +y when those cancel out) and bad
// texture coordinates by 0.
RepairCounts repairMesh(SourceMesh& mesh);

} // namespace swr::import
