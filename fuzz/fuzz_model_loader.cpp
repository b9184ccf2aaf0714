// Loads arbitrary text as a model, with textures resolved against a private folder that
// holds a small texture "t", and checks what a successful load promises the renderer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "model/model.h"

namespace {

std::string textureDirectory;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/swr-fuzz-model-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    textureDirectory = pattern;
    const char texture[] = {2, 0, 2, 0, 0x1F, 0x7C, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x00};
    std::ofstream(textureDirectory + "/t.dib16", std::ios::binary).write(texture, sizeof texture);
    std::atexit([] {
        unlink((textureDirectory + "/t.dib16").c_str());
        rmdir(textureDirectory.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace swr;
    Model model;
    const bool loaded = model.loadFromMemory(reinterpret_cast<const char*>(data), size, textureDirectory, "fuzz.tmd");
    if (!loaded) {
        check(!model.errorMessage().empty() && model.materialCount == 0 && model.meshCount == 0);
        return 0;
    }
    check(model.errorMessage().empty());
    float sum = 0.0f;
    for (int32_t j = 0; j < model.meshCount; ++j) {
        const Mesh& mesh = model.meshes[j];
        for (int32_t i = 0; i < mesh.indexCount; ++i) {
            check(mesh.indices[i] < mesh.vertexCount);
            // Reading the vertex lets the address sanitizer check the storage really is there.
            sum += mesh.vertices[mesh.indices[i]].position.x;
        }
    }
    for (int32_t i = 0; i < model.materialCount; ++i) {
        const Surface& texture = model.materials[i];
        if (texture.pixels() != nullptr) {
            sum += static_cast<float>(*texture.pixelAddress(texture.width() - 1, texture.height() - 1));
        }
    }
    volatile float keep = sum;
    (void)keep;
    return 0;
}
