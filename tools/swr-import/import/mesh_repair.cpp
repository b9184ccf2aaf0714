/*
 * Cleans one mesh in a fixed order. It drops triangles with out-of-range or non-finite corners,
 * then compacts away vertices no triangle uses, rebuilds unusable normals from face normals, and
 * zeroes non-finite texture coordinates. Compaction relies on every remaining index being in
 * range. Normals are rebuilt only from the triangles that survived.
 */
#include "import/mesh_repair.h"

#include <cmath>

namespace swr::import {

namespace {

bool isFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isUsableNormal(const Vec3& n)
{
    // A zero-length normal counts as unusable, as does any non-finite component.
    return isFinite(n) && (n.x != 0.0f || n.y != 0.0f || n.z != 0.0f);
}

// Keeps the triangles whose corners exist and sit at finite positions.
size_t dropBrokenTriangles(SourceMesh& mesh)
{
    const size_t vertexCount = mesh.vertices.size();
    size_t kept = 0;
    size_t dropped = 0;
    // Compacts in place: kept never passes t, so a write never overwrites a triangle not yet read.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        bool usable = true;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t index = mesh.indices[t + k];
            usable = usable && index < vertexCount && isFinite(mesh.vertices[index].position);
        }
        if (!usable) {
            ++dropped;
            continue;
        }
        for (size_t k = 0; k < 3; ++k) {
            mesh.indices[kept++] = mesh.indices[t + k];
        }
    }
    // A trailing partial triangle counts as one dropped triangle and is cut off by the resize.
    dropped += (mesh.indices.size() % 3 != 0) ? 1 : 0;
    mesh.indices.resize(kept);
    return dropped;
}

void dropUnusedVertices(SourceMesh& mesh)
{
    constexpr uint32_t UNUSED = UINT32_MAX;
    std::vector<uint32_t> newIndex(mesh.vertices.size(), UNUSED);
    for (uint32_t index : mesh.indices) {
        // Relies on every index being below the vertex count, which dropBrokenTriangles has
        // ensured.
        newIndex[index] = 0;
    }
    uint32_t next = 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (newIndex[i] != UNUSED) {
            newIndex[i] = next;
            // next never passes i, so moving vertices down in place never overwrites one not yet
            // visited.
            mesh.vertices[next++] = mesh.vertices[i];
        }
    }
    mesh.vertices.resize(next);
    for (uint32_t& index : mesh.indices) {
        index = newIndex[index];
    }
}

size_t replaceBadNormals(SourceMesh& mesh)
{
    std::vector<size_t> bad;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (!isUsableNormal(mesh.vertices[i].normal)) {
            bad.push_back(i);
        }
    }
    if (bad.empty()) {
        return 0;
    }
    // Area-weighted face normals summed per vertex, in double so large and small faces mix well.
    std::vector<double> sums(mesh.vertices.size() * 3, 0.0);
    // The cross product's length is twice the triangle's area, so larger faces weigh more in each
    // corner's sum.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[t]].position;
        const Vec3& b = mesh.vertices[mesh.indices[t + 1]].position;
        const Vec3& c = mesh.vertices[mesh.indices[t + 2]].position;
        const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        for (size_t k = 0; k < 3; ++k) {
            double* sum = &sums[mesh.indices[t + k] * 3];
            sum[0] += n[0];
            sum[1] += n[1];
            sum[2] += n[2];
        }
    }
    for (size_t i : bad) {
        const double* sum = &sums[i * 3];
        const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
        Vec3& normal = mesh.vertices[i].normal;
        // Normalises only when the sum has a usable length.
        if (length > 0.0 && std::isfinite(length)) {
            normal = Vec3(static_cast<float>(sum[0] / length), static_cast<float>(sum[1] / length),
                          static_cast<float>(sum[2] / length));
        }
        // A vertex whose faces cancel out or are degenerate gets the up vector (0, 1, 0).
        if (!isUsableNormal(normal)) {
            normal = Vec3(0.0f, 1.0f, 0.0f);
        }
    }
    return bad.size();
}

size_t clearBadTexCoords(SourceMesh& mesh)
{
    size_t cleared = 0;
    for (Vertex& vertex : mesh.vertices) {
        // NaN or infinite coordinates become (0, 0), and each such vertex is counted.
        if (!std::isfinite(vertex.texCoord.x) || !std::isfinite(vertex.texCoord.y)) {
            vertex.texCoord = Vec2(0.0f, 0.0f);
            ++cleared;
        }
    }
    return cleared;
}

} // namespace

// The counts report dropped triangles, replaced normals and cleared coordinates; vertices removed
// by compaction are not counted.
RepairCounts repairMesh(SourceMesh& mesh)
{
    RepairCounts counts;
    counts.droppedTriangles = dropBrokenTriangles(mesh);
    dropUnusedVertices(mesh);
    counts.replacedNormals = replaceBadNormals(mesh);
    counts.clearedTexCoords = clearBadTexCoords(mesh);
    return counts;
}

} // namespace swr::import
