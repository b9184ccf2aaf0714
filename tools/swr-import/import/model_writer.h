#pragma once
// Writes the keyed text model file. The loader mirrors z, flips v and reverses each triangle's
// corners; the writer does the inverse on the way out, so that loading the file gives the
// placed geometry: position and normal as placement maps them, texture v counted from the top
// of the image, and triangles whose front faces the same way as in the source.
#include <string>

#include "import/placement.h"
#include "import/source_model.h"

namespace swr::import {

// The model text with one material, naming textureName (without its ".dib16" suffix), and one
// mesh block per mesh. Every mesh must have at most MAX_MESH_VERTICES vertices, at least one
// triangle and only finite values.
std::string writeModelText(const SourceModel& model, const Placement& placement, const std::string& textureName);

} // namespace swr::import
