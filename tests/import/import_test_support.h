#pragma once
// Shared helpers of the importer tests: scratch folders, running the tool, loading and drawing
// converted models.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "math/vec.h"
#include "model/model.h"
#include "surface/pixel.h"

namespace swr::test {

const std::string IMPORT_DATA_DIR = std::string(SWR_TEST_DATA_DIR) + "/import";

// A fresh empty folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Names of the files in the folder (hidden ones included), sorted.
    std::vector<std::string> listing() const;
    void writeText(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

struct ToolRun {
    int exitCode = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs swr-import with the given arguments (each passed as one word).
ToolRun runImport(const std::vector<std::string>& arguments);

std::string readFile(const std::string& path);

// Loads a converted model with its textures next to it; fails the test on error.
void loadModel(const std::string& path, Model& model);

// A frame of the demo scene for the given model and orbit angle, at the demo's size.
class Frame {
public:
    Frame(const std::string& modelPath, float angle, float distance = 60.0f);

    int width() const { return width_; }
    int height() const { return height_; }
    Color at(int x, int y) const { return unpack(pixels_[static_cast<size_t>(y) * width_ + x]); }
    // Covered by the model (anything but the clear colour).
    bool covered(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x] != background_; }
    bool empty() const;
    // Inclusive bounds of the covered pixels; false when there are none.
    bool coveredBounds(int& left, int& top, int& right, int& bottom) const;
    // Saves the frame as PNG under the test's output folder (for a person to look at a failure).
    void save(const std::string& name) const;

private:
    int width_ = 0;
    int height_ = 0;
    Pixel16 background_ = 0;
    std::vector<Pixel16> pixels_;
};

// (b - a) x (c - a) in double precision.
void triangleNormal(const Vec3& a, const Vec3& b, const Vec3& c, double out[3]);

} // namespace swr::test
