// The vertex stage: each index a draw uses is shaded once, handed to the shader's batched
// routine, on one thread as on several.
#include <atomic>
#include <random>
#include <vector>

#include "raster_test_support.h"

namespace swr::test {
namespace {

// Passes records through, counting the vertices shaded one by one and in batches.
class CountingVertexShader : public PassThroughVertexShader {
public:
    CountingVertexShader() : PassThroughVertexShader(4) {}
    void process(const void* vertex, float* out) const override
    {
        singles.fetch_add(1);
        PassThroughVertexShader::process(vertex, out);
    }
    void processBatch(const void* const* records, float* const* outs, int count) const override
    {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, MAX_BATCH);
        batched.fetch_add(count);
        for (int i = 0; i < count; ++i) {
            PassThroughVertexShader::process(records[i], outs[i]);
        }
    }
    mutable std::atomic<int> singles{0};
    mutable std::atomic<int> batched{0};
};

TEST(VertexCache, EveryUsedVertexIsShadedOnceInBatches)
{
    // 100 vertices, of which the index list uses the even ones, each many times.
    std::mt19937 random(4);
    std::uniform_real_distribution<float> xy(-1.0f, 1.0f);
    std::vector<ClipVertex> vertices;
    for (int i = 0; i < 100; ++i) {
        vertices.push_back(clipVertex(xy(random), xy(random), 0.5f, 1.0f));
    }
    std::vector<uint16_t> indices;
    std::uniform_int_distribution<int> pick(0, 49);
    for (int i = 0; i < 3 * 200; ++i) {
        indices.push_back(static_cast<uint16_t>(2 * pick(random)));
    }
    for (int threads : {1, 2}) {
        CountingVertexShader shader;
        TestDevice device(32, 32);
        device.raster.setThreadCount(threads);
        device.raster.setVertexShader(&shader);
        device.draw(vertices, indices);
        EXPECT_EQ(shader.singles.load(), 0) << threads << " threads";
        EXPECT_EQ(shader.batched.load(), 50) << threads << " threads";
    }
}

} // namespace
} // namespace swr::test
