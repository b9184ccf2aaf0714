// Feeds arbitrary files to the importer's reader through the same wall the tool uses (a child
// process with memory and time limits), then runs the rest of the conversion on what comes back
// and loads the written model. The first byte picks the file's extension, the rest is the file.
//
// A crash, hang or runaway allocation inside Assimp or the image decoder is a known outcome and
// ends as the tool's clean error. A crash in this program's own code inside the child is
// reproduced here in the fuzzer's own process, so that it is reported with its input.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "import/back_faces.h"
#include "import/material_atlas.h"
#include "import/mesh_split.h"
#include "import/model_writer.h"
#include "import/reader_wall.h"
#include "model/model.h"
#include "image/image_file.h"
#include "surface/surface.h"

namespace {

using namespace swr;
using namespace swr::import;

std::string folder;

const char* const EXTENSIONS[] = {"obj", "gltf", "glb", "ply", "stl", "3ds", "dae", "fbx", "off", "x", "ase", "md2"};

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The child dies quietly and plainly: no reports, no fuzzer crash handling of its own.
void quietChild()
{
    __sanitizer_set_death_callback(nullptr);
    for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        ::signal(fault, SIG_DFL);
    }
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
        close(devnull);
    }
}

// The rest of swr-import's conversion, and the promise it makes: the written model loads.
void convertAndLoad(SourceModel& model)
{
    for (const SourceMesh& mesh : model.meshes) {
        check(mesh.material < model.materials.size() && !mesh.indices.empty());
        for (uint32_t index : mesh.indices) {
            check(index < mesh.vertices.size());
        }
    }
    for (SourceMesh& mesh : model.meshes) {
        if (model.materials[mesh.material].doubleSided) {
            addBackFaces(mesh);
        }
    }
    const BakedTexture baked = bakeMaterials(model);
    std::vector<SourceMesh> pieces;
    for (SourceMesh& mesh : model.meshes) {
        for (SourceMesh& piece : splitLargeMesh(std::move(mesh), MAX_MESH_VERTICES)) {
            pieces.push_back(std::move(piece));
        }
    }
    model.meshes = std::move(pieces);
    Surface texture;
    std::string error;
    check(toSurface(shrinkToFit(baked.image, MAX_TEXTURE_SIDE), texture, error));
    check(writeDib16(texture, folder + "/t.dib16", error));
    const std::string text = writeModelText(model, fitToScene(model.meshes), "t");
    Model loaded;
    check(loaded.loadFromMemory(text.data(), text.size(), folder, "fuzz.tmd"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/swr-fuzz-import-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    folder = pattern;
    // The input is written two levels down, so that the importer's search for missing images
    // below the model folder's parent stays inside this folder.
    std::filesystem::create_directories(folder + "/game/models");
    std::atexit([] { std::system(("rm -rf '" + folder + "'").c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string path = folder + "/game/models/input." + EXTENSIONS[data[0] % (sizeof(EXTENSIONS) / sizeof(EXTENSIONS[0]))];
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1),
                                                                  static_cast<std::streamsize>(size - 1));
    ReaderLimits limits;
    limits.memoryMiB = 1024;
    limits.seconds = 1.0;
    limits.childSetup = quietChild;
    SourceModel model;
    std::string error;
    ReaderReport report;
    const bool read = readSceneBehindWall(path, ReadOptions(), limits, model, error, &report);
    std::remove(path.c_str());
    if (read) {
        convertAndLoad(model);
    } else if (report.outcome == ReaderOutcome::Crashed && !report.insideLibrary) {
        // Our own code failed in the child: run it here, where the fuzzer sees it.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1),
                                                                      static_cast<std::streamsize>(size - 1));
        readScene(path, ReadOptions(), model, error);
        std::abort();
    }
    return 0;
}
