/*
 * Gives the importer tests throwaway folders, a way to run the swr-import binary and capture what
 * it prints, and a way to render a converted model through the demo scene and inspect the pixels.
 * ScratchFolder supplies uniquely named temporary folders to the tests and to runImport, which
 * redirects the tool's standard output and error into files in a folder of its own and reads them
 * back before that folder is removed. Frame builds a Program, sets up the scene, renders once and
 * keeps a copy of the colour pixels, so at, covered, coveredBounds, empty and save all work on
 * that copy after the Program is gone.
 */
#include "import_test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/scene.h"
#include "image/image_file.h"
#include "surface/painter.h"

namespace swr::test {

namespace {

// Wraps a word in single quotes so the shell passes it as one argument with no expansion; an inner
// quote becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'.
std::string shellQuoted(const std::string& word)
{
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

} // namespace

ScratchFolder::ScratchFolder()
{
    // The process id keeps concurrent test processes apart, and the shared counter keeps several
    // folders in one test apart, such as a test's own folder and the capture folder runImport
    // makes.
    static std::atomic<int> counter{0};
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "swr-import-test-";
    name += std::to_string(getpid());
    name += '-';
    name += std::to_string(counter++);
    // Outside a running test there is no test info, so the name ends at the counter.
    if (test != nullptr) {
        name += '-';
        name += test->name();
    }
    path_ = std::filesystem::temp_directory_path() / name;
    // Removes any leftover folder of the same name first, so each instance starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload keeps remove_all from throwing out of a destructor; a folder that
    // cannot be removed is left behind without a report.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::listing() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration order is unspecified, so sorting lets tests compare a listing with a
    // fixed vector.
    std::sort(names.begin(), names.end());
    return names;
}

void ScratchFolder::writeText(const std::string& name, const std::string& text) const
{
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when writeText returns; binary mode keeps the bytes unchanged.
    std::ofstream(path_ / name, std::ios::binary) << text;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened yields an empty string rather than an error, which the tests
    // rely on when a stream was left empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ToolRun runImport(const std::vector<std::string>& arguments)
{
    // The capture folder lives until runImport returns, after both output files have been read
    // back.
    ScratchFolder capture;
    std::string command = shellQuoted(std::string(SWR_BIN_DIR) + "/swr-import");
    for (const std::string& argument : arguments) {
        command += ' ';
        command += shellQuoted(argument);
    }
    command += " >";
    command += shellQuoted(capture.file("out"));
    command += " 2>";
    command += shellQuoted(capture.file("err"));
    const int status = std::system(command.c_str());
    ToolRun run;
    // A tool that did not exit normally, for example one killed by a signal, reports -1 instead of
    // an exit code.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = readFile(capture.file("out"));
    run.errors = readFile(capture.file("err"));
    return run;
}

void loadModel(const std::string& path, Model& model)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // ASSERT_TRUE in a void helper returns only from loadModel; the calling test carries on after
    // the failure is recorded. Textures are looked for in the model's own folder.
    ASSERT_TRUE(model.load(path.c_str(), folder)) << model.errorMessage();
}

Frame::Frame(const std::string& modelPath, float angle, float distance)
{
    // Only the copied pixels outlive the constructor; the Program is released when it returns.
    auto program = std::make_unique<Program>();
    program->settings.modelPath = modelPath;
    program->settings.textureDirectory = std::filesystem::path(modelPath).parent_path().string();
    program->framebuffer.create(program->settings.width, program->settings.height);
    std::string error;
    // On a failed scene setup the frame stays 0 by 0 with no pixels, so coveredBounds finds
    // nothing and empty() is true.
    if (!initScene(*program, error)) {
        ADD_FAILURE() << error;
        return;
    }
    program->orbitAngle = angle;
    program->orbitDistance = distance;
    Painter painter = program->framebuffer.makePainter();
    renderFrame(*program, painter);

    // The copy is packed width_ pixels per row, indexed y * width_ + x, as at() and covered()
    // expect.
    const Surface& color = program->rasterizer.colorSurface();
    width_ = color.width();
    height_ = color.height();
    // Held packed, so covered() compares raw Pixel16 values and no unpacking is needed per pixel.
    background_ = Color(155, 155, 155, 255).pack();
    pixels_.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        std::copy(color.rowAddress(y), color.rowAddress(y) + width_, pixels_.begin() + static_cast<ptrdiff_t>(y) * width_);
    }
}

bool Frame::empty() const
{
    int left, top, right, bottom;
    return !coveredBounds(left, top, right, bottom);
}

bool Frame::coveredBounds(int& left, int& top, int& right, int& bottom) const
{
    // Bounds start inverted so the first covered pixel sets all four; a single covered pixel at
    // (5, 3) gives left = right = 5 and top = bottom = 3, and right still at -1 means none was
    // covered.
    left = width_;
    top = height_;
    right = -1;
    bottom = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (covered(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right >= 0;
}

void Frame::save(const std::string& name) const
{
    Surface surface;
    surface.create(width_, height_);
    for (int y = 0; y < height_; ++y) {
        std::copy(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_,
                  pixels_.begin() + static_cast<ptrdiff_t>(y + 1) * width_, surface.rowAddress(y));
    }
    std::string error;
    // Written to the current working directory; a failed write is ignored, so saving never fails a
    // test.
    const std::string path = (std::filesystem::current_path() / (name + ".png")).string();
    if (writeImage(surface, path, error)) {
        std::printf("frame saved to %s\n", path.c_str());
    }
}

void triangleNormal(const Vec3& a, const Vec3& b, const Vec3& c, double out[3])
{
    // Coordinates are widened to double before subtracting; the cross product is not normalised,
    // its length being twice the triangle's area.
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    out[0] = e1[1] * e2[2] - e1[2] * e2[1];
    out[1] = e1[2] * e2[0] - e1[0] * e2[2];
    out[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

} // namespace swr::test
