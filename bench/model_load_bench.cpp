// Model loading throughput: a generated model of a few hundred thousand triangles, written the
// way exporters write it (six decimals, indented entries), loaded from a file and from memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/model.h"

namespace swr {
namespace {

constexpr int MESH_COUNT = 8;
constexpr int VERTICES_PER_MESH = 40000; // below the 16-bit index limit
// Faces pick random corners, so triangles join far-apart vertices; only the parsing cost matters
// here.
constexpr int FACES_PER_MESH = 40000;

// Generates the text once, writes it to a temporary file and removes that file on destruction.
// Both benchmarks read the same bytes.
class GeneratedModel {
public:
    GeneratedModel()
    {
        text_ = generate();
        // The process id in the name keeps two runs at once from sharing a file.
        path_ = (std::filesystem::temp_directory_path() / ("swr-bench-model-" + std::to_string(getpid()) + ".tmd"))
                    .string();
        std::ofstream(path_, std::ios::binary).write(text_.data(), static_cast<std::streamsize>(text_.size()));
    }
    ~GeneratedModel() { std::filesystem::remove(path_); }

    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }

private:
    static std::string generate()
    {
        // A fixed seed makes the text identical on every run.
        uint32_t random = 12345;
        auto next = [&random]() {
            // The step wraps modulo 2^32 through unsigned overflow. The top 24 bits are returned,
            // so values run from 0 to 16777215.
            random = random * 1664525u + 1013904223u;
            return random >> 8;
        };
        auto decimal = [&next](std::string& out, double range) {
            char number[32];
            // next() / 16777216 lies in [0, 1) and is mapped to [-1, 1) before scaling; for
            // example 8388608 prints as " 0.000000".
            std::snprintf(number, sizeof number, " %.6f", (next() / 16777216.0 * 2.0 - 1.0) * range);
            out += number;
        };
        std::string text = "numMaterials 1\nmaterial {\n  name \"plain\"\n  color_diffuse 1.0 1.0 1.0\n}\n";
        text += "numMeshes " + std::to_string(MESH_COUNT) + "\n";
        for (int m = 0; m < MESH_COUNT; ++m) {
            text += "mesh {\n  name \"piece" + std::to_string(m) + "\"\n  bone_idx 0\n";
            text += "  frame 0.0 0.0 0.0 0.0 0.0 0.0\n  material_idx 0\n";
            text += "  numVerts " + std::to_string(VERTICES_PER_MESH) + "\n  vertices {\n";
            for (int v = 0; v < VERTICES_PER_MESH; ++v) {
                text += "    vertex";
                // Eight numbers per vertex: three in [-100, 100), then five in [-1, 1).
                decimal(text, 100.0);
                decimal(text, 100.0);
                decimal(text, 100.0);
                decimal(text, 1.0);
                decimal(text, 1.0);
                decimal(text, 1.0);
                decimal(text, 1.0);
                decimal(text, 1.0);
                text += '\n';
            }
            text += "  }\n  numFaces " + std::to_string(FACES_PER_MESH) + "\n  faces {\n";
            for (int f = 0; f < FACES_PER_MESH; ++f) {
                // Taking each random value modulo the vertex count keeps every face index within
                // the mesh.
                text += "    face " + std::to_string(next() % VERTICES_PER_MESH) + " " +
                        std::to_string(next() % VERTICES_PER_MESH) + " " + std::to_string(next() % VERTICES_PER_MESH) +
                        "\n";
            }
            text += "  }\n}\n";
        }
        return text;
    }

    std::string text_;
    std::string path_;
};

const GeneratedModel& generatedModel()
{
    // A function-local static, so the model is generated on first use, before any timed loop
    // starts, and shared by both benchmarks.
    static const GeneratedModel model;
    return model;
}

void BM_ModelLoadFile(benchmark::State& state)
{
    const GeneratedModel& file = generatedModel();
    for (auto _ : state) {
        Model model;
        if (!model.load(file.path().c_str())) {
            state.SkipWithError(model.errorMessage().c_str());
            // After SkipWithError the loop must be left, since no further iterations should run.
            break;
        }
        // Keeps the loaded meshes observable, so the load is not optimized away.
        benchmark::DoNotOptimize(model.meshes.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.text().size()));
    // The triangle count is reported as a plain counter: 8 x 40000 = 320000.
    state.counters["triangles"] = MESH_COUNT * FACES_PER_MESH;
}
BENCHMARK(BM_ModelLoadFile)->Unit(benchmark::kMillisecond);

void BM_ModelParseMemory(benchmark::State& state)
{
    const GeneratedModel& file = generatedModel();
    for (auto _ : state) {
        Model model;
        // Parses the same bytes from memory, so the difference from the file benchmark is the file
        // reading.
        if (!model.loadFromMemory(file.text().data(), file.text().size(), std::string())) {
            state.SkipWithError(model.errorMessage().c_str());
            break;
        }
        benchmark::DoNotOptimize(model.meshes.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.text().size()));
}
BENCHMARK(BM_ModelParseMemory)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace swr
