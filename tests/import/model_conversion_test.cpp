// Converted models load back as the source geometry (without fitting), face outward, and stand
// where the demo camera expects them (with fitting).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "import/converter.h"
#include "import/scene_reader.h"
#include "import_test_support.h"

namespace swr::import {
namespace {

using test::IMPORT_DATA_DIR;
using test::ScratchFolder;

ModelResult convert(const std::string& input, const std::string& folder, bool fit, UpAxis up = UpAxis::PlusY)
{
    ModelOptions options;
    options.inputPath = input;
    options.outputDirectory = folder;
    options.fit = fit;
    options.orientation.up = up;
    ModelResult result;
    std::string error;
    EXPECT_TRUE(convertModel(options, result, error)) << error;
    return result;
}

struct Bounds {
    double low[3] = {1e30, 1e30, 1e30};
    double high[3] = {-1e30, -1e30, -1e30};
    double center(int axis) const { return (low[axis] + high[axis]) / 2.0; }
    double extent(int axis) const { return high[axis] - low[axis]; }
};

Bounds boundsOf(const Model& model)
{
    Bounds bounds;
    for (int32_t m = 0; m < model.meshCount; ++m) {
        for (int32_t i = 0; i < model.meshes[m].vertexCount; ++i) {
            const Vec3& p = model.meshes[m].vertices[i].position;
            const double values[3] = {p.x, p.y, p.z};
            for (int axis = 0; axis < 3; ++axis) {
                bounds.low[axis] = std::min(bounds.low[axis], values[axis]);
                bounds.high[axis] = std::max(bounds.high[axis], values[axis]);
            }
        }
    }
    return bounds;
}

TEST(ModelConversion, WithoutFittingTheLoadedModelIsTheSourceGeometry)
{
    const char* inputs[] = {"cube.obj", "cube_plain.obj", "sign.obj", "triangle.gltf"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const std::string path = IMPORT_DATA_DIR + "/" + input;
        SourceModel source;
        std::string error;
        ASSERT_TRUE(readScene(path, ReadOptions(), source, error)) << error;
        ScratchFolder folder;
        const ModelResult result = convert(path, folder.path().string(), false);
        Model loaded;
        test::loadModel(result.modelPath, loaded);

        ASSERT_EQ(loaded.materialCount, 1);
        ASSERT_EQ(static_cast<size_t>(loaded.meshCount), source.meshes.size());
        for (size_t m = 0; m < source.meshes.size(); ++m) {
            const SourceMesh& expected = source.meshes[m];
            const Mesh& mesh = loaded.meshes[m];
            ASSERT_EQ(static_cast<size_t>(mesh.vertexCount), expected.vertices.size());
            ASSERT_EQ(static_cast<size_t>(mesh.indexCount), expected.indices.size());
            for (size_t i = 0; i < expected.vertices.size(); ++i) {
                const Vertex& a = expected.vertices[i];
                const Vertex& b = mesh.vertices[i];
                EXPECT_EQ(b.position.x, a.position.x);
                EXPECT_EQ(b.position.y, a.position.y);
                EXPECT_EQ(b.position.z, a.position.z);
                EXPECT_EQ(b.normal.x, a.normal.x);
                EXPECT_EQ(b.normal.y, a.normal.y);
                EXPECT_EQ(b.normal.z, a.normal.z);
                // The renderer counts v from the top of the image, the source from the bottom.
                EXPECT_EQ(b.texCoord.x, a.texCoord.x);
                EXPECT_EQ(b.texCoord.y, 1.0f - a.texCoord.y);
            }
            for (size_t i = 0; i < expected.indices.size(); ++i) {
                EXPECT_EQ(mesh.indices[i], expected.indices[i]) << "index " << i;
            }
        }
    }
}

TEST(ModelConversion, CubeSourceCornersAreKeptExactly)
{
    ScratchFolder folder;
    const ModelResult result = convert(IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), false);
    Model loaded;
    test::loadModel(result.modelPath, loaded);
    const Bounds bounds = boundsOf(loaded);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(bounds.low[axis], -1.0);
        EXPECT_EQ(bounds.high[axis], 1.0);
    }
}

// Every triangle of a convex model, as loaded, must turn its front ((b - a) x (c - a), the side
// the renderer draws) away from the inside (the mean of the vertices), and the vertex normals
// must agree.
void expectFacingOutward(const Model& model)
{
    double center[3] = {0.0, 0.0, 0.0};
    double count = 0.0;
    for (int32_t m = 0; m < model.meshCount; ++m) {
        for (int32_t i = 0; i < model.meshes[m].vertexCount; ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                center[axis] += model.meshes[m].vertices[i].position[axis];
            }
            count += 1.0;
        }
    }
    for (double& value : center) {
        value /= count;
    }
    for (int32_t m = 0; m < model.meshCount; ++m) {
        const Mesh& mesh = model.meshes[m];
        for (int32_t t = 0; t + 2 < mesh.indexCount; t += 3) {
            const Vertex* corners[3] = {&mesh.vertices[mesh.indices[t]], &mesh.vertices[mesh.indices[t + 1]],
                                        &mesh.vertices[mesh.indices[t + 2]]};
            double face[3];
            test::triangleNormal(corners[0]->position, corners[1]->position, corners[2]->position, face);
            double outward = 0.0;
            for (int axis = 0; axis < 3; ++axis) {
                const double centroid = (double(corners[0]->position[axis]) + corners[1]->position[axis] +
                                         corners[2]->position[axis]) / 3.0;
                outward += face[axis] * (centroid - center[axis]);
            }
            EXPECT_GT(outward, 0.0) << "triangle " << t / 3 << " faces inward";
            const double faceLength = std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]);
            for (const Vertex* corner : corners) {
                const Vec3& n = corner->normal;
                const double agreement = (face[0] * n.x + face[1] * n.y + face[2] * n.z) / faceLength;
                EXPECT_GT(agreement, 0.99) << "triangle " << t / 3 << ": normal (" << n.x << ", " << n.y << ", "
                                           << n.z << ") off the face normal";
            }
        }
    }
}

TEST(ModelConversion, CubeFacesOutwardWithGivenAndGeneratedNormals)
{
    // cube.obj brings its normals, cube_plain.obj has none (generated with hard edges).
    for (const char* input : {"cube.obj", "cube_plain.obj"}) {
        for (bool fit : {false, true}) {
            SCOPED_TRACE(std::string(input) + (fit ? " fitted" : " unfitted"));
            ScratchFolder folder;
            const ModelResult result = convert(IMPORT_DATA_DIR + "/" + input, folder.path().string(), fit);
            Model loaded;
            test::loadModel(result.modelPath, loaded);
            expectFacingOutward(loaded);
        }
    }
}

TEST(ModelConversion, FittingStandsATallModelUpOnTheTurningAxis)
{
    // A tetrahedron 10 tall: corner A at the origin, B along +x, C in front (+z), apex D on top,
    // and the same solid built z-up with its front toward -y. The scene shows a loaded point
    // (x, y, z) at (x - 25, z, -y): loaded z is up, loaded +y faces the viewer, x runs right.
    ScratchFolder folder;
    const char* faces = "f 1 2 3\nf 1 4 2\nf 1 3 4\nf 2 4 3\n";
    folder.writeText("spike.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 0 1\nv 0 10 0\n") + faces);
    folder.writeText("spike_z.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 -1 0\nv 0 0 10\n") + faces);
    const struct {
        const char* input;
        UpAxis up;
    } cases[] = {{"spike.obj", UpAxis::PlusY}, {"spike_z.obj", UpAxis::PlusZ}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const ModelResult result = convert(folder.file(c.input), folder.file("out"), true, c.up);
        Model loaded;
        test::loadModel(result.modelPath, loaded);
        const Bounds bounds = boundsOf(loaded);
        EXPECT_NEAR(bounds.extent(2), 40.0, 1e-4);
        EXPECT_NEAR(bounds.extent(0), 4.0, 1e-4);
        EXPECT_NEAR(bounds.extent(1), 4.0, 1e-4);
        EXPECT_NEAR(bounds.center(0), 25.0, 1e-4);
        EXPECT_NEAR(bounds.center(1), 0.0, 1e-4);
        EXPECT_NEAR(bounds.center(2), 0.0, 1e-4);
        expectFacingOutward(loaded);
        // Scaled by 4 about the box centre: the apex on top at the back left, C at the bottom
        // front left, B at the bottom back right.
        const Vec3 corners[] = {Vec3(23.0f, -2.0f, 20.0f), Vec3(23.0f, 2.0f, -20.0f), Vec3(27.0f, -2.0f, -20.0f)};
        for (const Vec3& corner : corners) {
            bool found = false;
            for (int32_t i = 0; i < loaded.meshes[0].vertexCount; ++i) {
                const Vec3& p = loaded.meshes[0].vertices[i].position;
                found = found || (std::abs(p.x - corner.x) < 1e-4f && std::abs(p.y - corner.y) < 1e-4f &&
                                  std::abs(p.z - corner.z) < 1e-4f);
            }
            EXPECT_TRUE(found) << "no corner at (" << corner.x << ", " << corner.y << ", " << corner.z << ")";
        }
    }
}

TEST(ModelConversion, WideModelsAreMadeSmallerToStayInView)
{
    ScratchFolder folder;
    // A 10 x 1 x 1 bar: 40 units tall would make it 400 wide.
    folder.writeText("bar.obj", "v 0 0 0\nv 10 0 0\nv 10 1 0\nv 0 1 0\nv 0 0 1\nv 10 0 1\nv 10 1 1\nv 0 1 1\n"
                                "f 1 4 3 2\nf 5 6 7 8\nf 1 5 8 4\nf 2 3 7 6\nf 4 8 7 3\nf 1 2 6 5\n");
    const ModelResult result = convert(folder.file("bar.obj"), folder.file("out"), true);
    Model loaded;
    test::loadModel(result.modelPath, loaded);
    const Bounds bounds = boundsOf(loaded);
    EXPECT_LT(bounds.extent(0), 66.0);
    EXPECT_GT(bounds.extent(0), 50.0);
    for (float angle : {0.0f, 0.8f, 1.6f, 2.4f}) {
        const test::Frame frame(result.modelPath, angle);
        int left, top, right, bottom;
        ASSERT_TRUE(frame.coveredBounds(left, top, right, bottom)) << "angle " << angle;
        EXPECT_GT(left, 0);
        EXPECT_GT(top, 0);
        EXPECT_LT(right, frame.width() - 1);
        EXPECT_LT(bottom, frame.height() - 1);
    }
}

} // namespace
} // namespace swr::import
