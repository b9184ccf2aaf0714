/*
 * Splits a mesh greedily in triangle order. Each triangle joins the current piece unless its
 * corners that are not yet in that piece would push the piece past maxVertices; in that case the
 * piece is closed and a fresh one begun. A per-piece remap table gives each source vertex its new
 * index, so a vertex shared by triangles in two pieces is copied into both.
 */
#include "import/mesh_split.h"

#include <algorithm>
#include <string>
#include <utility>

namespace swr::import {

std::vector<SourceMesh> splitLargeMesh(SourceMesh mesh, size_t maxVertices)
{
    std::vector<SourceMesh> pieces;
    if (mesh.vertices.size() <= maxVertices) {
        pieces.push_back(std::move(mesh));
        return pieces;
    }
    constexpr uint32_t ABSENT = UINT32_MAX;
    // Index of each source vertex in the piece being built, ABSENT when it has none yet.
    std::vector<uint32_t> pieceIndex(mesh.vertices.size(), ABSENT);
    SourceMesh piece;
    // Pieces are named after the source with a 1-based suffix, "_1", "_2" and so on. The table is
    // cleared because the indices in it belong to the piece just closed.
    auto finishPiece = [&]() {
        piece.name = mesh.name + "_" + std::to_string(pieces.size() + 1);
        piece.material = mesh.material;
        pieces.push_back(std::move(piece));
        piece = SourceMesh();
        std::fill(pieceIndex.begin(), pieceIndex.end(), ABSENT);
    };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        size_t newVertices = 0;
        for (size_t k = 0; k < 3; ++k) {
            newVertices += pieceIndex[mesh.indices[t + k]] == ABSENT ? 1 : 0;
        }
        // For example, with maxVertices 4 and triangles (0,1,2) then (2,3,4), the second triangle
        // brings 2 new vertices. Since 3 + 2 > 4, it starts the second piece, where it becomes 0,
        // 1, 2.
        if (piece.vertices.size() + newVertices > maxVertices) {
            finishPiece();
        }
        for (size_t k = 0; k < 3; ++k) {
            uint32_t& index = pieceIndex[mesh.indices[t + k]];
            if (index == ABSENT) {
                index = static_cast<uint32_t>(piece.vertices.size());
                piece.vertices.push_back(mesh.vertices[mesh.indices[t + k]]);
            }
            piece.indices.push_back(index);
        }
    }
    if (!piece.indices.empty()) {
        finishPiece();
    }
    return pieces;
}

} // namespace swr::import
