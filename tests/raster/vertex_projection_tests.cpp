// The vertex stage's work for set-up: the projection of vertices inside the view volume and the
// fixed-length volume test, each against the general function it stands in for.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "math/mat4.h"
#include "raster/clipper.h"
#include "raster/triangle_setup.h"
#include "raster/vertex_projection.h"
#include "raster_test_support.h"

namespace swr::test {
namespace {

// Finite floats that stress the arithmetic: zeros of both signs, denormals, values whose products
// overflow, and ordinary ones.
float finiteAwkward(std::mt19937& random)
{
    static const float specials[] = {0.0f,  -0.0f,   std::numeric_limits<float>::denorm_min(),
                                     1e38f, -3e38f,  std::numeric_limits<float>::min(),
                                     1.0f,  -1e-20f};
    const int choice = std::uniform_int_distribution<int>(0, 11)(random);
    return choice < 8 ? specials[choice] : std::uniform_real_distribution<float>(-3.0f, 3.0f)(random);
}

TEST(ProjectFiniteVertex, GivesTheBitsOfProjectVertex)
{
    std::mt19937 random(8);
    const Mat4 viewports[] = {viewportMatrix(320.0f, 200.0f), viewportMatrix(1920.0f, 1200.0f),
                              viewportMatrix(7.0f, 3.0f)};
    for (int round = 0; round < 3000; ++round) {
        const int size = MIN_VERTEX_OUTPUT_SIZE + round % (MAX_VERTEX_OUTPUT_SIZE - MIN_VERTEX_OUTPUT_SIZE + 1);
        float vertex[MAX_VERTEX_OUTPUT_SIZE];
        for (float& value : vertex) {
            value = round % 2 == 0 ? finiteAwkward(random) : std::uniform_real_distribution<float>(-2.0f, 2.0f)(random);
        }
        if (round % 7 == 0) {
            vertex[3] = 0.0f; // w = 0: 1/w is infinite
        }
        const Mat4& viewport = viewports[round % 3];
        float expected[MAX_VERTEX_OUTPUT_SIZE];
        float projected[MAX_VERTEX_OUTPUT_SIZE];
        projectVertex(viewport, size, vertex, expected);
        projectFiniteVertex(viewport, size, vertex, projected);
        EXPECT_EQ(std::memcmp(expected, projected, static_cast<size_t>(size) * sizeof(float)), 0)
            << "round " << round << ", size " << size;
    }
}

TEST(TestPaddedVertexViewVolume, AgreesWithTheTestOfTheVertexAlone)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(12);
    for (int round = 0; round < 3000; ++round) {
        const int size = MIN_VERTEX_OUTPUT_SIZE + round % (MAX_VERTEX_OUTPUT_SIZE - MIN_VERTEX_OUTPUT_SIZE + 1);
        float vertex[MAX_VERTEX_OUTPUT_SIZE] = {};
        for (int k = 0; k < size; ++k) {
            vertex[k] = std::uniform_real_distribution<float>(-1.2f, 1.2f)(random);
        }
        vertex[3] = std::uniform_real_distribution<float>(0.8f, 1.5f)(random);
        // Now and then one float of the vertex is made awkward.
        const float awkward[] = {inf, -inf, nan, -0.0f, 0.0f};
        if (round % 3 != 0) {
            const int at = std::uniform_int_distribution<int>(0, size - 1)(random);
            vertex[at] = awkward[std::uniform_int_distribution<int>(0, 4)(random)];
        }
        EXPECT_EQ(testPaddedVertexViewVolume(vertex), testVertexViewVolume(vertex, size))
            << "round " << round << ", size " << size;
    }
}

} // namespace
} // namespace swr::test
