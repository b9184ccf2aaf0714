/*
 * Rebuilds the stages of an already drawn frame as pictures. The vertex and polygon pictures run
 * the Phong vertex shader again over every mesh, and the polygon picture also passes each triangle
 * through triangle set-up with the view-volume clip planes. The band, depth and frame pictures
 * read surfaces and the recorder's owner map. Each picture pixel (x, y) reads frame pixel (x /
 * scale, y / scale), so the picture must be exactly `scale` times the frame. Every function paints
 * the whole picture, so one surface can be reused between writes.
 */
#include "stage_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "raster/triangle_setup.h"
#include "surface/painter.h"

namespace swr {

namespace {

constexpr int32_t VERTEX_STRIDE = 32; // the scene's vertex record: position, normal, uv

// One colour per thread, the calling thread first.
const Color THREAD_COLORS[MAX_RECORDED_THREADS] = {
    Color(230, 80, 60, 255),  Color(60, 150, 230, 255), Color(90, 200, 80, 255),  Color(235, 200, 50, 255),
    Color(180, 90, 220, 255), Color(60, 210, 200, 255), Color(240, 140, 200, 255), Color(250, 150, 50, 255),
};
const Color BACKGROUND(16, 16, 24, 255);
const Color WHOLE_POLYGON(120, 130, 150, 255);
const Color CUT_BY_EDGE(70, 180, 230, 255);
const Color CUT_BY_NEAR_PLANE(255, 120, 40, 255);
const Color BAND_EDGE(0, 0, 0, 255);

// The vertex shader's outputs for every vertex of a mesh, with the uniforms of the last frame.
std::vector<float> shadeMesh(const VertexShader& shader, const Mesh& mesh)
{
    // out holds size floats per vertex, with vertex v starting at v * size. The records are read
    // VERTEX_STRIDE bytes apart.
    const size_t size = static_cast<size_t>(shader.outputSize());
    std::vector<float> out(static_cast<size_t>(mesh.vertexCount) * size);
    const auto* records = reinterpret_cast<const uint8_t*>(mesh.vertices.get());
    for (int32_t v = 0; v < mesh.vertexCount; ++v) {
        shader.process(records + static_cast<ptrdiff_t>(VERTEX_STRIDE) * v, out.data() + size * static_cast<size_t>(v));
    }
    return out;
}

bool insideViewVolume(const float* clip)
{
    const float w = clip[3];
    // x and y must lie within [-w, w] and z within [0, w]. For w = 2, the point (1.5, -2, 0.5) is
    // inside, but one with z = -0.1 is not.
    return std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && clip[2] >= 0.0f && clip[2] <= w;
}

int scaled(float pixel, int scale)
{
    // Floors rather than truncates: at scale 2, a projected 10.6 lands on 21, and -0.2 goes to -1
    // rather than 0.
    return static_cast<int>(std::floor(pixel * static_cast<float>(scale)));
}

uint8_t channel(float value)
{
    // Clamps first, so values out of range give 0 or 255. A value of 0.5 gives 127, because the
    // cast truncates 127.5.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

enum class Cut { None, Edge, NearPlane };

Cut cutOf(const float* const (&corners)[3])
{
    Cut cut = Cut::None;
    for (const float* corner : corners) {
        // Any corner with z below 0 returns NearPlane at once, even if an earlier corner already
        // made the cut Edge.
        if (corner[2] < 0.0f) {
            return Cut::NearPlane;
        }
        if (!insideViewVolume(corner)) {
            cut = Cut::Edge;
        }
    }
    return cut;
}

} // namespace

// Each vertex inside the view volume as a dot where it lands, coloured by its normal.
void drawVertices(Program& program, Surface& picture, int scale)
{
    Painter painter = picture.makePainter();
    painter.fill(BACKGROUND);
    const VertexShader& shader = program.phongVertexShader;
    const int32_t size = shader.outputSize();
    std::vector<float> projected(static_cast<size_t>(size));
    for (int32_t m = 0; m < program.model.meshCount; ++m) {
        const std::vector<float> shaded = shadeMesh(shader, program.model.meshes[m]);
        for (size_t at = 0; at < shaded.size(); at += static_cast<size_t>(size)) {
            const float* vertex = shaded.data() + at;
            if (!insideViewVolume(vertex)) {
                continue;
            }
            projectVertex(program.rasterizer.viewport(), size, vertex, projected.data());
            // The floats at 10 to 12 are taken as the normal and mapped onto 0.5 ± 0.5. For
            // example, normal (0, 0, 2) has length 2 and inverse 0.25, giving channels 127, 127,
            // 255. A zero normal gives mid grey.
            const float nx = vertex[10], ny = vertex[11], nz = vertex[12];
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float inverse = length > 0.0f ? 0.5f / length : 0.0f;
            const Color color(channel(0.5f + nx * inverse), channel(0.5f + ny * inverse), channel(0.5f + nz * inverse),
                              255);
            painter.fillRect(Rect(scaled(projected[0], scale), scaled(projected[1], scale), scale, scale), color);
        }
    }
}

// The outline of every polygon triangle set-up hands to the walk; polygons the clipper cut are
// drawn last, in colours of their own.
int drawPolygons(Program& program, Surface& picture, int scale)
{
    Painter painter = picture.makePainter();
    painter.fill(BACKGROUND);
    const VertexShader& shader = program.phongVertexShader;
    const int32_t size = shader.outputSize();
    const TriangleSetup setup{program.rasterizer.viewport(), size, false};
    ClipPlane planes[CLIP_PLANE_COUNT];
    setViewVolumePlanes(planes);
    std::vector<float> clipBuffers(2 * CLIP_BUFFER_FLOATS);
    std::vector<float> polygon(CLIP_BUFFER_FLOATS);
    int nearCuts = 0;
    // Each pass draws only the triangles of one cut kind, so cut outlines land over whole ones.
    // Each mesh is shaded again in every pass.
    for (const Cut pass : {Cut::None, Cut::Edge, Cut::NearPlane}) {
        const Color color = pass == Cut::None ? WHOLE_POLYGON : pass == Cut::Edge ? CUT_BY_EDGE : CUT_BY_NEAR_PLANE;
        for (int32_t m = 0; m < program.model.meshCount; ++m) {
            const Mesh& mesh = program.model.meshes[m];
            const std::vector<float> shaded = shadeMesh(shader, mesh);
            for (int32_t i = 0; i + 2 < mesh.indexCount; i += 3) {
                const float* const corners[3] = {
                    shaded.data() + static_cast<size_t>(size) * mesh.indices[i],
                    shaded.data() + static_cast<size_t>(size) * mesh.indices[i + 1],
                    shaded.data() + static_cast<size_t>(size) * mesh.indices[i + 2]};
                if (cutOf(corners) != pass) {
                    continue;
                }
                // Views the flat vector as the two arrays of CLIP_BUFFER_FLOATS floats that
                // setUpTriangle takes.
                auto& buffers = *reinterpret_cast<float(*)[2][CLIP_BUFFER_FLOATS]>(clipBuffers.data());
                const TriangleCorners triangle{{corners[0], corners[1], corners[2]},
                                               {testVertexViewVolume(corners[0], size),
                                                testVertexViewVolume(corners[1], size),
                                                testVertexViewVolume(corners[2], size)},
                                               {nullptr, nullptr, nullptr}};
                const int count = setUpTriangle(setup, triangle, planes, buffers, polygon.data());
                // Polygons with fewer than 3 corners are neither counted nor drawn.
                nearCuts += (count >= 3 && pass == Cut::NearPlane) ? 1 : 0;
                for (int k = 0; k < count && count >= 3; ++k) {
                    const float* from = polygon.data() + static_cast<size_t>(size) * static_cast<size_t>(k);
                    // The corner after the last one wraps to corner 0, which closes the outline:
                    // with count 4 the edges are 0-1, 1-2, 2-3 and 3-0.
                    const float* to = polygon.data() + static_cast<size_t>(size) * static_cast<size_t>((k + 1) % count);
                    painter.drawLine(Point(scaled(from[0], scale), scaled(from[1], scale)),
                                     Point(scaled(to[0], scale), scaled(to[1], scale)), color);
                }
            }
        }
    }
    return nearCuts;
}

// The frame in the colour of the thread that filled each pixel (the last draw to write it),
// its brightness kept so that the scene shows through, with the band edges as dark rows.
void drawBands(const Surface& frame, const BandRecorder& recorder, Surface& picture, int scale)
{
    for (int y = 0; y < picture.height(); ++y) {
        Pixel16* row = picture.rowAddress(y);
        for (int x = 0; x < picture.width(); ++x) {
            const Color shade = unpack(*frame.pixelAddress(x / scale, y / scale));
            // Brightness runs from 0.35 for a black frame pixel up to 1.0 for white (channel sum
            // 765), so dark areas still show the thread colour.
            const float light = 0.35f + 0.65f * static_cast<float>(shade.red + shade.green + shade.blue) / 765.0f;
            const uint8_t owner = recorder.owner(x / scale, y / scale);
            // Owner 0 gets grey. Owners 1 to 8 take THREAD_COLORS[0] to [7], and higher owners
            // wrap around.
            const Color base = owner == 0 ? Color(60, 60, 60, 255) : THREAD_COLORS[(owner - 1) % MAX_RECORDED_THREADS];
            row[x] = Color(static_cast<uint8_t>(base.red * light), static_cast<uint8_t>(base.green * light),
                           static_cast<uint8_t>(base.blue * light), 255)
                         .pack();
        }
    }
    // With no bands recorded this acts as a single band, so no edge rows are drawn.
    const int bands = std::max(recorder.bands(), 1);
    Painter painter = picture.makePainter();
    for (int band = 1; band < bands; ++band) {
        // Computed in 64 bits before dividing. For example, height 200 with 4 bands gives rows 50,
        // 100 and 150, which become 100, 200 and 300 at scale 2.
        const int32_t row = static_cast<int32_t>(static_cast<int64_t>(frame.height()) * band / bands) * scale;
        painter.fillRect(Rect(0, row, picture.width(), 1), BAND_EDGE);
    }
}

// Depth as grey levels, stretched over the depths the frame holds: nearest black, farthest
// light grey, the cleared depth (nothing drawn) white.
void drawDepth(const Surface& depth, Surface& picture, int scale)
{
    // Starts inverted so that the first drawn depth sets both. If every pixel holds 0xFFFF, they
    // stay this way and the picture is all white.
    Pixel16 nearest = 0xFFFF;
    Pixel16 farthest = 0;
    for (int y = 0; y < depth.height(); ++y) {
        for (int x = 0; x < depth.width(); ++x) {
            const Pixel16 value = *depth.pixelAddress(x, y);
            if (value != 0xFFFF) {
                nearest = std::min(nearest, value);
                farthest = std::max(farthest, value);
            }
        }
    }
    // At least 1, so a frame whose drawn pixels all share one depth divides safely and shows them
    // black.
    const float range = std::max(static_cast<float>(farthest) - static_cast<float>(nearest), 1.0f);
    for (int y = 0; y < picture.height(); ++y) {
        Pixel16* row = picture.rowAddress(y);
        for (int x = 0; x < picture.width(); ++x) {
            const Pixel16 value = *depth.pixelAddress(x / scale, y / scale);
            // Drawn depths map onto 0 to 200: with nearest 1000 and farthest 3000, depth 2000
            // gives 100.
            const uint8_t grey = value == 0xFFFF ? 255
                                                 : static_cast<uint8_t>(
                                                       200.0f * (static_cast<float>(value) - nearest) / range);
            row[x] = Color(grey, grey, grey, 255).pack();
        }
    }
}

void drawScaled(const Surface& source, Surface& picture, int scale)
{
    for (int y = 0; y < picture.height(); ++y) {
        Pixel16* row = picture.rowAddress(y);
        for (int x = 0; x < picture.width(); ++x) {
            // Nearest-neighbour enlargement: each frame pixel becomes a scale x scale block of the
            // same packed value.
            row[x] = *source.pixelAddress(x / scale, y / scale);
        }
    }
}

} // namespace swr
