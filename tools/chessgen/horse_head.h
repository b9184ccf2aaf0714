#pragma once

#include "atlas.h"
#include "mesh_builder.h"

namespace swr::chessgen {

// The knight's head: a horse-head outline in the y-z plane (looking toward +y),
// given thickness along x that narrows toward the ears and the muzzle, with
// bevelled edges. Stands on z = 0.
MeshBuilder horseHead(const AtlasRegion& finish);

} // namespace swr::chessgen
