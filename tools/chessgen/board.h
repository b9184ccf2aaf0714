#pragma once

#include "mesh_builder.h"

namespace swr::chessgen {

// Board dimensions in model units; the playing surface is the plane z = 0,
// centred on the origin, with a1 at the (-x, -y) corner.
namespace board {
inline constexpr double SQUARE = 4.3;
inline constexpr double HALF_PLAY = 4.0 * SQUARE;
inline constexpr double FRAME_WIDTH = 2.6;
inline constexpr double THICKNESS = 1.6;
} // namespace board

// Centre of a square; file and rank count from 0 (a1 is 0, 0).
Vec3d squareCentre(int file, int rank);

// Squares, a raised mitred frame with chamfered edges, sides and bottom: one closed solid.
MeshBuilder buildBoard();

} // namespace swr::chessgen
