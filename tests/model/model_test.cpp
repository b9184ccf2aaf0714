/*
 * Exercises Model loading from model text. The ModelLoad fixture writes a texture into a temporary
 * directory before each test and loads text from memory, with that directory for texture names and
 * "m.tmd" as the name that error messages start with. The tests cover the conversion of file
 * geometry to the renderer's conventions, the liberties the format allows, errors that give
 * file:line:column and the offending token, what a reload leaves behind, texture resolution when
 * reading files from disk, and saved regression inputs. On a failed parse the model must be left
 * with zero counts and null arrays.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/model.h"
#include "temp_dir.h"

namespace swr {
namespace {

using testing::TempDir;

// A 2 x 1 texture whose first pixel is 0xFC1F.
const std::string WOOD_TEXTURE("\x02\x00\x01\x00\x1F\xFC\x00\x00", 8);

// One material whose diffuse map "wood" resolves to the fixture's wood.dib16, and one mesh whose
// frame offset is (1, 2, 3). The line numbers in later messages count from its first line.
const std::string TRIANGLE_MODEL = R"(numMaterials 1
material {
  name "board"
  color_diffuse 1.0 1.0 1.0
  color_ambient 0.2 0.2 0.2
  color_specular 0.5 0.5 0.5
  map_diffuse "wood"
}
numMeshes 1
mesh {
  name "pawn"
  bone_idx 0
  frame 1.0 2.0 3.0 0.0 0.0 0.0
  material_idx 0
  numVerts 3
  vertices {
    vertex 1.0 1.0 1.0 0.0 0.0 1.0 0.5 0.25
    vertex 0.0 0.0 -2.0 1.0 0.0 0.0 0.0 0.0
    vertex -1.5 0.5 0.0 0.0 -1.0 0.0 1.0 1.0
  }
  numFaces 1
  faces {
    face 0 1 2
  }
}
)";

// One vertex of no consequence, for meshes whose vertex values do not matter.
const std::string V = " vertex 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 ";

class ModelLoad : public ::testing::Test {
protected:
    // The write runs before every test, so any material naming "wood" finds the file. Texture
    // names get ".dib16" appended.
    void SetUp() override { dir.write("wood.dib16", WOOD_TEXTURE); }

    bool load(Model& model, const std::string& text)
    {
        // "m.tmd" only labels error messages, for example "m.tmd:1:14: ...", and no file of that
        // name is read. Texture names resolve against dir.path().
        return model.loadFromMemory(text.data(), text.size(), dir.path(), "m.tmd");
    }

    TempDir dir;
};

void expectVec3(const Vec3& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

std::vector<uint16_t> indicesOf(const Mesh& mesh)
{
    // The indices are copied into a vector so that a whole face list can be compared in one
    // expectation.
    return std::vector<uint16_t>(mesh.indices.get(), mesh.indices.get() + mesh.indexCount);
}

TEST_F(ModelLoad, ConvertsGeometryToTheRenderersConventions)
{
    Model model;
    // The error message is streamed so that a failed load shows why it failed.
    ASSERT_TRUE(load(model, TRIANGLE_MODEL)) << model.errorMessage();
    EXPECT_EQ(model.errorMessage(), "");

    ASSERT_EQ(model.materialCount, 1);
    // Width 2 and the first pixel show that the material really loaded wood.dib16 and did not
    // merely record the name.
    EXPECT_EQ(model.materials[0].width(), 2);
    EXPECT_EQ(*model.materials[0].pixelAddress(0, 0), 0xFC1F);

    ASSERT_EQ(model.meshCount, 1);
    const Mesh& mesh = model.meshes[0];
    ASSERT_EQ(mesh.vertexCount, 3);
    const Vertex* v = mesh.vertices.get();
    // position = (x, y, -z) + (f0, f1, -f2); normal z and texture v mirrored.
    expectVec3(v[0].position, 2.0f, 3.0f, -4.0f);
    expectVec3(v[0].normal, 0.0f, 0.0f, -1.0f);
    EXPECT_EQ(v[0].texCoord.x, 0.5f);
    // Texture v is mirrored: the file gives 0.25, and 1 - 0.25 = 0.75.
    EXPECT_EQ(v[0].texCoord.y, 0.75f);
    // Vertex 1 is (0, 0, -2) plus the frame (1, 2, 3), which gives (1, 2, 1), and z is negated to
    // give (1, 2, -1).
    expectVec3(v[1].position, 1.0f, 2.0f, -1.0f);
    expectVec3(v[2].position, -0.5f, 2.5f, -3.0f);
    // The file normal z of 0.0 becomes -0.0. EXPECT_EQ compares with ==, which treats -0.0 and 0.0
    // as equal, so the sign itself is not checked.
    expectVec3(v[2].normal, 0.0f, -1.0f, -0.0f);
    // The file v of 1.0 mirrors to 0.0.
    EXPECT_EQ(v[2].texCoord.y, 0.0f);
    // The file face "0 1 2" comes back as 2 1 0, because the loader reverses the winding order.
    EXPECT_EQ(indicesOf(mesh), (std::vector<uint16_t>{2, 1, 0}));
}

struct SuccessCase {
    const char* name;
    std::string text;
    std::function<void(const Model&)> check;
};

TEST_F(ModelLoad, AcceptsWhatTheFormatAllows)
{
    // Each case pairs a text with checks on the loaded model. "indices keep their low 16 bits"
    // works like this: 65536 gives 0, 65537 gives 1, and -65534 gives 2 modulo 65536. The face (0,
    // 1, 2) is then reversed to 2 1 0, and "faces_later" is skipped as an unknown key. "faces
    // before the vertices" shows that the face list is accepted before numVerts and that range
    // checks wait until the end of the block.
    const std::vector<SuccessCase> cases = {
        {"only separators", " \n\t\r\n ",
         [](const Model& m) {
             // Text made only of separators is a valid empty model, with no arrays allocated.
             EXPECT_EQ(m.materialCount, 0);
             EXPECT_EQ(m.materials, nullptr);
             EXPECT_EQ(m.meshCount, 0);
             EXPECT_EQ(m.meshes, nullptr);
         }},
        {"keys in any letter case", "NUMMESHES 1 Mesh { NumVerts 1 VERTICES {" + V + "} nUmFaCeS 1 Faces { FACE 0 0 0 } }",
         [](const Model& m) { EXPECT_EQ(m.meshes[0].indexCount, 3); }},
        {"unknown keys skipped", "foo numMeshes 1 bar mesh { baz numVerts 1 qux vertices {" + V + "} } tail",
         [](const Model& m) { EXPECT_EQ(m.meshes[0].vertexCount, 1); }},
        {"no material and no texture", "numMaterials 0 numMeshes 2 mesh { } numMaterials 2 material { name \"plain\" }",
         [](const Model& m) {
             // A count may exceed the blocks that follow it: the second mesh has no block and
             // stays empty. The later numMaterials 2 replaces the earlier 0.
             EXPECT_EQ(m.materialCount, 2);
             EXPECT_EQ(m.materials[0].pixels(), nullptr);
             EXPECT_EQ(m.meshCount, 2);
             EXPECT_EQ(m.meshes[1].vertexCount, 0);
         }},
        {"repeated count keeps counting blocks", "numMeshes 1 mesh { numVerts 1 } numMeshes 2 mesh { numVerts 2 }",
         [](const Model& m) {
             // The second numMeshes allocates a fresh array of two meshes, but block counting goes
             // on, so the second mesh block fills index 1 and index 0 is left empty.
             ASSERT_EQ(m.meshCount, 2);
             EXPECT_EQ(m.meshes[0].vertexCount, 0); // a fresh array
             EXPECT_EQ(m.meshes[1].vertexCount, 2);
         }},
        {"repeated numVerts gives fresh zeroed storage",
         "numMeshes 1 mesh { numVerts 1 vertices { vertex 1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 } numVerts 2 }",
         [](const Model& m) {
             // The second numVerts discards the vertex that was already read.
             ASSERT_EQ(m.meshes[0].vertexCount, 2);
             expectVec3(m.meshes[0].vertices[0].position, 0.0f, 0.0f, 0.0f);
             // Zeroed storage does not pass through the v mirror, so texCoord.y stays 0 and does
             // not become 1.
             EXPECT_EQ(m.meshes[0].vertices[1].texCoord.y, 0.0f);
         }},
        {"frame moves only the vertices after it",
         "numMeshes 1 mesh { numVerts 1 vertices { vertex 1.0 1.0 1.0 0.0 0.0 0.0 0.0 0.0 }"
         " frame 5.0 5.0 5.0 9.0 9.0 9.0 }",
         [](const Model& m) { expectVec3(m.meshes[0].vertices[0].position, 1.0f, 1.0f, -1.0f); }},
        {"faces before the vertices", "numMeshes 1 mesh { numFaces 1 faces { face 2 1 0 } numVerts 3 }",
         [](const Model& m) { EXPECT_EQ(indicesOf(m.meshes[0]), (std::vector<uint16_t>{0, 1, 2})); }},
        {"faces without a list are zeroed", "numMeshes 1 mesh { numVerts 1 numFaces 2 }",
         [](const Model& m) { EXPECT_EQ(indicesOf(m.meshes[0]), std::vector<uint16_t>(6, 0)); }},
        {"indices keep their low 16 bits", "numMeshes 1 mesh { numVerts 3 faces_later numFaces 1 faces { face 65536 65537 -65534 } }",
         [](const Model& m) { EXPECT_EQ(indicesOf(m.meshes[0]), (std::vector<uint16_t>{2, 1, 0})); }},
        {"stray symbol as the last token", "numMeshes 0 }", [](const Model& m) { EXPECT_EQ(m.meshCount, 0); }},
        {"surplus block key as the last token", "numMaterials 1 material { } material",
         [](const Model& m) { EXPECT_EQ(m.materialCount, 1); }},
        {"count key as the last token", "numMeshes 1 mesh { } numMeshes", [](const Model& m) { EXPECT_EQ(m.meshCount, 1); }},
        {"second texture replaces the first", "numMaterials 1 material { map_diffuse \"wood\" map_diffuse \"tall\" }",
         [](const Model& m) { EXPECT_EQ(m.materials[0].height(), 2); }},
    };
    // The tall texture is used only by the last case, whose second map_diffuse must replace wood.
    // The height check tells the two textures apart.
    dir.write("tall.dib16", std::string("\x01\x00\x02\x00", 4));
    for (const SuccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        ASSERT_TRUE(load(model, c.text)) << model.errorMessage();
        c.check(model);
    }
}

struct FailureCase {
    const char* name;
    std::string text;
    std::string error;
};

TEST_F(ModelLoad, FailuresSayWhatAndWhere)
{
    const std::string mesh1 = "numMeshes 1\nmesh {\n";
    // Each position names the first character of the offending token, with 1-based lines and
    // columns. In "numMaterials -1" the minus sign is at column 14. Range errors found only at the
    // end of a mesh block point at its closing brace, which is 3:44 in "numFaces 1 faces { face 0
    // 1 2 } numVerts 2 }". The 16-bit case shows 65539 together with its low 16 bits, 3. The
    // allocation cases are rejected with a message and do not abort the run.
    const std::vector<FailureCase> cases = {
        {"negative count", "numMaterials -1", "m.tmd:1:14: expected a material count of 0 or more, found integer -1"},
        {"count that is no integer", "numMeshes 1.0 mesh { }",
         "m.tmd:1:11: expected an integer after numMeshes, found decimal number 1.0"},
        {"material before its count", "material { }",
         "m.tmd:1:1: expected numMaterials above 0 before a material block, found identifier material"},
        {"one material block too many", "numMaterials 1 material { }\nmaterial { }",
         "m.tmd:2:1: expected no more than 1 material blocks, found identifier material"},
        {"stray token before the end", "numMeshes 0 } numMeshes 0", "m.tmd:1:13: expected a key, found symbol '}'"},
        {"block without its brace", "numMeshes 1 mesh numVerts 1",
         "m.tmd:1:18: expected '{' to open the mesh block, found identifier numVerts"},
        {"mesh cut off by the end", mesh1 + "  numVerts 1",
         "m.tmd:3:13: expected a mesh key or '}', found end of file"},
        {"material cut off by the end", "numMaterials 1 material {", "m.tmd:1:26: expected a material key or '}', found end of file"},
        {"vertex list cut off by the end", mesh1 + "numVerts 2 vertices {" + V,
         "m.tmd:3:62: expected vertex 2 of 2, found end of file"},
        {"other symbol in a block", mesh1 + "numVerts 1 ; }", "m.tmd:3:12: expected a mesh key or '}', found symbol ';'"},
        {"value after an unknown key", mesh1 + "weight 5 }", "m.tmd:3:8: expected a mesh key or '}', found integer 5"},
        {"integer where a decimal is due", mesh1 + "numVerts 1 vertices { vertex 1 2 3 4 5 6 7 8 } }",
         "m.tmd:3:30: expected eight decimal numbers in vertex 1, found integer 1"},
        {"decimal where an integer is due", mesh1 + "numFaces 1 faces { face 0.0 0 0 } }",
         "m.tmd:3:25: expected three integers in face 1, found decimal number 0.0"},
        {"colour that is no decimal", "numMaterials 1 material { color_diffuse 1.0 1 1.0 }",
         "m.tmd:1:45: expected three decimal numbers after color_diffuse, found integer 1"},
        {"frame with five values", mesh1 + "frame 0.0 0.0 0.0 0.0 0.0 }",
         "m.tmd:3:27: expected six decimal numbers after frame, found symbol '}'"},
        {"misspelt vertex", mesh1 + "numVerts 1 vertices { vertx 0.0 }",
         "m.tmd:3:23: expected vertex 1 of 1, found identifier vertx"},
        {"too few faces", mesh1 + "numFaces 2 faces { face 0 0 0 }", "m.tmd:3:31: expected face 2 of 2, found symbol '}'"},
        {"too many vertices", mesh1 + "numVerts 1 vertices {" + V + V + "} }",
         "m.tmd:3:63: expected '}' after 1 vertices, found identifier vertex"},
        {"zero vertex count", mesh1 + "numVerts 0", "m.tmd:3:10: expected a vertex count above 0, found integer 0"},
        {"negative face count", mesh1 + "numFaces -2", "m.tmd:3:10: expected a face count above 0, found integer -2"},
        {"vertices before their count", mesh1 + "vertices { }",
         "m.tmd:3:1: expected numVerts before the vertex list, found identifier vertices"},
        {"faces before their count", mesh1 + "faces { }", "m.tmd:3:1: expected numFaces before the face list, found identifier faces"},
        {"index out of range", mesh1 + "numVerts 3 numFaces 1 faces { face 0 3 1 } }",
         "m.tmd:3:38: expected a vertex index below 3, found 3"},
        {"index out of range in 16 bits", mesh1 + "numVerts 3 numFaces 1 faces { face 0 65539 1 } }",
         "m.tmd:3:38: expected a vertex index below 3, found 65539 (vertex 3 in 16 bits)"},
        {"index checked when the count comes later", mesh1 + "numFaces 1 faces { face 0 1 2 } numVerts 2 }",
         "m.tmd:3:44: expected vertex indices below 2 at the end of the mesh block, found 2 in face 1"},
        {"count shrunk after the faces", mesh1 + "numVerts 3 numFaces 1 faces { face 0 1 2 } numVerts 1 }",
         "m.tmd:3:55: expected vertex indices below 1 at the end of the mesh block, found 2 in face 1"},
        {"faces without vertices", mesh1 + "numFaces 1 }",
         "m.tmd:3:12: expected vertex indices below 0 at the end of the mesh block, found 0 in face 1"},
        {"missing texture", "numMaterials 1 material {\n map_diffuse \"oak\" }",
         "m.tmd:2:14: cannot load texture: " + dir.path("oak.dib16") + ": cannot open file"},
        {"vertex count beyond any file", mesh1 + "numVerts 2000000000",
         "m.tmd:3:10: cannot allocate 2000000000 vertices: more storage than this model's text can fill"},
        {"face count beyond 32-bit indices", mesh1 + "numFaces 800000000",
         "m.tmd:3:10: cannot allocate 800000000 faces: more than 32-bit index counts hold"},
        {"mesh count beyond any file", "numMeshes 2147483647",
         "m.tmd:1:11: cannot allocate 2147483647 meshes: more storage than this model's text can fill"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        EXPECT_FALSE(load(model, c.text));
        EXPECT_EQ(model.errorMessage(), c.error);
        // Whatever the failure, the model must end with no materials and no meshes, not with a
        // partly filled model.
        EXPECT_EQ(model.materialCount, 0);
        EXPECT_EQ(model.materials, nullptr);
        EXPECT_EQ(model.meshCount, 0);
        EXPECT_EQ(model.meshes, nullptr);
    }
}

TEST_F(ModelLoad, ReloadingReplacesOrEmptiesTheModel)
{
    Model model;
    ASSERT_TRUE(load(model, TRIANGLE_MODEL));
    // A file that cannot be opened leaves the model as it was.
    EXPECT_FALSE(model.load(dir.path("missing.tmd").c_str(), dir.path()));
    // A file that cannot be opened gives a message with only the path, and no line or column.
    EXPECT_EQ(model.errorMessage(), dir.path("missing.tmd") + ": cannot open file");
    EXPECT_EQ(model.meshCount, 1);
    EXPECT_EQ(model.materialCount, 1);

    // A successful load holds the new file only, nothing of the old one.
    ASSERT_TRUE(load(model, "numMaterials 2"));
    EXPECT_EQ(model.errorMessage(), "");
    EXPECT_EQ(model.materialCount, 2);
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(model.meshes, nullptr);

    // A file that opens but does not parse leaves it empty.
    ASSERT_TRUE(load(model, TRIANGLE_MODEL));
    EXPECT_FALSE(load(model, TRIANGLE_MODEL + "}\n}"));
    // TRIANGLE_MODEL has 25 lines and ends with a newline, so the stray '}' sits at 26:1. A parse
    // failure after a good load clears the earlier model.
    EXPECT_EQ(model.errorMessage(), "m.tmd:26:1: expected a key, found symbol '}'");
    EXPECT_EQ(model.materialCount, 0);
    EXPECT_EQ(model.meshCount, 0);
}

TEST_F(ModelLoad, ReadsFilesAndResolvesTexturesAgainstADirectory)
{
    const std::string path = dir.write("triangle.tmd", TRIANGLE_MODEL);
    Model model;
    // The directory is passed with a trailing slash and still resolves wood.dib16.
    ASSERT_TRUE(model.load(path.c_str(), dir.path() + "/")) << model.errorMessage();
    EXPECT_EQ(model.materials[0].width(), 2);

    // Without a directory, texture names are taken from the working directory, not from the
    // model file's folder.
    EXPECT_FALSE(model.load(path.c_str()));
    EXPECT_EQ(model.errorMessage(), path + ":7:15: cannot load texture: wood.dib16: cannot open file");

    const std::filesystem::path previous = std::filesystem::current_path();
    // The working directory is restored straight after the load, before any expectation, so later
    // tests do not run inside the temporary directory.
    std::filesystem::current_path(dir.path());
    const bool loaded = model.load("triangle.tmd");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(loaded) << model.errorMessage();

    // A zero-byte file fails with its own message, whereas text made only of separators loads as
    // an empty model.
    EXPECT_FALSE(model.load(dir.write("empty.tmd", "").c_str()));
    EXPECT_EQ(model.errorMessage(), dir.path("empty.tmd") + ": file is empty");
}

TEST_F(ModelLoad, TextureNamesGetTheSuffixAppended)
{
    // The suffix is appended to "photo.bmp" and does not replace its ".bmp".
    dir.write("photo.bmp.dib16", WOOD_TEXTURE);
    Model model;
    EXPECT_TRUE(load(model, "numMaterials 1 material { map_diffuse \"photo.bmp\" }")) << model.errorMessage();
}

// Inputs that broke or nearly broke the loaders. A name ending in "-loads" or "-fails" says
// what must happen; any other input must only load or fail cleanly.
TEST(ModelRegressions, SavedInputsLoadOrFailCleanly)
{
    // Files with the .dib16 extension go to the surface loader. Everything else goes to the model
    // loader, with the folder as the texture directory.
    const std::filesystem::path folder = std::filesystem::path(SWR_TEST_DATA_DIR) / "model" / "regressions";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        const std::string stem = entry.path().stem().string();
        const bool mustLoad = stem.ends_with("-loads");
        const bool mustFail = stem.ends_with("-fails");
        SCOPED_TRACE(path);
        bool loaded = false;
        std::string error;
        if (entry.path().extension() == ".dib16") {
            Surface surface;
            loaded = surface.loadDib16(path.c_str(), &error);
            // A surface reports success exactly when it holds pixels.
            EXPECT_EQ(loaded, surface.pixels() != nullptr);
        } else {
            Model model;
            loaded = model.load(path.c_str(), folder.string());
            error = model.errorMessage();
            // Every index that is kept must address an existing vertex. Since a failed load leaves
            // no meshes, this check has force only on success.
            for (int32_t j = 0; j < model.meshCount; ++j) {
                const Mesh& mesh = model.meshes[j];
                for (int32_t i = 0; i < mesh.indexCount; ++i) {
                    EXPECT_LT(mesh.indices[i], mesh.vertexCount);
                }
            }
            // A failed load must leave the model empty.
            EXPECT_TRUE(loaded || (model.meshCount == 0 && model.materialCount == 0));
        }
        // The error text must be empty on success and non-empty on failure.
        EXPECT_EQ(loaded, error.empty()) << error;
        EXPECT_FALSE(mustLoad && !loaded) << error;
        EXPECT_FALSE(mustFail && loaded);
    }
}

} // namespace
} // namespace swr
