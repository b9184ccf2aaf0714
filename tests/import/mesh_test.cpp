// Mesh repair and the split at 16-bit vertex indices.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <tuple>

#include "import/converter.h"
#include "import/mesh_repair.h"
#include "import/mesh_split.h"
#include "import_test_support.h"

namespace swr::import {
namespace {

// Tests vertex-index splitting and mesh repair on strips of unit squares built by strip(), plus a
// 300 × 300 OBJ grid run through the full converter. Split pieces are compared by corner positions
// rather than indices, because each piece numbers its vertices afresh. The repair test plants an
// infinite position, NaN and zero normals, a NaN texture coordinate and an out-of-range index. It
// then checks the counts, the renumbered indices and the replacement values. The grid test counts
// triangles, sums signed area and collects distinct points across all pieces, so lost, doubled or
// flipped triangles show up.
Vertex vertexAt(float x, float y, float z)
{
    return Vertex{Vec3(x, y, z), Vec3(0.0f, 0.0f, 1.0f), Vec2(x, y)};
}

// A strip of 2 * cells triangles over 2 * (cells + 1) vertices, all facing +z.
SourceMesh strip(int cells)
{
    SourceMesh mesh;
    mesh.name = "strip";
    // For cells = 2 the vertices run (0,0), (0,1), (1,0), (1,1), (2,0), (2,1): even indices lie on
    // y = 0, odd ones on y = 1.
    for (int i = 0; i <= cells; ++i) {
        mesh.vertices.push_back(vertexAt(float(i), 0.0f, 0.0f));
        mesh.vertices.push_back(vertexAt(float(i), 1.0f, 0.0f));
    }
    for (uint32_t i = 0; i < uint32_t(cells); ++i) {
        const uint32_t a = 2 * i;
        // Cell i with a = 2i gives (a, a+2, a+3) and (a, a+3, a+1), both counter-clockwise seen
        // from +z; for i = 1 that is (2 4 5) and (2 5 3).
        mesh.indices.insert(mesh.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    return mesh;
}

using Corner = std::tuple<float, float, float>;

std::vector<Corner> triangleCorners(const SourceMesh& mesh)
{
    std::vector<Corner> corners;
    for (uint32_t index : mesh.indices) {
        const Vec3& p = mesh.vertices[index].position;
        corners.emplace_back(p.x, p.y, p.z);
    }
    return corners;
}

TEST(MeshSplit, PiecesStayWithinTheLimitAndKeepEveryTriangleInOrder)
{
    SourceMesh mesh = strip(10); // 22 vertices, 20 triangles
    mesh.material = 3;
    // Limit 3 is the smallest that still holds a triangle, and 21 is one short of the 22 vertices,
    // so every limit here forces a split.
    for (size_t limit : {3u, 4u, 5u, 7u, 21u}) {
        SCOPED_TRACE(limit);
        const std::vector<SourceMesh> pieces = splitLargeMesh(mesh, limit);
        std::vector<Corner> joined;
        for (const SourceMesh& piece : pieces) {
            EXPECT_LE(piece.vertices.size(), limit);
            EXPECT_EQ(piece.material, 3u);
            for (uint32_t index : piece.indices) {
                ASSERT_LT(index, piece.vertices.size());
            }
            const std::vector<Corner> corners = triangleCorners(piece);
            joined.insert(joined.end(), corners.begin(), corners.end());
        }
        // Concatenating the pieces' corners must reproduce the source corners exactly, so no
        // triangle is lost, doubled or reordered.
        EXPECT_EQ(joined, triangleCorners(mesh));
        EXPECT_GT(pieces.size(), 1u);
    }
    // At a limit equal to the vertex count the mesh comes back as one piece with untouched
    // indices.
    const std::vector<SourceMesh> whole = splitLargeMesh(mesh, 22);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].indices, mesh.indices);
}

TEST(MeshRepair, BrokenValuesAreDroppedOrReplaced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    SourceMesh mesh = strip(2); // vertices 0..5, triangles (0 2 3) (0 3 1) (2 4 5) (2 5 3)
    mesh.vertices[4].position.x = infinity; // drops triangle (2 4 5) and vertex 4
    mesh.vertices[0].normal = Vec3(nan, 0.0f, 1.0f);
    mesh.vertices[1].normal = Vec3(0.0f, 0.0f, 0.0f);
    mesh.vertices[3].texCoord = Vec2(nan, 0.5f);
    // Index 99 has no vertex, so this triangle is the second one dropped.
    mesh.indices.insert(mesh.indices.end(), {0, 1, 99}); // out of range

    const RepairCounts counts = repairMesh(mesh);
    EXPECT_EQ(counts.droppedTriangles, 2u);
    EXPECT_EQ(counts.replacedNormals, 2u);
    EXPECT_EQ(counts.clearedTexCoords, 1u);
    ASSERT_EQ(mesh.vertices.size(), 5u); // vertex 4 was used by the dropped triangle only
    // With vertex 4 gone, old vertex 5 becomes 4, so (2 5 3) turns into (2 4 3).
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 2, 3, 0, 3, 1, 2, 4, 3}));
    for (const Vertex& vertex : mesh.vertices) {
        EXPECT_TRUE(std::isfinite(vertex.position.x));
        // The strip faces +z: replaced normals take the faces' direction.
        EXPECT_FLOAT_EQ(vertex.normal.z, 1.0f);
    }
    // A texture coordinate with a NaN is reset to (0, 0) as a whole, not just its broken
    // component.
    EXPECT_EQ(mesh.vertices[3].texCoord.x, 0.0f);
    EXPECT_EQ(mesh.vertices[3].texCoord.y, 0.0f);
}

TEST(MeshSplit, LargeMeshIsCutAt65535VerticesAndLoadsWhole)
{
    // A 300 x 300 grid: 90000 vertices, 178802 triangles facing +z, each vertex with its own
    // texture coordinate so none can be merged.
    test::ScratchFolder folder;
    constexpr int N = 300;
    {
        std::ofstream obj(folder.file("grid.obj"));
        for (int j = 0; j < N; ++j) {
            for (int i = 0; i < N; ++i) {
                // The ".5" texture coordinates give each grid point its own value, so no two
                // vertices can merge.
                obj << "v " << i << ' ' << j << " 0\nvt " << i << ".5 " << j << ".5\n";
            }
        }
        for (int j = 0; j + 1 < N; ++j) {
            for (int i = 0; i + 1 < N; ++i) {
                // OBJ indices count from 1, hence the + 1; (a b d) and (a d c) both wind
                // counter-clockwise seen from +z.
                const int a = j * N + i + 1;
                const int b = a + 1;
                const int c = a + N;
                const int d = c + 1;
                obj << "f " << a << '/' << a << ' ' << b << '/' << b << ' ' << d << '/' << d << '\n';
                obj << "f " << a << '/' << a << ' ' << d << '/' << d << ' ' << c << '/' << c << '\n';
            }
        }
    }
    ModelOptions options;
    options.inputPath = folder.file("grid.obj");
    options.outputDirectory = folder.file("out");
    options.fit = false;
    ModelResult result;
    std::string error;
    ASSERT_TRUE(convertModel(options, result, error)) << error;

    Model model;
    test::loadModel(result.modelPath, model);
    ASSERT_GE(model.meshCount, 2);
    int64_t triangles = 0;
    double area = 0.0;
    std::set<std::pair<int, int>> points;
    for (int32_t m = 0; m < model.meshCount; ++m) {
        const Mesh& mesh = model.meshes[m];
        EXPECT_LE(mesh.vertexCount, 65535);
        triangles += mesh.indexCount / 3;
        for (int32_t t = 0; t + 2 < mesh.indexCount; t += 3) {
            double normal[3];
            test::triangleNormal(mesh.vertices[mesh.indices[t]].position, mesh.vertices[mesh.indices[t + 1]].position,
                                 mesh.vertices[mesh.indices[t + 2]].position, normal);
            // The z of the cross product is twice the signed area, so the sum reaches 299 × 299
            // only if every cell is present once and faces +z.
            area += normal[2] / 2.0; // positive for triangles facing +z
        }
        for (int32_t i = 0; i < mesh.vertexCount; ++i) {
            // Points repeated across pieces collapse in the set, so its size checks coverage, not
            // duplication.
            points.emplace(int(mesh.vertices[i].position.x), int(mesh.vertices[i].position.y));
        }
    }
    EXPECT_EQ(triangles, int64_t{2} * (N - 1) * (N - 1));
    EXPECT_DOUBLE_EQ(area, double(N - 1) * (N - 1));
    EXPECT_EQ(points.size(), size_t{N} * N);
}

} // namespace
} // namespace swr::import
