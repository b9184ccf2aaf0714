/*
 * Packs a model's meshes, in order, into draws whose vertex arrays hold at most 65536 entries, so
 * every index fits 16 bits. Each mesh's vertices are copied into the current draw and its indices
 * are raised by the vertices already there. A new draw begins when the next mesh would not fit.
 */
#include "app/joined_meshes.h"

#include <algorithm>

namespace swr {

namespace {

constexpr size_t MAX_DRAW_VERTICES = 65536;

// The vertices a mesh's indices can reach (all of them, unless it has more than 16 bits index).
size_t reachableVertices(const Mesh& mesh)
{
    // A negative vertexCount counts as zero, and a mesh of 70000 vertices gives 65536.
    return std::min(static_cast<size_t>(std::max(mesh.vertexCount, 0)), MAX_DRAW_VERTICES);
}

void appendMesh(JoinedDraw& draw, const Mesh& mesh)
{
    const size_t first = draw.vertices.size();
    const size_t vertexCount = reachableVertices(mesh);
    draw.vertices.insert(draw.vertices.end(), mesh.vertices.get(), mesh.vertices.get() + vertexCount);
    const int32_t wholeTriangles = std::max(mesh.indexCount, 0) / 3;
    for (int32_t i = 0; i < wholeTriangles * 3; ++i) {
        draw.indices.push_back(static_cast<uint16_t>(first + mesh.indices[i]));
    }
}

} // namespace

std::vector<JoinedDraw> joinMeshes(const Model& model)
{
    std::vector<JoinedDraw> draws;
    for (int32_t m = 0; m < model.meshCount; ++m) {
        const Mesh& mesh = model.meshes[m];
        if (draws.empty() || draws.back().vertices.size() + reachableVertices(mesh) > MAX_DRAW_VERTICES) {
            draws.emplace_back();
        }
        appendMesh(draws.back(), mesh);
    }
    return draws;
}

} // namespace swr
