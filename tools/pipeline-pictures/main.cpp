// swr-pipeline-pictures: draws one frame of the demo scene and writes a picture of each stage of
// its road through the renderer: the shaded vertices, the clipped polygons, the bands and the
// threads that filled them, the depth buffer and the final frame (docs/pipeline.md).
//
// Everything but the bands is read through the renderer's public functions and state: the
// vertex shader and triangle set-up are run again here over the same model with the same
// uniforms, and the depth buffer is read after the frame. The bands come from a BandObserver
// set on the device while the frame is drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/scene.h"
#include "image/image_file.h"
#include "raster/band_observer.h"
#include "raster/triangle_setup.h"
#include "surface/painter.h"

namespace {

using namespace swr;

constexpr const char* PROGRAM_NAME = "swr-pipeline-pictures";
constexpr int32_t VERTEX_STRIDE = 32; // the scene's vertex record: position, normal, uv
constexpr int MAX_THREADS = 8;

// One colour per thread, the calling thread first.
const Color THREAD_COLORS[MAX_THREADS] = {
    Color(230, 80, 60, 255),  Color(60, 150, 230, 255), Color(90, 200, 80, 255),  Color(235, 200, 50, 255),
    Color(180, 90, 220, 255), Color(60, 210, 200, 255), Color(240, 140, 200, 255), Color(250, 150, 50, 255),
};
const Color BACKGROUND(16, 16, 24, 255);
const Color WHOLE_POLYGON(120, 130, 150, 255);
const Color CUT_BY_EDGE(70, 180, 230, 255);
const Color CUT_BY_NEAR_PLANE(255, 120, 40, 255);
const Color BAND_EDGE(0, 0, 0, 255);

struct Options {
    std::string modelPath = "chess.tmd";
    bool modelGiven = false;
    std::string folder = ".";
    float angle = 0.0f;
    float distance = 60.0f;
    int width = 320;
    int height = 200;
    int threads = 4;
    int scale = 2;
};

// Records which thread filled each pixel: before a band is filled its rows are copied, after it
// every pixel whose colour or depth changed is marked with the filling thread. Bands of one draw
// never share rows, so the threads write disjoint parts of the maps.
class BandRecorder final : public BandObserver {
public:
    BandRecorder(const Surface& color, const Surface& depth)
        : color_(color), depth_(depth), width_(static_cast<size_t>(color.width())),
          owner_(width_ * static_cast<size_t>(color.height()), 0), colorBefore_(owner_.size()),
          depthBefore_(owner_.size())
    {
    }

    void bandStarting(const BandFill& fill) override
    {
        for (int32_t y = fill.firstRow; y < fill.endRow; ++y) {
            std::copy_n(color_.rowAddress(y), width_, colorBefore_.data() + offset(y));
            std::copy_n(depth_.rowAddress(y), width_, depthBefore_.data() + offset(y));
        }
    }

    void bandFilled(const BandFill& fill) override
    {
        const uint8_t thread = threadNumber();
        for (int32_t y = fill.firstRow; y < fill.endRow; ++y) {
            const Pixel16* color = color_.rowAddress(y);
            const Pixel16* depth = depth_.rowAddress(y);
            for (size_t x = 0; x < width_; ++x) {
                const size_t at = offset(y) + x;
                if (color[x] != colorBefore_[at] || depth[x] != depthBefore_[at]) {
                    owner_[at] = thread;
                }
            }
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        bands_ = fill.bands;
        ++bandsFilled_[thread - 1];
    }

    // 0: no shared draw wrote the pixel; else 1 + the thread's number.
    uint8_t owner(int x, int y) const { return owner_[offset(y) + static_cast<size_t>(x)]; }
    int bands() const { return bands_; }
    int threadsSeen() const { return static_cast<int>(threads_.size()); }
    int bandsFilledBy(int thread) const { return bandsFilled_[thread]; }

    // Numbers the calling thread 0 (it fills bands too), the pool's threads in order of appearance.
    void noteCallingThread() { threadNumber(); }

private:
    size_t offset(int32_t y) const { return static_cast<size_t>(y) * width_; }

    uint8_t threadNumber()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const std::thread::id me = std::this_thread::get_id();
        const auto found = std::find(threads_.begin(), threads_.end(), me);
        if (found != threads_.end()) {
            return static_cast<uint8_t>(found - threads_.begin() + 1);
        }
        threads_.push_back(me);
        return static_cast<uint8_t>(threads_.size());
    }

    const Surface& color_;
    const Surface& depth_;
    size_t width_;
    std::vector<uint8_t> owner_;
    std::vector<Pixel16> colorBefore_;
    std::vector<Pixel16> depthBefore_;
    std::mutex mutex_;
    std::vector<std::thread::id> threads_;
    int bandsFilled_[MAX_THREADS] = {};
    int bands_ = 0;
};

// The vertex shader's outputs for every vertex of a mesh, with the uniforms of the last frame.
std::vector<float> shadeMesh(const VertexShader& shader, const Mesh& mesh)
{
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
    return std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && clip[2] >= 0.0f && clip[2] <= w;
}

int scaled(float pixel, int scale)
{
    return static_cast<int>(std::floor(pixel * static_cast<float>(scale)));
}

uint8_t channel(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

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
            const float nx = vertex[10], ny = vertex[11], nz = vertex[12];
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float inverse = length > 0.0f ? 0.5f / length : 0.0f;
            const Color color(channel(0.5f + nx * inverse), channel(0.5f + ny * inverse), channel(0.5f + nz * inverse),
                              255);
            painter.fillRect(Rect(scaled(projected[0], scale), scaled(projected[1], scale), scale, scale), color);
        }
    }
}

enum class Cut { None, Edge, NearPlane };

Cut cutOf(const float* const (&corners)[3])
{
    Cut cut = Cut::None;
    for (const float* corner : corners) {
        if (corner[2] < 0.0f) {
            return Cut::NearPlane;
        }
        if (!insideViewVolume(corner)) {
            cut = Cut::Edge;
        }
    }
    return cut;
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
                auto& buffers = *reinterpret_cast<float(*)[2][CLIP_BUFFER_FLOATS]>(clipBuffers.data());
                const int count = setUpTriangle(setup, corners, planes, buffers, polygon.data());
                nearCuts += (count >= 3 && pass == Cut::NearPlane) ? 1 : 0;
                for (int k = 0; k < count && count >= 3; ++k) {
                    const float* from = polygon.data() + static_cast<size_t>(size) * static_cast<size_t>(k);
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
            const float light = 0.35f + 0.65f * static_cast<float>(shade.red + shade.green + shade.blue) / 765.0f;
            const uint8_t owner = recorder.owner(x / scale, y / scale);
            const Color base = owner == 0 ? Color(60, 60, 60, 255) : THREAD_COLORS[(owner - 1) % MAX_THREADS];
            row[x] = Color(static_cast<uint8_t>(base.red * light), static_cast<uint8_t>(base.green * light),
                           static_cast<uint8_t>(base.blue * light), 255)
                         .pack();
        }
    }
    const int bands = std::max(recorder.bands(), 1);
    Painter painter = picture.makePainter();
    for (int band = 1; band < bands; ++band) {
        const int32_t row = static_cast<int32_t>(static_cast<int64_t>(frame.height()) * band / bands) * scale;
        painter.fillRect(Rect(0, row, picture.width(), 1), BAND_EDGE);
    }
}

// Depth as grey levels, stretched over the depths the frame holds: nearest black, farthest
// light grey, the cleared depth (nothing drawn) white.
void drawDepth(const Surface& depth, Surface& picture, int scale)
{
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
    const float range = std::max(static_cast<float>(farthest) - static_cast<float>(nearest), 1.0f);
    for (int y = 0; y < picture.height(); ++y) {
        Pixel16* row = picture.rowAddress(y);
        for (int x = 0; x < picture.width(); ++x) {
            const Pixel16 value = *depth.pixelAddress(x / scale, y / scale);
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
            row[x] = *source.pixelAddress(x / scale, y / scale);
        }
    }
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message.c_str());
    return 1;
}

bool write(const Surface& picture, const std::string& folder, const char* name, std::string& error)
{
    const std::string path = (std::filesystem::path(folder) / name).string();
    if (!writeImage(picture, path, error)) {
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

int run(const Options& options)
{
    static Program program;
    program.settings.modelPath = options.modelPath;
    program.settings.width = options.width;
    program.settings.height = options.height;
    if (options.modelGiven) {
        const std::filesystem::path folder = std::filesystem::path(options.modelPath).parent_path();
        program.settings.textureDirectory = folder.empty() ? std::string(".") : folder.string();
    }
    program.framebuffer.create(options.width, options.height);
    std::string error;
    if (program.framebuffer.pixels() == nullptr) {
        return fail("cannot allocate a frame of that size");
    }
    if (!initScene(program, error)) {
        return fail(error);
    }
    std::error_code failed;
    std::filesystem::create_directories(options.folder, failed);
    if (failed) {
        return fail(options.folder + ": " + failed.message());
    }
    Rasterizer& rasterizer = program.rasterizer;
    rasterizer.setThreadCount(options.threads);
    program.orbitAngle = options.angle;
    program.orbitDistance = options.distance;

    BandRecorder recorder(rasterizer.colorSurface(), rasterizer.depthSurface());
    recorder.noteCallingThread();
    rasterizer.setBandObserver(&recorder);
    Painter framePainter = program.framebuffer.makePainter();
    renderFrame(program, framePainter);
    rasterizer.setBandObserver(nullptr);

    const int scale = options.scale;
    Surface picture;
    picture.create(options.width * scale, options.height * scale);
    if (picture.pixels() == nullptr) {
        return fail("cannot allocate the pictures");
    }
    drawVertices(program, picture, scale);
    if (!write(picture, options.folder, "vertices.png", error)) {
        return fail(error);
    }
    const int nearCuts = drawPolygons(program, picture, scale);
    if (!write(picture, options.folder, "polygons.png", error)) {
        return fail(error);
    }
    drawBands(program.framebuffer, recorder, picture, scale);
    if (!write(picture, options.folder, "bands.png", error)) {
        return fail(error);
    }
    drawDepth(rasterizer.depthSurface(), picture, scale);
    if (!write(picture, options.folder, "depth.png", error)) {
        return fail(error);
    }
    drawScaled(program.framebuffer, picture, scale);
    if (!write(picture, options.folder, "frame.png", error)) {
        return fail(error);
    }
    std::printf("polygons cut by the near plane: %d\n", nearCuts);
    std::printf("bands per draw: %d\n", recorder.bands());
    for (int thread = 0; thread < recorder.threadsSeen(); ++thread) {
        std::printf("thread %d filled %d bands\n", thread, recorder.bandsFilledBy(thread));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app("", PROGRAM_NAME);
    describeProgram(app, "Draws one frame of the demo scene and writes a picture of each stage into FOLDER:\n"
                         "vertices.png, polygons.png, bands.png, depth.png and frame.png.");
    app.add_option("FOLDER", options.folder, "folder to write the pictures to (made if missing)")
        ->check(NOT_EMPTY)
        ->required()
        ->type_name("");
    app.add_option_function<std::string>(
           "--model",
           [&options](const std::string& path) {
               options.modelPath = path;
               options.modelGiven = true;
           },
           "model to draw (default chess.tmd in the working directory); textures are found next to it")
        ->check(NOT_EMPTY)
        ->type_name("FILE");
    addFloatOption(app, "--angle", options.angle, "orbit angle in radians (default 0)");
    addFloatOption(app, "--distance", options.distance, "eye distance (default 60)");
    addSizeOption(app, "--size", options.width, options.height, "frame size (default 320x200)");
    addIntOption(app, "--threads", options.threads, 1, MAX_THREADS, "threads that fill the bands, 1 to 8 (default 4)");
    addIntOption(app, "--scale", options.scale, 1, 4, "pixels per frame pixel in the pictures, 1 to 4 (default 2)");
    const int status = parseCommandLine(app, argc, argv);
    if (status >= 0) {
        return status;
    }
    return run(options);
}
