// swr-chessgen OUT_DIR: writes the demo's chess.tmd and chess_atlas.dib16 into OUT_DIR.
// The output depends on nothing but this program, so regenerating gives the same bytes;
// after changing the program, refresh the committed copies with `swr-chessgen assets`
// from the repository root (the tools test compares them with a fresh run).

#include "atlas.h"
#include "scene.h"
#include "tmd_writer.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* TEXTURE_NAME = "chess_atlas";

bool writeText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    using namespace swr::chessgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: swr-chessgen OUT_DIR\n");
        return 2;
    }
    const std::string directory = argv[1];

    const std::vector<SceneMesh> scene = buildScene();
    const std::vector<std::string> problems = checkScene(scene);
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "swr-chessgen: %s\n", problem.c_str());
    }
    if (!problems.empty()) {
        return 1;
    }

    const std::string modelPath = directory + "/chess.tmd";
    const std::string texturePath = directory + "/" + TEXTURE_NAME + ".dib16";
    if (!writeText(modelPath, formatModel(scene, TEXTURE_NAME))) {
        std::fprintf(stderr, "swr-chessgen: cannot write %s\n", modelPath.c_str());
        return 1;
    }
    if (!writeDib16(texturePath, atlas::WIDTH, atlas::HEIGHT, buildAtlas())) {
        std::fprintf(stderr, "swr-chessgen: cannot write %s\n", texturePath.c_str());
        return 1;
    }

    size_t triangles = 0;
    size_t vertices = 0;
    for (const SceneMesh& mesh : scene) {
        triangles += mesh.geometry.triangles().size();
        vertices += mesh.geometry.vertices().size();
    }
    std::printf("%zu meshes, %zu vertices, %zu triangles\n", scene.size(), vertices, triangles);
    return 0;
}
