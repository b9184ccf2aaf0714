// swr-chessgen OUT_DIR: writes the demo's chess.tmd and chess_atlas.dib16 into OUT_DIR,
// creating the folder if needed. The output depends on nothing but this program, so
// regenerating gives the same bytes; after changing the program, refresh the committed copies
// with `swr-chessgen assets` from the repository root (the tools test compares them with a
// fresh run).

#include "atlas.h"
#include "scene.h"
#include "tmd_writer.h"

#include "app/command_line.h"
#include "image/image_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Used as the prefix of every error line and as the program name given to CLI::App.
constexpr const char* PROGRAM_NAME = "swr-chessgen";
// Used both for the texture's file name and as the texture name handed to formatModel.
constexpr const char* TEXTURE_NAME = "chess_atlas";

// Reports a failure through error and a false return. An existing path that is not a directory is
// rejected first. create_directories makes any missing levels, and an already existing folder
// leaves code clear, so it is not an error.
bool prepareFolder(const std::string& folder, std::string& error) {
    std::error_code code;
    if (std::filesystem::exists(folder, code) && !std::filesystem::is_directory(folder, code)) {
        error = folder + ": is a file, not a folder";
        return false;
    }
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = folder + ": cannot create the folder (" + code.message() + ")";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace swr::chessgen;
    CLI::App app("", PROGRAM_NAME);
    swr::describeProgram(app, "Writes the demo's chess scene, chess.tmd and its texture chess_atlas.dib16, into\n"
                              "OUT_DIR (created if needed). The output is the same, byte for byte, on every run.");
    std::string directory;
    app.add_option("OUT_DIR", directory, "the folder to write into")->required()->type_name("");
    // A non-negative status means main should exit with it at once; a negative one means carry on.
    const int status = swr::parseCommandLine(app, argc, argv);
    if (status >= 0) {
        return status;
    }
    // An empty argument satisfies required() but names no folder, so it is rejected here.
    if (directory.empty()) {
        return swr::usageError(app, "OUT_DIR: the folder name is empty");
    }

    // The scene is checked before anything is written, so a scene with problems leaves OUT_DIR
    // untouched. Every problem is printed before the exit with status 1.
    const std::vector<SceneMesh> scene = buildScene();
    const std::vector<std::string> problems = checkScene(scene);
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, problem.c_str());
    }
    if (!problems.empty()) {
        return 1;
    }

    const std::filesystem::path folder(directory);
    const std::string modelPath = (folder / "chess.tmd").string();
    const std::string texturePath = (folder / (std::string(TEXTURE_NAME) + ".dib16")).string();
    const std::string model = formatModel(scene, TEXTURE_NAME);
    const std::vector<unsigned char> texture = dib16Bytes(atlas::WIDTH, atlas::HEIGHT, buildAtlas());
    std::string error;
    // Short-circuit order: the folder is prepared before either write, and a failed model write
    // skips the texture. Only the first failure's message reaches error and is printed.
    if (!prepareFolder(directory, error) || !swr::writeFileBytes(modelPath, model.data(), model.size(), error) ||
        !swr::writeFileBytes(texturePath, texture.data(), texture.size(), error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
        return 1;
    }

    // Totals over all meshes, for the one-line summary.
    size_t triangles = 0;
    size_t vertices = 0;
    for (const SceneMesh& mesh : scene) {
        triangles += mesh.geometry.triangles().size();
        vertices += mesh.geometry.vertices().size();
    }
    std::printf("%zu meshes, %zu vertices, %zu triangles\n", scene.size(), vertices, triangles);
    return 0;
}
