// swr-import as a command: outputs, messages, exit codes, and no half-written files.
#include <gtest/gtest.h>

#include "import_test_support.h"

namespace swr::import {
namespace {

using test::IMPORT_DATA_DIR;
using test::runImport;
using test::ScratchFolder;
using test::ToolRun;

bool startsWith(const std::string& text, const std::string& prefix)
{
    // rfind from position 0 can only match at the start, so this is true exactly when text begins
    // with prefix; an empty prefix always matches.
    return text.rfind(prefix, 0) == 0;
}

TEST(ImportCommand, WritesTheModelAndItsTextureUnderTheGivenName)
{
    ScratchFolder folder;
    // A nested output folder that does not exist yet, so the run also checks that the tool creates
    // it.
    const std::string out = folder.file("models/sub");
    const ToolRun run = runImport({IMPORT_DATA_DIR + "/cube.obj", out, "--name", "box-1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The summary names the file after the --name value, not the input file.
    EXPECT_NE(run.output.find("box-1.tmd: 1 meshes, 24 vertices, 12 triangles"), std::string::npos) << run.output;
    const std::string text = test::readFile(out + "/box-1.tmd");
    // The model file refers to its texture by the same base name, without extension.
    EXPECT_NE(text.find("map_diffuse \"box-1\""), std::string::npos);
    Surface texture;
    ASSERT_TRUE(texture.loadDib16((out + "/box-1.dib16").c_str()));
    EXPECT_EQ(texture.width(), 4); // alpha.png, named by the cube's material
    Model model;
    test::loadModel(out + "/box-1.tmd", model);
    // Loading the model from its folder picks up box-1.dib16 as its first material.
    EXPECT_EQ(model.materials[0].width(), 4);
}

TEST(ImportCommand, SummaryNamesTheMaterialsBakedAndTheAtlasSize)
{
    ScratchFolder folder;
    // Every valued option is given at once, with the texture folder and output folder the same
    // scratch folder, to check they parse together.
    const ToolRun run = runImport({IMPORT_DATA_DIR + "/materials.obj", folder.path().string(), "--up", "-z", "--turn",
                                   "45", "--double-sided", "--texture-dir", folder.path().string(), "--time-limit",
                                   "60", "--memory-limit", "4096"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("materials.tmd: 3 meshes, 24 vertices, 12 triangles\n"), std::string::npos)
        << run.output;
    // The texture line follows the model line and reports the atlas size and how many materials
    // went into it.
    EXPECT_NE(run.output.find("materials.dib16: 10x13, 3 materials baked\n"), std::string::npos) << run.output;
}

TEST(ImportCommand, ReaderBeyondItsLimitsFailsCleanly)
{
    ScratchFolder folder;
    const std::string input = IMPORT_DATA_DIR + "/materials.obj";
    // A one MiB memory limit is too small for the reader, so the run must fail before anything is
    // written.
    const ToolRun run = runImport({input, folder.path().string(), "--memory-limit", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "swr-import: " + input + ": the reader needed more than 1 MiB of memory\n");
    EXPECT_EQ(run.output, "");
    // Not even a partial file is left in the output folder.
    EXPECT_TRUE(folder.listing().empty());
}

TEST(ImportCommand, TextureOptionAndMissingTextures)
{
    ScratchFolder folder;
    // The sign's own texture is 4x4; --texture puts alpha.png (4x2) in its place.
    ToolRun run = runImport({IMPORT_DATA_DIR + "/sign.obj", folder.path().string(), "--texture",
                             IMPORT_DATA_DIR + "/alpha.png"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Surface texture;
    ASSERT_TRUE(texture.loadDib16(folder.file("sign.dib16").c_str()));
    // Height 2 shows the replacement image was used instead of the sign's own texture.
    EXPECT_EQ(texture.height(), 2);

    // A model naming an image that is not there converts with its material's colour (here
    // Assimp's default grey, 0.6) and a warning that says where it looked.
    folder.writeText("lost.mtl", "newmtl lost\nmap_Kd nowhere.png\n");
    // One triangle using the material whose map names the missing file.
    folder.writeText("lost.obj", "mtllib lost.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl lost\nf 1 2 3\n");
    run = runImport({folder.file("lost.obj"), folder.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("warning"), std::string::npos);
    EXPECT_NE(run.errors.find("nowhere.png: not found (looked in " + folder.path().string()), std::string::npos)
        << run.errors;
    Surface grey;
    ASSERT_TRUE(grey.loadDib16(folder.file("lost.dib16").c_str()));
    EXPECT_EQ(grey.width(), 1);
    // The fallback texture is a single pixel; 0.6 of 255 is 153, packed with full alpha.
    EXPECT_EQ(*grey.pixelAddress(0, 0), Color(153, 153, 153, 255).pack());
}

TEST(ImportCommand, UnusableInputFailsWithItsNameAndWritesNothing)
{
    ScratchFolder folder;
    folder.writeText("notes.txt", "no model here\n");
    folder.writeText("lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\n");
    folder.writeText("broken.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [");
    const std::string out = folder.file("out");
    // Each case names the path the message must start with: the input itself, or the --texture
    // image when that is what cannot be read.
    const struct {
        std::vector<std::string> arguments;
        std::string blamed;
    } cases[] = {
        {{folder.file("missing.obj"), out}, folder.file("missing.obj")},
        {{folder.file("notes.txt"), out}, folder.file("notes.txt")},
        {{folder.file("lines.obj"), out}, folder.file("lines.obj")},
        {{folder.file("broken.gltf"), out}, folder.file("broken.gltf")},
        {{folder.path().string(), out}, folder.path().string()},
        {{IMPORT_DATA_DIR + "/cube.obj", out, "--texture", folder.file("notes.txt")}, folder.file("notes.txt")},
    };
    for (const auto& c : cases) {
        const ToolRun run = runImport(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments[0];
        EXPECT_TRUE(startsWith(run.errors, "swr-import: " + c.blamed + ": ")) << run.errors;
    }
    // Only the three files written here remain: no out folder appeared and missing.obj was never
    // created.
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"broken.gltf", "lines.obj", "notes.txt"}));
}

TEST(ImportCommand, FailedConversionLeavesEarlierOutputIntact)
{
    ScratchFolder folder;
    // The first run writes m.tmd and m.dib16, which the failing second run with the same name must
    // leave as they were.
    ASSERT_EQ(runImport({IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--name", "m"}).exitCode, 0);
    const std::string model = test::readFile(folder.file("m.tmd"));
    const std::string texture = test::readFile(folder.file("m.dib16"));
    // A face referring to vertices that the file never defines.
    folder.writeText("bad.obj", "f 1 2 3\n");
    EXPECT_EQ(runImport({folder.file("bad.obj"), folder.path().string(), "--name", "m"}).exitCode, 1);
    EXPECT_EQ(test::readFile(folder.file("m.tmd")), model);
    EXPECT_EQ(test::readFile(folder.file("m.dib16")), texture);
    // No temporary or partial file from the failed run sits beside the earlier output.
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"bad.obj", "m.dib16", "m.tmd"}));
}

TEST(ImportCommand, UsageErrors)
{
    ScratchFolder folder;
    // Each line is malformed as a command: too few arguments, an unknown option, an option without
    // its value, a name reaching outside the folder, a stray argument, and values that are not
    // numbers or are out of range.
    const std::vector<std::string> cases[] = {
        {},
        {IMPORT_DATA_DIR + "/cube.obj"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--bogus"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--name"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--name", "../escape"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "extra"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--up", "w"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--turn", "left"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--time-limit", "0"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--memory-limit", "-5"},
        {IMPORT_DATA_DIR + "/cube.obj", folder.path().string(), "--texture-dir"},
    };
    for (const auto& arguments : cases) {
        const ToolRun run = runImport(arguments);
        // Exit code 2 sets usage errors apart from the failed conversions above, which exit with
        // 1.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find("Run 'swr-import --help'"), std::string::npos) << run.errors;
    }
    // Usage errors write nothing, even though the output folder was given.
    EXPECT_TRUE(folder.listing().empty());
}

} // namespace
} // namespace swr::import
