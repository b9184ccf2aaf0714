// Joining the model's meshes into draws: indices moved up past the vertices before them, whole
// triangles only, and a new draw where 16-bit indices would run out.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/joined_meshes.h"

namespace swr {
namespace {

// A mesh of vertexCount vertices (vertex i has position.x = marker + i) and the given indices.
Mesh makeMesh(int32_t vertexCount, float marker, const std::vector<uint16_t>& indices)
{
    Mesh mesh;
    mesh.vertexCount = vertexCount;
    mesh.vertices = std::make_unique<Vertex[]>(static_cast<size_t>(vertexCount));
    for (int32_t i = 0; i < vertexCount; ++i) {
        mesh.vertices[i].position.x = marker + static_cast<float>(i);
    }
    mesh.indexCount = static_cast<int32_t>(indices.size());
    mesh.indices = std::make_unique<uint16_t[]>(indices.size());
    std::copy(indices.begin(), indices.end(), mesh.indices.get());
    return mesh;
}

Model makeModel(std::vector<Mesh> meshes)
{
    Model model;
    model.meshCount = static_cast<int32_t>(meshes.size());
    model.meshes = std::make_unique<Mesh[]>(meshes.size());
    for (size_t m = 0; m < meshes.size(); ++m) {
        model.meshes[m] = std::move(meshes[m]);
    }
    return model;
}

TEST(JoinedMeshes, MeshesFollowOneAnotherInOneDraw)
{
    std::vector<Mesh> meshes;
    meshes.push_back(makeMesh(3, 100.0f, {0, 1, 2}));
    meshes.push_back(makeMesh(4, 200.0f, {3, 2, 1, 0, 1, 3, 2})); // a stray index after two triangles
    meshes.push_back(makeMesh(0, 300.0f, {}));
    meshes.push_back(makeMesh(3, 400.0f, {2, 1, 0}));
    const std::vector<JoinedDraw> draws = joinMeshes(makeModel(std::move(meshes)));

    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 6, 5, 4, 3, 4, 6, 9, 8, 7}));
    ASSERT_EQ(draws[0].vertices.size(), 10u);
    EXPECT_EQ(draws[0].vertices[3].position.x, 200.0f);
    EXPECT_EQ(draws[0].vertices[9].position.x, 402.0f);
}

TEST(JoinedMeshes, ANewDrawStartsWhereSixteenBitIndicesEnd)
{
    std::vector<Mesh> meshes;
    meshes.push_back(makeMesh(40000, 0.0f, {0, 39999, 1}));
    meshes.push_back(makeMesh(25536, 0.0f, {25535, 0, 1}));
    meshes.push_back(makeMesh(1, 7.0f, {0, 0, 0}));
    const std::vector<JoinedDraw> draws = joinMeshes(makeModel(std::move(meshes)));

    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].vertices.size(), 65536u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 39999, 1, 65535, 40000, 40001}));
    EXPECT_EQ(draws[1].vertices.size(), 1u);
    EXPECT_EQ(draws[1].vertices[0].position.x, 7.0f);
    EXPECT_EQ(draws[1].indices, (std::vector<uint16_t>{0, 0, 0}));
}

TEST(JoinedMeshes, AnEmptyModelHasNoDraws)
{
    EXPECT_TRUE(joinMeshes(Model()).empty());
}

} // namespace
} // namespace swr
