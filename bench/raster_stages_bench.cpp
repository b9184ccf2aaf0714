// The renderer's stages one at a time, each on data shaped like the demo's: clearing the
// buffers, the vertex shader over the model, clipping, per-triangle setup, span drawing,
// pixel shading and presenting the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "raster/clipper.h"
#include "shaders/phong_shaders.h"
#include "raster/polygon_fill.h"
#include "raster/polygon_walk.h"
#include "raster/span_shading.h"
#include "raster/rasterizer.h"
#include "surface/dib_surface.h"
#include "surface/painter.h"

namespace swr::bench {
namespace {

constexpr int VERTEX_SIZE = PhongVertexShader::OUTPUT_SIZE;
const Color GREY(155, 155, 155, 255);

void setPixelsProcessed(benchmark::State& state, int64_t perIteration)
{
    state.SetItemsProcessed(state.iterations() * perIteration);
}

// The scene at 320 x 200 after one frame: its shaders carry real uniforms and its model's
// texture. Built once; the stage benchmarks only read it.
Program* sharedScene(benchmark::State& state)
{
    static std::string error;
    static std::unique_ptr<Program> program = makeScene(320, 200, error);
    if (!program) {
        state.SkipWithError(error.c_str());
    }
    return program.get();
}

void BM_Clear(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Rasterizer rasterizer;
    rasterizer.init(width, height);
    for (auto _ : state) {
        rasterizer.clear(CLEAR_COLOR | CLEAR_DEPTH, GREY, 1.0f);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state, int64_t{width} * height);
}
BENCHMARK(BM_Clear)->Args({320, 200})->Args({1920, 1200});

void BM_VertexShader(benchmark::State& state)
{
    const Program* program = sharedScene(state);
    if (program == nullptr) {
        return;
    }
    const Model& model = program->model;
    int32_t vertexCount = 0;
    for (int32_t j = 0; j < model.meshCount; ++j) {
        vertexCount += model.meshes[j].vertexCount;
    }
    std::vector<float> out(static_cast<size_t>(vertexCount) * VERTEX_SIZE);
    const PhongVertexShader& shader = program->phongVertexShader;
    for (auto _ : state) {
        float* cursor = out.data();
        for (int32_t j = 0; j < model.meshCount; ++j) {
            const Mesh& mesh = model.meshes[j];
            for (int32_t i = 0; i < mesh.vertexCount; ++i) {
                shader.process(&mesh.vertices[i], cursor);
                cursor += VERTEX_SIZE;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * vertexCount);
    state.SetLabel("items = vertices");
}
BENCHMARK(BM_VertexShader);

// Clip-space triangles of VERTEX_SIZE floats per corner. Inside: every corner well within the
// view volume, so each plane passes the triangle through. Crossing: at least one corner inside
// and one outside some plane (x, y up to twice w, z in front of the near plane or behind the
// far one), so the clipper cuts and interpolates.
std::vector<float> makeClipTriangles(bool crossing, int count)
{
    std::mt19937 random(crossing ? 7u : 3u);
    std::uniform_real_distribution<float> inside(-0.9f, 0.9f);
    std::uniform_real_distribution<float> wide(-2.0f, 2.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> depth(-0.5f, 1.5f);
    std::uniform_real_distribution<float> distance(1.0f, 50.0f);
    auto isInside = [](const float* v) {
        return v[0] >= -v[3] && v[0] <= v[3] && v[1] >= -v[3] && v[1] <= v[3] && v[2] >= 0.0f && v[2] <= v[3];
    };
    std::vector<float> triangles;
    triangles.reserve(static_cast<size_t>(count) * 3 * VERTEX_SIZE);
    while (triangles.size() < static_cast<size_t>(count) * 3 * VERTEX_SIZE) {
        float corners[3][VERTEX_SIZE];
        int insideCount = 0;
        for (auto& v : corners) {
            const float w = distance(random);
            v[0] = (crossing ? wide(random) : inside(random)) * w;
            v[1] = (crossing ? wide(random) : inside(random)) * w;
            v[2] = (crossing ? depth(random) : 0.05f + 0.9f * unit(random)) * w;
            v[3] = w;
            for (int k = 4; k < VERTEX_SIZE; ++k) {
                v[k] = unit(random);
            }
            insideCount += isInside(v) ? 1 : 0;
        }
        if (crossing && (insideCount == 0 || insideCount == 3)) {
            continue;
        }
        for (auto& v : corners) {
            triangles.insert(triangles.end(), v, v + VERTEX_SIZE);
        }
    }
    return triangles;
}

void BM_Clip(benchmark::State& state)
{
    const bool crossing = state.range(0) != 0;
    constexpr int TRIANGLES = 1024;
    const std::vector<float> triangles = makeClipTriangles(crossing, TRIANGLES);
    ClipPlane planes[CLIP_PLANE_COUNT];
    setViewVolumePlanes(planes);
    float clipBuffers[2][CLIP_BUFFER_FLOATS];
    int64_t survivors = 0;
    for (auto _ : state) {
        for (int t = 0; t < TRIANGLES; ++t) {
            std::memcpy(clipBuffers[0], triangles.data() + static_cast<size_t>(t) * 3 * VERTEX_SIZE,
                        sizeof(float) * 3 * VERTEX_SIZE);
            float* buffers[2] = {clipBuffers[0], clipBuffers[1]};
            float* result = nullptr;
            survivors += clipPolygon(planes, buffers, 3, VERTEX_SIZE, result) >= 3 ? 1 : 0;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(survivors);
    state.SetItemsProcessed(state.iterations() * TRIANGLES);
    state.SetLabel(crossing ? "items = crossing triangles" : "items = inside triangles");
}
BENCHMARK(BM_Clip)->ArgName("crossing")->Arg(0)->Arg(1);

// The render state of a rasterizer with the scene's pixel shader bound, for calling the filler
// (valid while the rasterizer lives).
RenderState makeFillTarget(Rasterizer& rasterizer, const PhongPixelShader& shader)
{
    rasterizer.setPixelShader(&shader); // binds the shader's span routine too
    RenderState target = rasterizer.renderState();
    target.vertexSize = VERTEX_SIZE;
    return target;
}

// Varyings of a lit, textured pixel, as the vertex shader produces them (before division by w).
void writeVaryings(float* v, float s)
{
    const float varyings[11] = {0.1f + s, 0.2f, -0.97f, 0.4f, 0.5f - s, -0.75f, 0.0f, 0.3f * s, -1.0f,
                                0.25f + s, 0.75f - s};
    std::copy(varyings, varyings + 11, v + 4);
}

bool anyDepthWritten(const Rasterizer& rasterizer)
{
    for (int y = 0; y < rasterizer.height(); ++y) {
        const Pixel16* row = rasterizer.depthSurface().rowAddress(y);
        if (std::any_of(row, row + rasterizer.width(), [](Pixel16 depth) { return depth != 0xFFFF; })) {
            return true;
        }
    }
    return false;
}

// Triangles a couple of pixels across, tiled over a 320 x 200 frame: the cost per triangle
// (shading, culling, clipping, division, setup) dominates the cost per pixel. Clip-space
// corners are given directly as positions with an identity transform.
void BM_DrawTinyTriangles(benchmark::State& state)
{
    const Program* program = sharedScene(state);
    if (program == nullptr) {
        return;
    }
    constexpr int WIDTH = 320;
    constexpr int HEIGHT = 200;
    constexpr int CELL = 3;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int row = 0; row + CELL <= HEIGHT; row += CELL) {
        for (int column = 0; column + CELL <= WIDTH; column += CELL) {
            const float x = 2.0f * static_cast<float>(column) / WIDTH - 1.0f;
            const float y = 1.0f - 2.0f * static_cast<float>(row) / HEIGHT;
            const float dx = 2.0f * (CELL - 1) / WIDTH;
            const float dy = 2.0f * (CELL - 1) / HEIGHT;
            // Top-left, top-right, bottom-left: clockwise on the screen, so a front face.
            const Vec3 corners[3] = {Vec3(x, y, 0.5f), Vec3(x + dx, y, 0.5f), Vec3(x, y - dy, 0.5f)};
            for (const Vec3& corner : corners) {
                indices.push_back(static_cast<uint16_t>(vertices.size()));
                vertices.push_back(Vertex{corner, Vec3(0.0f, 0.0f, -1.0f), Vec2(0.5f * (x + 1.0f), 0.5f * (1.0f - y))});
            }
        }
    }
    PhongVertexShader vertexShader = program->phongVertexShader;
    vertexShader.worldViewProjection = identity();
    Rasterizer rasterizer;
    rasterizer.init(WIDTH, HEIGHT);
    rasterizer.setVertexShader(&vertexShader);
    rasterizer.setPixelShader(&program->phongPixelShader);
    rasterizer.clear(CLEAR_COLOR | CLEAR_DEPTH, GREY, 1.0f);
    const int32_t indexCount = static_cast<int32_t>(indices.size());
    constexpr int32_t STRIDE = sizeof(Vertex);
    rasterizer.draw(vertices.data(), STRIDE, indices.data(), indexCount);
    if (!anyDepthWritten(rasterizer)) {
        state.SkipWithError("the tiny triangles were not drawn (culled or clipped away)");
        return;
    }
    for (auto _ : state) {
        rasterizer.draw(vertices.data(), STRIDE, indices.data(), indexCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (indexCount / 3));
    state.SetLabel("items = triangles");
}
BENCHMARK(BM_DrawTinyTriangles);

// The filler alone on projected triangles of one to three pixels: row walking and span setup.
void BM_FillTinyPolygons(benchmark::State& state)
{
    const Program* program = sharedScene(state);
    if (program == nullptr) {
        return;
    }
    constexpr int WIDTH = 320;
    constexpr int HEIGHT = 200;
    constexpr int CELL = 3;
    std::vector<float> polygons;
    for (int row = 0; row + CELL <= HEIGHT; row += CELL) {
        for (int column = 0; column + CELL <= WIDTH; column += CELL) {
            const float x = static_cast<float>(column) + 0.25f;
            const float y = static_cast<float>(row) + 0.25f;
            const float corners[3][2] = {{x, y}, {x + CELL - 1, y}, {x, y + CELL - 1}};
            for (const auto& corner : corners) {
                float v[VERTEX_SIZE];
                v[0] = corner[0];
                v[1] = corner[1];
                v[2] = 0.25f; // z/w squared for z/w = 0.5 at w = 1
                v[3] = 1.0f;
                writeVaryings(v, 0.001f * corner[0]);
                polygons.insert(polygons.end(), v, v + VERTEX_SIZE);
            }
        }
    }
    Rasterizer rasterizer;
    rasterizer.init(WIDTH, HEIGHT);
    rasterizer.clear(CLEAR_COLOR | CLEAR_DEPTH, GREY, 1.0f);
    const RenderState target = makeFillTarget(rasterizer, program->phongPixelShader);
    const size_t triangleCount = polygons.size() / (3 * VERTEX_SIZE);
    for (auto _ : state) {
        for (size_t t = 0; t < triangleCount; ++t) {
            fillPolygon(target, RowRange{0, HEIGHT}, polygons.data() + t * 3 * VERTEX_SIZE, 3);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(triangleCount));
    state.SetLabel("items = triangles");
}
BENCHMARK(BM_FillTinyPolygons);

// The span benchmarks draw ROWS full rows of a WIDTH-pixel frame. Visible: every pixel passes
// the depth test and is shaded. Hidden: the depth buffer holds the nearest value, so every pixel
// is rejected.
constexpr int SPAN_WIDTH = 1920;
constexpr int SPAN_ROWS = 16;

void initSpanFrame(Rasterizer& rasterizer, bool hidden)
{
    rasterizer.init(SPAN_WIDTH, SPAN_ROWS);
    rasterizer.clear(CLEAR_COLOR | CLEAR_DEPTH, GREY, hidden ? 0.0f : 1.0f);
}

void BM_DrawSpan(benchmark::State& state)
{
    const Program* program = sharedScene(state);
    if (program == nullptr) {
        return;
    }
    constexpr int WIDTH = SPAN_WIDTH;
    constexpr int ROWS = SPAN_ROWS;
    Rasterizer rasterizer;
    initSpanFrame(rasterizer, state.range(0) != 0);
    const RenderState target = makeFillTarget(rasterizer, program->phongPixelShader);
    float left[VERTEX_SIZE] = {0.0f, 0.0f, 0.25f, 1.0f};
    float right[VERTEX_SIZE] = {static_cast<float>(WIDTH), 0.0f, 0.25f, 1.0f};
    writeVaryings(left, 0.0f);
    writeVaryings(right, 0.5f);
    right[13] += 3.0f; // the texture repeats a few times along the span
    for (auto _ : state) {
        for (int y = 0; y < ROWS; ++y) {
            drawSpan(target, y, left, right);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{WIDTH} * ROWS);
    state.SetLabel("items = pixels");
}
BENCHMARK(BM_DrawSpan)->ArgName("hidden")->Arg(0)->Arg(1);

// The same 1920 x 16 pixels drawn as one quad through fillPolygon, which takes the scene pixel
// shader's span routine, four pixels at a time (drawSpan above is the general path through the
// shader interface).
void BM_FillWideQuad(benchmark::State& state)
{
    const Program* program = sharedScene(state);
    if (program == nullptr) {
        return;
    }
    constexpr int WIDTH = SPAN_WIDTH;
    constexpr int ROWS = SPAN_ROWS;
    Rasterizer rasterizer;
    initSpanFrame(rasterizer, state.range(0) != 0);
    const RenderState target = makeFillTarget(rasterizer, program->phongPixelShader);
    // Clockwise from the top left; the bottom row (y = ROWS) is not drawn.
    const float corners[4][2] = {{0.0f, 0.0f}, {static_cast<float>(WIDTH), 0.0f},
                                 {static_cast<float>(WIDTH), static_cast<float>(ROWS)}, {0.0f, static_cast<float>(ROWS)}};
    float quad[4 * VERTEX_SIZE];
    for (int k = 0; k < 4; ++k) {
        float* v = quad + k * VERTEX_SIZE;
        v[0] = corners[k][0];
        v[1] = corners[k][1];
        v[2] = 0.25f;
        v[3] = 1.0f;
        writeVaryings(v, corners[k][0] > 0.0f ? 0.5f : 0.0f);
        v[13] += corners[k][0] > 0.0f ? 3.0f : 0.0f;
    }
    for (auto _ : state) {
        fillPolygon(target, RowRange{0, ROWS}, quad, 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{WIDTH} * ROWS);
    state.SetLabel("items = pixels");
}
BENCHMARK(BM_FillWideQuad)->ArgName("hidden")->Arg(0)->Arg(1);

void BM_PixelShader(benchmark::State& state)
{
    const Program* program = sharedScene(state);
    if (program == nullptr) {
        return;
    }
    constexpr int INPUTS = 4096;
    std::mt19937 random(11u);
    std::uniform_real_distribution<float> direction(-1.0f, 1.0f);
    std::uniform_real_distribution<float> coordinate(-0.25f, 1.25f);
    std::vector<float> inputs(static_cast<size_t>(INPUTS) * PIXEL_SHADER_INPUT_SIZE, 0.0f);
    for (int i = 0; i < INPUTS; ++i) {
        float* in = inputs.data() + static_cast<size_t>(i) * PIXEL_SHADER_INPUT_SIZE;
        for (int k = 0; k < 9; ++k) {
            in[k] = direction(random);
        }
        in[9] = coordinate(random);
        in[10] = coordinate(random);
    }
    const PhongPixelShader& shader = program->phongPixelShader;
    uint32_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < INPUTS; ++i) {
            Color color;
            shader.shade(color, inputs.data() + static_cast<size_t>(i) * PIXEL_SHADER_INPUT_SIZE);
            sum += color.red;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * INPUTS);
    state.SetLabel("items = pixels");
}
BENCHMARK(BM_PixelShader);

void BM_Present(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Rasterizer rasterizer;
    rasterizer.init(width, height);
    rasterizer.clear(CLEAR_COLOR | CLEAR_DEPTH, GREY, 1.0f);
    DibSurface framebuffer;
    framebuffer.create(width, height);
    for (auto _ : state) {
        Painter painter = framebuffer.makePainter();
        rasterizer.present(painter, 0, 0);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state, int64_t{width} * height);
}
BENCHMARK(BM_Present)->Args({320, 200})->Args({1920, 1200});

} // namespace
} // namespace swr::bench
