#pragma once

#include "atlas.h"
#include "mesh_builder.h"

namespace swr::chessgen {

enum class PieceKind { Pawn, Rook, Knight, Bishop, Queen, King };

// One piece standing on z = 0 at the origin, its front toward +y (the way a
// White piece looks across the board), finished with the given atlas region.
MeshBuilder buildPiece(PieceKind kind, const AtlasRegion& finish);

} // namespace swr::chessgen
