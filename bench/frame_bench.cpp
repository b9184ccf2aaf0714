// The whole demo frame (clears, matrices, every mesh drawn, present) while the model turns by
// 0.1 per frame, as the right arrow key turns it. The third argument is the render thread
// count (0: the rasterizer's default). Times are wall-clock, since worker threads do the filling.
#include <benchmark/benchmark.h>

#include <string>

#include "app/scene.h"
#include "bench_scene.h"
#include "surface/painter.h"

namespace swr::bench {
namespace {

void BM_Frame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    std::string error;
    std::unique_ptr<Program> program = makeScene(width, height, error);
    if (!program) {
        state.SkipWithError(error.c_str());
        return;
    }
    program->rasterizer.setThreadCount(threads);
    for (auto _ : state) {
        program->orbitAngle += 0.1f;
        Painter painter = program->framebuffer.makePainter();
        renderFrame(*program, painter);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
    state.SetLabel("items = frame pixels; " + std::to_string(program->rasterizer.threadCount()) + " threads");
}
BENCHMARK(BM_Frame)
    ->ArgNames({"width", "height", "threads"})
    ->ArgsProduct({{320}, {200}, {1, 0}})
    ->ArgsProduct({{1280}, {800}, {1, 0}})
    ->ArgsProduct({{1920}, {1200}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace swr::bench
