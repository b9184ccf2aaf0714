// The streaming clipper: the plane step's emitted parameters, and whole polygons through the
// six planes of the view volume.
#include <cmath>
#include <limits>

#include "raster/clipper.h"
#include "raster_test_support.h"

namespace swr::test {
namespace {

struct StepCase {
    const char* name;
    float previousDistance; // as a position's x against the plane x >= 0
    float distance;
    std::vector<float> parameters;
};

TEST(ClipPlaneStep, EmitsThePreviousVertexAndTheCrossing)
{
    const StepCase cases[] = {
        {"both inside", 2.0f, 3.0f, {0.0f}},
        {"leaving", 2.0f, -6.0f, {0.0f, 0.25f}},
        {"entering", -6.0f, 2.0f, {0.75f}},
        {"both outside", -1.0f, -2.0f, {}},
        {"previous on the plane is inside", 0.0f, 1.0f, {0.0f}},
        {"current on the plane is inside", -4.0f, 0.0f, {1.0f}},
        {"negative zero is inside", -0.0f, 5.0f, {0.0f}},
        {"crossing too short to measure", 5e-8f, -4e-8f, {0.0f}},
        {"crossing just long enough", 8e-8f, -4e-8f, {0.0f, 2.0f / 3.0f}},
    };
    for (const StepCase& c : cases) {
        ClipPlane plane;
        plane.plane = Vec4(1.0f, 0.0f, 0.0f, 0.0f);
        resetClipPlane(plane);
        float parameters[2] = {-1.0f, -1.0f};
        const float previous[4] = {c.previousDistance, 7.0f, 8.0f, 9.0f};
        const float current[4] = {c.distance, 1.0f, 2.0f, 3.0f};
        EXPECT_EQ(clipPlaneStep(plane, previous, parameters), 0) << c.name << ": the first vertex emits nothing";
        ASSERT_EQ(clipPlaneStep(plane, current, parameters), static_cast<int>(c.parameters.size())) << c.name;
        for (size_t i = 0; i < c.parameters.size(); ++i) {
            EXPECT_FLOAT_EQ(parameters[i], c.parameters[i]) << c.name << " parameter " << i;
        }
        EXPECT_EQ(plane.previousPosition.x, c.distance) << c.name;
        EXPECT_EQ(plane.previousPosition.w, 3.0f) << c.name;
        EXPECT_EQ(plane.previousInside != 0, c.distance >= 0.0f) << c.name;
        EXPECT_EQ(plane.firstVertex, 0) << c.name;
    }
}

TEST(ClipPlaneStep, NaNDistanceIsOutside)
{
    ClipPlane plane;
    plane.plane = Vec4(1.0f, 0.0f, 0.0f, 0.0f);
    resetClipPlane(plane);
    float parameters[2];
    const float inside[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float undefined[4] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f};
    clipPlaneStep(plane, inside, parameters);
    // The previous vertex is still emitted; the crossing cannot be placed.
    ASSERT_EQ(clipPlaneStep(plane, undefined, parameters), 2);
    EXPECT_EQ(parameters[0], 0.0f);
    EXPECT_TRUE(std::isnan(parameters[1]));
    EXPECT_EQ(plane.previousInside, 0);
    // Two NaN distances in a row emit nothing.
    EXPECT_EQ(clipPlaneStep(plane, undefined, parameters), 0);
}

TEST(ClipPlaneStep, DistanceUsesAllFourComponents)
{
    ClipPlane planes[CLIP_PLANE_COUNT];
    setViewVolumePlanes(planes);
    float parameters[2];
    // Far plane (0, 0, -1, 1): inside when z <= w.
    const float inside[4] = {100.0f, -100.0f, 2.0f, 2.0f};
    const float outside[4] = {0.0f, 0.0f, 2.5f, 2.0f};
    resetClipPlane(planes[5]);
    clipPlaneStep(planes[5], inside, parameters);
    EXPECT_EQ(planes[5].previousDistance, 0.0f);
    EXPECT_EQ(clipPlaneStep(planes[5], outside, parameters), 2);
    EXPECT_EQ(planes[5].previousDistance, -0.5f);
    EXPECT_EQ(parameters[1], 0.0f); // the crossing lies on the previous vertex
    // An infinite coordinate with a zero coefficient makes the distance NaN: outside.
    const float infinite[4] = {std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 1.0f};
    clipPlaneStep(planes[5], infinite, parameters);
    EXPECT_TRUE(std::isnan(planes[5].previousDistance));
    EXPECT_EQ(planes[5].previousInside, 0);
}

// Runs a triangle (vertexSize floats per vertex) through the six planes.
struct Clipped {
    int count = 0;
    std::vector<float> floats;
};

Clipped clip(const std::vector<ClipVertex>& triangle, int vertexSize)
{
    ClipPlane planes[CLIP_PLANE_COUNT];
    setViewVolumePlanes(planes);
    float storage[2][CLIP_BUFFER_FLOATS];
    for (size_t i = 0; i < triangle.size(); ++i) {
        std::copy(triangle[i].f, triangle[i].f + vertexSize, storage[0] + i * vertexSize);
    }
    float* buffers[2] = {storage[0], storage[1]};
    float* result = nullptr;
    Clipped clipped;
    clipped.count = clipPolygon(planes, buffers, static_cast<int>(triangle.size()), vertexSize, result);
    if (clipped.count > 0) {
        clipped.floats.assign(result, result + clipped.count * vertexSize);
    }
    return clipped;
}

TEST(ClipPolygon, TriangleInsidePassesUnchanged)
{
    const std::vector<ClipVertex> triangle = {clipVertex(-0.5f, 0.7f, 0.1f, 1.0f, {1.0f, 2.0f}),
                                              clipVertex(0.3f, -0.2f, 1.9f, 2.0f, {3.0f, 4.0f}),
                                              clipVertex(-3.0f, -3.0f, 0.0f, 3.0f, {5.0f, 6.0f})};
    const Clipped clipped = clip(triangle, 6);
    ASSERT_EQ(clipped.count, 3);
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(clipped.floats[i * 6 + k], triangle[i].f[k]) << "vertex " << i << " float " << k;
        }
    }
}

TEST(ClipPolygon, VerticesOnThePlanesCountAsInside)
{
    // Corners exactly on the left, top, near and far planes, and on the right/bottom corner.
    const std::vector<ClipVertex> triangle = {clipVertex(-1.0f, 1.0f, 0.0f, 1.0f), clipVertex(2.0f, -2.0f, 2.0f, 2.0f),
                                              clipVertex(-1.0f, -0.5f, 1.0f, 1.0f)};
    const Clipped clipped = clip(triangle, 4);
    ASSERT_EQ(clipped.count, 3);
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(clipped.floats[i * 4 + k], triangle[i].f[k]) << "vertex " << i << " float " << k;
        }
    }
}

TEST(ClipPolygon, CornerBehindTheNearPlaneMakesAQuadrilateral)
{
    // Vertex 1 has z < 0; the varying is 10 * z so the cut points must carry 0 there too.
    const std::vector<ClipVertex> triangle = {clipVertex(-0.5f, 0.5f, 0.5f, 1.0f, {5.0f}),
                                              clipVertex(0.5f, 0.5f, -0.5f, 1.0f, {-5.0f}),
                                              clipVertex(0.0f, -0.5f, 0.25f, 1.0f, {2.5f})};
    const Clipped clipped = clip(triangle, 5);
    ASSERT_EQ(clipped.count, 4);
    const float* v = clipped.floats.data();
    // Order: vertex 0, the cut on edge 0-1, the cut on edge 1-2, vertex 2.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(v[k], triangle[0].f[k]);
        EXPECT_EQ(v[15 + k], triangle[2].f[k]);
    }
    // Halfway along edge 0-1: exactly (0, 0.5, 0, 1) with varying 0.
    EXPECT_EQ(v[5], 0.0f);
    EXPECT_EQ(v[6], 0.5f);
    EXPECT_EQ(v[7], 0.0f);
    EXPECT_EQ(v[8], 1.0f);
    EXPECT_EQ(v[9], 0.0f);
    // Two thirds along edge 1-2: (1/6, -1/6, ~0, 1).
    EXPECT_FLOAT_EQ(v[10], 0.5f / 3.0f);
    EXPECT_FLOAT_EQ(v[11], -0.5f / 3.0f);
    EXPECT_NEAR(v[12], 0.0f, 1e-7f);
    EXPECT_EQ(v[13], 1.0f);
    EXPECT_NEAR(v[14], 0.0f, 1e-6f);
}

TEST(ClipPolygon, DroppedWhenEveryCornerIsOutsideOnePlane)
{
    const Clipped left = clip({clipVertex(-2.0f, 0.0f, 0.5f, 1.0f), clipVertex(-1.5f, 0.5f, 0.5f, 1.0f),
                               clipVertex(-1.1f, -0.5f, 0.5f, 1.0f)},
                              4);
    EXPECT_EQ(left.count, 0);
    // Behind the eye: every w negative puts every corner outside the near/far pair.
    const Clipped behind = clip({clipVertex(0.0f, 0.0f, -0.5f, -1.0f), clipVertex(0.5f, 0.0f, -0.5f, -1.0f),
                                 clipVertex(0.0f, 0.5f, -0.5f, -1.0f)},
                                4);
    EXPECT_EQ(behind.count, 0);
}

TEST(ClipPolygon, TriangleCoveringTheViewVolumeBecomesTheScreenRectangle)
{
    // A huge triangle in the plane z = 0.5 w; every side plane cuts it.
    const Clipped clipped = clip({clipVertex(-10.0f, -10.0f, 0.5f, 1.0f), clipVertex(0.0f, 20.0f, 0.5f, 1.0f),
                                  clipVertex(10.0f, -10.0f, 0.5f, 1.0f)},
                                 4);
    ASSERT_GE(clipped.count, 4);
    ASSERT_LE(clipped.count, 9);
    for (int i = 0; i < clipped.count; ++i) {
        const float x = clipped.floats[i * 4];
        const float y = clipped.floats[i * 4 + 1];
        EXPECT_NEAR(std::fabs(x), 1.0f, 1e-6f) << i;
        EXPECT_NEAR(std::fabs(y), 1.0f, 1e-6f) << i;
    }
}

} // namespace
} // namespace swr::test
