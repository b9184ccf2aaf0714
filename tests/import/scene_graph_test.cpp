// Where the importer puts things: skinned meshes in their bind pose, double-sided surfaces,
// images found wherever a model's author left them, and the six ways a model can stand.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "import/converter.h"
#include "import/three_ds_flags.h"
#include "import_test_support.h"

namespace swr::import {
namespace {

using test::IMPORT_DATA_DIR;
using test::ScratchFolder;

bool convert(ModelOptions options, const ScratchFolder& folder, ModelResult& result, Model& model)
{
    options.outputDirectory = folder.file("out");
    std::string error;
    if (!convertModel(options, result, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    test::loadModel(result.modelPath, model);
    return true;
}

TEST(SceneGraph, SkinnedMeshStandsInItsBindPose)
{
    // A unit square on a node moved by +10 on x, skinned to a joint lifted by 3 with an identity
    // inverse bind matrix: the node's move plays no part, the joint's does.
    ScratchFolder folder;
    ModelOptions options;
    options.inputPath = IMPORT_DATA_DIR + "/skinned.gltf";
    options.fit = false;
    ModelResult result;
    Model model;
    ASSERT_TRUE(convert(options, folder, result, model));
    ASSERT_EQ(model.meshCount, 1);
    ASSERT_EQ(model.meshes[0].vertexCount, 4);
    for (int32_t i = 0; i < 4; ++i) {
        const Vec3& p = model.meshes[0].vertices[i].position;
        EXPECT_TRUE(p.x == 0.0f || p.x == 1.0f) << p.x;
        EXPECT_TRUE(p.y == 3.0f || p.y == 4.0f) << p.y;
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST(SceneGraph, DoubleSidedMaterialsAndTheOptionAddBackFaces)
{
    const struct {
        const char* input;
        bool forced;
        int32_t triangles;
        int32_t backTriangles;
    } cases[] = {
        {"double_sided.gltf", false, 4, 2}, // marked doubleSided
        {"two_sided.3ds", false, 6, 2},     // a leaf marked two-sided beside a board that is not
        {"sign.obj", false, 2, 0},
        {"sign.obj", true, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.forced ? " --double-sided" : ""));
        ScratchFolder folder;
        ModelOptions options;
        options.inputPath = IMPORT_DATA_DIR + "/" + c.input;
        options.fit = false;
        options.doubleSided = c.forced;
        ModelResult result;
        Model model;
        ASSERT_TRUE(convert(options, folder, result, model));
        // Every triangle's normals agree with its facing; the back copies face the other way
        // (-z, or +y for the z-up 3DS squares that face -y).
        int32_t triangles = 0;
        int32_t back = 0;
        for (int32_t m = 0; m < model.meshCount; ++m) {
            const Mesh& mesh = model.meshes[m];
            for (int32_t t = 0; t < mesh.indexCount; t += 3) {
                const Vertex& a = mesh.vertices[mesh.indices[t]];
                double face[3];
                test::triangleNormal(a.position, mesh.vertices[mesh.indices[t + 1]].position,
                                     mesh.vertices[mesh.indices[t + 2]].position, face);
                EXPECT_GT(face[0] * a.normal.x + face[1] * a.normal.y + face[2] * a.normal.z, 0.0) << t / 3;
                back += a.normal.z < 0.0f || a.normal.y > 0.0f ? 1 : 0;
                ++triangles;
            }
        }
        EXPECT_EQ(triangles, c.triangles);
        EXPECT_EQ(back, c.backTriangles);
    }
}

TEST(SceneGraph, ThreeDsTwoSidedFlagsSurviveOnlyWholeChunks)
{
    const std::string file = test::readFile(IMPORT_DATA_DIR + "/two_sided.3ds");
    const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(twoSidedMaterials3ds(data, file.size()), std::vector<std::string>{"LEAF"});
    // Cut anywhere, the walk stays inside the bytes it has and finds the flag or nothing.
    for (size_t size = 0; size < file.size(); ++size) {
        const std::vector<uint8_t> cut(data, data + size);
        const std::vector<std::string> names = twoSidedMaterials3ds(cut.data(), cut.size());
        EXPECT_TRUE(names.empty() || names == std::vector<std::string>{"LEAF"}) << size;
    }
}

TEST(SceneGraph, ImagesAreFoundIgnoringCaseBesideTheModelAndInTextureFolders)
{
    // The material names an image as written; the file (the quadrants image) lies in one place
    // or another. The model lives in <scratch>/game/models.
    const struct {
        const char* written;
        const char* place;
        bool extraFolder;
        bool found;
    } cases[] = {
        {"TEXTURES\\WALL.PNG", "game/models/Wall.Png", false, true},
        {"TEXTURES\\WALL.PNG", "game/models/textures/wall.png", false, true},
        {"TEXTURES\\WALL.PNG", "game/textures/wall.png", false, true},
        {"TEXTURES\\WALL.PNG", "elsewhere/wall.png", true, true},
        {"file:///c:/work/my%20wall.png", "game/models/My Wall.png", false, true},
        {"wall.dds", "game/models/textures/wall.png", false, true}, // a converted copy
        {"WALL.PNG", "game/materials/textures/wall.png", false, true}, // below the parent folder
        {"TEXTURES\\WALL.PNG", "elsewhere/wall.png", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " at " + c.place);
        ScratchFolder folder;
        std::filesystem::create_directories(folder.path() / "game/models");
        std::filesystem::create_directories((folder.path() / c.place).parent_path());
        std::filesystem::copy_file(IMPORT_DATA_DIR + "/quadrants.png", folder.path() / c.place);
        folder.writeText("game/models/box.mtl", std::string("newmtl wall\nmap_Kd ") + c.written + "\n");
        folder.writeText("game/models/box.obj", "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\n"
                                                "vt 0 1\nusemtl wall\nf 1/1 2/2 3/3\n");
        ModelOptions options;
        options.inputPath = folder.file("game/models/box.obj");
        if (c.extraFolder) {
            options.textureFolders.push_back(folder.file("elsewhere"));
        }
        ModelResult result;
        Model model;
        ASSERT_TRUE(convert(options, folder, result, model));
        EXPECT_EQ(model.materials[0].width(), c.found ? 4 : 1);
        if (c.found) {
            EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
        } else {
            ASSERT_EQ(result.warnings.size(), 1u);
            EXPECT_EQ(result.warnings[0], "texture " + std::string(c.written) + ": not found (looked in " +
                                              folder.file("game/models") + ", " + folder.file("game/models/textures") +
                                              " and " + folder.file("game/models/../textures") + ", and below " +
                                              std::filesystem::path(folder.file("game/models/..")).lexically_normal().string() +
                                              "); using the material's colour");
        }
    }
}

Vec3 parsePoint(const char* text)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::sscanf(text, "%f %f %f", &x, &y, &z);
    return Vec3(x, y, z);
}

TEST(SceneGraph, AnyAxisCanBeUpAndATurnBringsAnotherSideToTheFront)
{
    // An apex 10 out along the up axis and a spur 2 out along the side that should face the
    // viewer: fitted, the apex is on top (largest loaded z) and the spur toward the viewer
    // (largest loaded y), or after a turn at the side named. Unfitted, the apex ends on +y.
    const struct {
        const char* up;
        double turn;
        const char* apex;
        const char* spur;
        int spurAxis; // loaded axis along which the spur reaches farthest
        double spurSign;
    } cases[] = {
        {"+y", 0.0, "0 10 0", "0 0 2", 1, 1.0},  {"-y", 0.0, "0 -10 0", "0 0 -2", 1, 1.0},
        {"+z", 0.0, "0 0 10", "0 -2 0", 1, 1.0}, {"z", 0.0, "0 0 10", "0 -2 0", 1, 1.0},
        {"-z", 0.0, "0 0 -10", "0 2 0", 1, 1.0}, {"+x", 0.0, "10 0 0", "0 0 2", 1, 1.0},
        {"-x", 0.0, "-10 0 0", "0 0 2", 1, 1.0}, {"+y", 90.0, "0 10 0", "0 0 2", 0, 1.0},
        {"+y", 180.0, "0 10 0", "0 0 2", 1, -1.0}, {"+z", -90.0, "0 0 10", "0 -2 0", 0, -1.0},
        {"+y", 45.0, "0 10 0", "0 0 2", 0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("up ") + c.up + ", turn " + std::to_string(c.turn));
        Orientation orientation;
        ASSERT_TRUE(parseUpAxis(c.up, orientation.up));
        orientation.turnDegrees = c.turn;
        const Vec3 apex = parsePoint(c.apex);
        const Vec3 spur = parsePoint(c.spur);
        SourceMesh mesh;
        for (const Vec3& p : {Vec3(0.0f, 0.0f, 0.0f), apex, spur, Vec3(0.5f, 0.5f, 0.5f)}) {
            Vertex v;
            v.position = p;
            mesh.vertices.push_back(v);
        }
        const Placement fitted = fitToScene({mesh}, orientation);
        EXPECT_TRUE(fitted.mirrors()); // a rotation, then the one mirror into the renderer's world
        const Vec3 top = fitted.applyToPoint(apex);
        const Vec3 front = fitted.applyToPoint(spur);
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vec3 p = fitted.applyToPoint(mesh.vertices[i].position);
            if (i != 1) {
                EXPECT_GT(top.z, p.z + 30.0f);
            }
            if (i != 2) {
                EXPECT_GT(c.spurSign * front[c.spurAxis], c.spurSign * p[c.spurAxis]);
            }
        }
        const Vec3 kept = keepCoordinates(orientation).applyToPoint(apex);
        EXPECT_NEAR(kept.y, 10.0f, 1e-5f);
    }
    UpAxis ignored;
    for (const char* bad : {"", "up", "+w", "++y", "y+"}) {
        EXPECT_FALSE(parseUpAxis(bad, ignored)) << bad;
    }
}

} // namespace
} // namespace swr::import
