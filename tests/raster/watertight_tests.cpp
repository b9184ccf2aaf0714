// Shared edges: surfaces cut into many triangles cover each pixel exactly once. Every triangle
// adds 1 to the blue channel (additive blend), so a gap shows as 0 and a double write as 2.
#include <cmath>
#include <random>

#include "raster_test_support.h"

namespace swr::test {
namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

class Watertight : public testing::Test {
protected:
    void SetUp() override
    {
        device.raster.setBlendMode(BlendMode::Additive);
        device.raster.setSrcFactor(31);
        device.raster.setPixelShader(&addOne);
    }

    // A vertex at pixel position (x, y) on the near plane (depth 0 everywhere, so the depth
    // test passes every time and cannot hide a second write), with its own w.
    ClipVertex vertexAt(float x, float y, float w) const { return device.at(x, y, 0.0f, w); }

    int blue(int x, int y) const { return device.color(x, y) & 31; }

    // No pixel is written twice; pixels for which inside(x + 0.5, y + 0.5) holds are written once.
    template <typename Inside>
    void expectCoveredOnce(Inside inside) const
    {
        int gaps = 0;
        int doubles = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const int b = blue(x, y);
                if (b > 1 || (device.color(x, y) & ~31) != 0) {
                    ++doubles;
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") written " << b << " times";
                } else if (b == 0 && inside(x + 0.5f, y + 0.5f)) {
                    ++gaps;
                    ADD_FAILURE() << "gap at (" << x << ", " << y << ")";
                }
                if (gaps + doubles > 10) {
                    return;
                }
            }
        }
    }

    TestDevice device{WIDTH, HEIGHT};
    ConstantPixelShader addOne{color5(0, 0, 1)};
    std::mt19937 random{777};
};

TEST_F(Watertight, JitteredGridCoversTheWholeScreenOnce)
{
    for (int round = 0; round < 6; ++round) {
        device.raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(0, 0, 0, 0), 1.0f);
        const int columns = 5 + round * 3;
        const int rows = 4 + round * 2;
        const float cellWidth = static_cast<float>(WIDTH) / static_cast<float>(columns);
        const float cellHeight = static_cast<float>(HEIGHT) / static_cast<float>(rows);
        std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
        std::uniform_real_distribution<float> wRange(0.5f, 4.0f);
        std::vector<ClipVertex> vertices;
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i) {
                // Interior points move freely; border points slide along their border only.
                float x = static_cast<float>(i) * cellWidth;
                float y = static_cast<float>(j) * cellHeight;
                if (i > 0 && i < columns) {
                    x += jitter(random) * cellWidth;
                }
                if (j > 0 && j < rows) {
                    y += jitter(random) * cellHeight;
                }
                if (i == columns) {
                    x = WIDTH;
                }
                if (j == rows) {
                    y = HEIGHT;
                }
                vertices.push_back(vertexAt(x, y, wRange(random)));
            }
        }
        std::vector<uint16_t> indices;
        std::bernoulli_distribution flip(0.5);
        auto id = [columns](int i, int j) { return static_cast<uint16_t>(j * (columns + 1) + i); };
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const uint16_t a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
                if (flip(random)) {
                    indices.insert(indices.end(), {a, b, c, a, c, d});
                } else {
                    indices.insert(indices.end(), {a, b, d, b, c, d});
                }
            }
        }
        device.draw(vertices, indices);
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectCoveredOnce([](float, float) { return true; });
    }
}

TEST_F(Watertight, FanAroundACentreCoversTheWholeScreenOnce)
{
    for (int round = 0; round < 6; ++round) {
        device.raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(0, 0, 0, 0), 1.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float cx = 8.0f + unit(random) * (WIDTH - 16);
        const float cy = 8.0f + unit(random) * (HEIGHT - 16);
        std::vector<ClipVertex> vertices = {vertexAt(cx, cy, 1.0f + unit(random))};
        // Rim points clockwise along the screen border: top, right, bottom, left; the corners
        // are always among them.
        const int perSide = 3 + round * 4;
        auto addSide = [&](float x0, float y0, float x1, float y1) {
            std::vector<float> ts = {0.0f};
            for (int k = 0; k < perSide; ++k) {
                ts.push_back(unit(random));
            }
            std::sort(ts.begin(), ts.end());
            for (float t : ts) {
                vertices.push_back(vertexAt(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0.5f + 3.0f * unit(random)));
            }
        };
        addSide(0.0f, 0.0f, WIDTH, 0.0f);
        addSide(WIDTH, 0.0f, WIDTH, HEIGHT);
        addSide(WIDTH, HEIGHT, 0.0f, HEIGHT);
        addSide(0.0f, HEIGHT, 0.0f, 0.0f);
        std::vector<uint16_t> indices;
        const int rim = static_cast<int>(vertices.size()) - 1;
        for (int k = 0; k < rim; ++k) {
            indices.insert(indices.end(), {0, static_cast<uint16_t>(1 + k), static_cast<uint16_t>(1 + (k + 1) % rim)});
        }
        device.draw(vertices, indices);
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectCoveredOnce([](float, float) { return true; });
    }
}

TEST_F(Watertight, FanInsideACircleCoversItsInteriorOnce)
{
    for (int segments : {7, 31, 200}) {
        device.raster.clear(CLEAR_COLOR | CLEAR_DEPTH, Color(0, 0, 0, 0), 1.0f);
        const float cx = 31.3f, cy = 23.8f, radius = 21.0f;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<float> angles;
        for (int k = 0; k < segments; ++k) {
            angles.push_back((static_cast<float>(k) + 0.8f * unit(random)) * 6.2831853f / static_cast<float>(segments));
        }
        std::vector<ClipVertex> vertices = {vertexAt(cx + 0.37f, cy - 0.21f, 2.0f)};
        for (float a : angles) {
            // Increasing angle with y down runs clockwise on the screen.
            vertices.push_back(vertexAt(cx + radius * std::cos(a), cy + radius * std::sin(a), 1.0f + unit(random)));
        }
        std::vector<uint16_t> indices;
        for (int k = 0; k < segments; ++k) {
            indices.insert(indices.end(), {0, static_cast<uint16_t>(1 + k), static_cast<uint16_t>(1 + (k + 1) % segments)});
        }
        device.draw(vertices, indices);
        // The widest gap between rim points is below 2 * 1.8 pi / segments; the polygon holds
        // the circle shrunk by the chord's sagitta.
        const float maxHalfAngle = 1.8f * 3.14159265f / static_cast<float>(segments);
        const float inner = radius * std::cos(maxHalfAngle) - 1.5f;
        SCOPED_TRACE(testing::Message() << segments << " segments");
        expectCoveredOnce([&](float x, float y) { return std::hypot(x - cx, y - cy) < inner; });
    }
}

} // namespace
} // namespace swr::test
