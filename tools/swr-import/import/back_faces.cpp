/*
 * Doubles a mesh. Each vertex is copied with its normal negated, and each triangle is appended
 * again on the copies with two corners swapped, which reverses its winding.
 */
#include "import/back_faces.h"

namespace swr::import {

void addBackFaces(SourceMesh& mesh)
{
    const size_t vertexCount = mesh.vertices.size();
    const size_t indexCount = mesh.indices.size();
    mesh.vertices.reserve(vertexCount * 2);
    for (size_t i = 0; i < vertexCount; ++i) {
        Vertex back = mesh.vertices[i];
        back.normal = Vec3(-back.normal.x, -back.normal.y, -back.normal.z);
        mesh.vertices.push_back(back);
    }
    mesh.indices.reserve(indexCount * 2);
    const uint32_t offset = static_cast<uint32_t>(vertexCount);
    for (size_t t = 0; t + 2 < indexCount; t += 3) {
        const uint32_t a = mesh.indices[t];
        const uint32_t b = mesh.indices[t + 1];
        const uint32_t c = mesh.indices[t + 2];
        // Corner a stays first while b and c swap: with 4 vertices, (0, 1, 2) becomes (4, 6, 5).
        mesh.indices.insert(mesh.indices.end(), {a + offset, c + offset, b + offset});
    }
}

} // namespace swr::import
