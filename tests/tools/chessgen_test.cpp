// The committed chess model and atlas: that the generator still produces them
// exactly, and that they load and sit in the demo's view the way the scene expects.

#include "model/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace swr {
namespace {

// The directory of the committed assets, taken from a compile-time macro.
const std::string ASSETS = SWR_ASSETS_DIR;

// Reads the whole file as bytes. A file that cannot be opened reads as an empty string, which the
// emptiness check below catches.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Vec3 minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 crossOf(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The products are taken in double, so the volume sum over thousands of triangles keeps its
// precision.
double dotOf(const Vec3& a, const Vec3& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

TEST(ChessGenerator, ReproducesTheCommittedAssetsByteForByte) {
    // The process id keeps this directory apart from that of any other run at the same time.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("swr-chessgen-" + std::to_string(getpid()));
    std::filesystem::create_directories(out);
    // Runs the generator from the build tree with the directory as its only argument. Its printed
    // output is discarded, and only the exit status is checked.
    const std::string command = std::string("\"") + SWR_BIN_DIR + "/swr-chessgen\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    for (const char* name : {"chess.tmd", "chess_atlas.dib16"}) {
        const std::string generated = readBytes((out / name).string());
        const std::string committed = readBytes(ASSETS + "/" + name);
        EXPECT_FALSE(generated.empty()) << name;
        // Not EXPECT_EQ: a mismatch would print megabytes.
        EXPECT_TRUE(generated == committed) << name << " differs from the generator's output; regenerate assets";
    }
    std::filesystem::remove_all(out);
}

class ChessModel : public ::testing::Test {
protected:
    // The model is loaded once for the whole suite and kept on the heap between tests. Whether the
    // load worked is kept in loaded_ and checked again in each test's SetUp.
    static void SetUpTestSuite() {
        model_ = new Model;
        loaded_ = model_->load((ASSETS + "/chess.tmd").c_str(), ASSETS);
    }
    static void TearDownTestSuite() {
        delete model_;
        model_ = nullptr;
    }
    // Every test stops here with the model's own message if the load failed.
    void SetUp() override { ASSERT_TRUE(loaded_) << model_->errorMessage(); }

    static Model* model_;
    static bool loaded_;
};

Model* ChessModel::model_ = nullptr;
bool ChessModel::loaded_ = false;

TEST_F(ChessModel, HasOneOpaqueAtlasAndSeveralMeshes) {
    ASSERT_EQ(model_->materialCount, 1);
    const Surface& atlas = model_->materials[0];
    EXPECT_EQ(atlas.width(), 256);
    EXPECT_EQ(atlas.height(), 256);
    int clearAlpha = 0;
    for (int y = 0; y < atlas.height(); ++y) {
        for (int x = 0; x < atlas.width(); ++x) {
            // Bit 15 is the pixel's alpha flag. Any pixel without it counts as clear.
            clearAlpha += (atlas.rowAddress(y)[x] & 0x8000u) == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(clearAlpha, 0);
    EXPECT_GT(model_->meshCount, 20);
    long triangles = 0;
    for (int m = 0; m < model_->meshCount; ++m) {
        // The indices form a plain triangle list, three per triangle.
        triangles += model_->meshes[m].indexCount / 3;
    }
    EXPECT_LE(triangles, 60000);
}

// The renderer keeps only triangles that face the eye, so a mesh built inside
// out, or with normals pointing inwards, would show its back or go black.
TEST_F(ChessModel, EveryMeshFacesOutwardsWithMatchingNormals) {
    for (int m = 0; m < model_->meshCount; ++m) {
        const Mesh& mesh = model_->meshes[m];
        double volume = 0.0;
        int disagreeing = 0;
        for (int i = 0; i + 2 < mesh.indexCount; i += 3) {
            const Vertex& a = mesh.vertices[mesh.indices[i]];
            const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
            const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
            const Vec3 faceNormal = crossOf(minus(b.position, a.position), minus(c.position, a.position));
            // Adds up signed tetrahedron volumes against the origin. A closed mesh whose triangles
            // wind counter-clockwise when seen from outside gives a positive total wherever the
            // origin lies.
            volume += dotOf(a.position, crossOf(b.position, c.position)) / 6.0;
            // A triangle with almost no area has no direction to compare normals with, so it is
            // skipped.
            if (dotOf(faceNormal, faceNormal) < 1e-10) {
                continue;
            }
            for (const Vertex* v : {&a, &b, &c}) {
                // Each vertex normal must point to the same side as its triangle's winding.
                disagreeing += dotOf(faceNormal, v->normal) <= 0.0 ? 1 : 0;
            }
            for (const Vertex* v : {&a, &b, &c}) {
                // Texture coordinates must stay inside the atlas's 0 to 1 range.
                EXPECT_TRUE(v->texCoord.x >= 0.0f && v->texCoord.x <= 1.0f && v->texCoord.y >= 0.0f &&
                            v->texCoord.y <= 1.0f);
            }
        }
        EXPECT_GT(volume, 0.0) << "mesh " << m;
        EXPECT_EQ(disagreeing, 0) << "mesh " << m;
    }
}

// After the scene's placement a loaded point (x, y, z) lands at (x - 25, z, -y)
// before the orbit turn: z is up and the board must lie centred below eye level.
TEST_F(ChessModel, BoardLiesCentredBelowTheEyeWithPiecesStandingOnIt) {
    // Bounds are taken over every vertex, starting from the first one, so the mesh must have at
    // least one.
    auto bounds = [](const Mesh& mesh, Vec3& low, Vec3& high) {
        low = high = mesh.vertices[0].position;
        for (int i = 1; i < mesh.vertexCount; ++i) {
            const Vec3& p = mesh.vertices[i].position;
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
    };
    Vec3 boardLow{};
    Vec3 boardHigh{};
    bounds(model_->meshes[0], boardLow, boardHigh);
    // The board's centre must be at x 25, so that the placement's x - 25 puts it at 0.
    EXPECT_NEAR((boardLow.x + boardHigh.x) / 2.0f, 25.0f, 1e-3f);
    EXPECT_NEAR((boardLow.y + boardHigh.y) / 2.0f, 0.0f, 1e-3f);
    EXPECT_GT(boardHigh.x - boardLow.x, 30.0f);
    EXPECT_LT(boardHigh.x - boardLow.x, 48.0f);
    // The loaded z of the board's top must lie more than 5 units below 0.
    EXPECT_LT(boardHigh.z, -5.0f);
    const float playingSurface = boardHigh.z - 0.16f; // the frame stands a little proud

    for (int m = 1; m < model_->meshCount; ++m) {
        Vec3 low{};
        Vec3 high{};
        bounds(model_->meshes[m], low, high);
        // Every piece's lowest point must sit on the playing surface, within 1e-3.
        EXPECT_NEAR(low.z, playingSurface, 1e-3f) << "mesh " << m << " does not stand on the board";
        const float height = high.z - low.z;
        const float width = std::max(high.x - low.x, high.y - low.y);
        // Upright means taller than 1.4 times the wider side of its footprint.
        EXPECT_GT(height, 1.4f * width) << "mesh " << m << " is not upright";
        // Each piece's footprint lies strictly inside the board's.
        EXPECT_GT(low.x, boardLow.x);
        EXPECT_LT(high.x, boardHigh.x);
        EXPECT_GT(low.y, boardLow.y);
        EXPECT_LT(high.y, boardHigh.y);
    }
}

} // namespace
} // namespace swr
