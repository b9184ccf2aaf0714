#pragma once
// The two conversions of swr-import: a model with its texture into a folder, and a single image
// between a common format and the 16-bit texture file.
#include <string>
#include <vector>

#include "import/placement.h"
#include "import/reader_wall.h"

namespace swr::import {

struct ModelOptions {
    std::string inputPath;
    std::string outputDirectory;
    // An image to use in place of the model's own; empty to use the model's.
    std::string texturePath;
    // The base name of both output files; empty to derive it from the input file's name.
    std::string name;
    bool fit = true;
    Orientation orientation;
    // Show every triangle from both sides, whatever its material says.
    bool doubleSided = false;
    // Further folders to look for the model's images in.
    std::vector<std::string> textureFolders;
    // The model file is parsed in a child process that is stopped when it exceeds these.
    ReaderLimits limits;
};

struct ModelResult {
    std::string modelPath;   // OUT/NAME.tmd
    std::string texturePath; // OUT/NAME.dib16
    size_t meshes = 0;
    size_t vertices = 0;
    size_t triangles = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    size_t materialsBaked = 0; // materials whose looks the texture holds; 0 with --texture
    std::string textureSource; // the image given with --texture; empty otherwise
    std::vector<std::string> warnings;

    // "OUT/NAME.dib16: WxH, N materials baked" (or "..., from IMAGE").
    std::string textureSummary() const;
};

// Writes OUT/NAME.tmd and OUT/NAME.dib16, creating the folder if needed. Both files appear
// complete or not at all. On failure error reads "PATH: reason", naming the file at fault.
bool convertModel(const ModelOptions& options, ModelResult& result, std::string& error);

// Converts one image. A source ending in .dib16 is read as a texture file, anything else is
// decoded as PNG, JPEG, TGA or BMP; the target's extension chooses its format (see
// image/image_file.h), with an alpha channel only when some pixel lacks the alpha flag.
bool convertImage(const std::string& inputPath, const std::string& outputPath, std::string& error);

// The name derived from a file name: its stem with every character outside letters, digits,
// '_', '-' and '.' replaced by '_'.
std::string defaultName(const std::string& inputPath);
// Whether a name given by the user can be used as it is.
bool isValidName(const std::string& name);

} // namespace swr::import
