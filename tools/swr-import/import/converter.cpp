/*
 * Carries out swr-import's two conversions. For a model, it checks the name, decodes any
 * replacement texture first, and reads the scene within the given limits. It then adds back faces
 * where asked, bakes the materials into one texture unless one was given, and re-splits the meshes
 * under MAX_MESH_VERTICES. It writes the text and the texture through PendingFiles that are
 * committed only after both have been written. For an image, it either reads a .dib16 file checked
 * against its size header or decodes and shrinks another format, then writes it in the format the
 * target's extension selects.
 */
#include "import/converter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "import/back_faces.h"
#include "import/material_atlas.h"
#include "import/mesh_split.h"
#include "import/model_writer.h"
#include "import/pending_file.h"
#include "import/rgba_image.h"
#include "image/image_file.h"
#include "surface/surface.h"

namespace swr::import {

namespace {

constexpr size_t NAME_LIMIT = 200;
constexpr const char* TEXTURE_EXTENSION = ".dib16";

bool endsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size()) {
        return false;
    }
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char a = text[text.size() - suffix.size() + i];
        const char b = suffix[i];
        // Only text is lowered, and only ASCII A to Z, so the suffix must already be lower case.
        if ((a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) != b) {
            return false;
        }
    }
    return true;
}

bool isNameCharacter(char c)
{
    // ASCII letters and digits plus '_', '-' and '.', so a name can hold no path separator.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// Converts an image into a texture surface, shrinking it first if a side is too long.
bool imageToTexture(const RgbaImage& image, Surface& surface, std::vector<std::string>* warnings, std::string& error)
{
    const RgbaImage fitted = shrinkToFit(image, MAX_TEXTURE_SIDE);
    // A shrink is detected by a changed width alone. convertImage passes null, so it gets no
    // warning.
    if (warnings != nullptr && fitted.width != image.width) {
        warnings->push_back("the texture was shrunk from " + std::to_string(image.width) + "x" +
                            std::to_string(image.height) + " to " + std::to_string(fitted.width) + "x" +
                            std::to_string(fitted.height));
    }
    return toSurface(fitted, surface, error);
}

// The surface's writers report the path they were given, which here is the temporary one.
bool writeTexture(const Surface& surface, PendingFile& file, ImageFormat format, std::string& error)
{
    const bool asPng = format != ImageFormat::Dib16;
    std::string reason;
    if (!file.create(error)) {
        return false;
    }
    bool withAlpha = false;
    // The pixels are scanned only for formats other than Dib16. The scan stops after the first row
    // holding a pixel with bit 0x8000 clear, and one such pixel makes the whole file carry alpha.
    for (int y = 0; asPng && !withAlpha && y < surface.height(); ++y) {
        const Pixel16* row = surface.rowAddress(y);
        for (int x = 0; x < surface.width(); ++x) {
            withAlpha = withAlpha || (row[x] & 0x8000) == 0;
        }
    }
    if (!writeImageAs(surface, format, file.temporaryPath(), reason, withAlpha)) {
        const std::string prefix = file.temporaryPath() + ": ";
        // A reason that starts with the temporary path gets that prefix swapped for the target
        // path, so the message names the file that was asked for.
        error = file.targetPath() + ": " + (reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason);
        return false;
    }
    return true;
}

// A texture file whose pixels run short would load with black filling the rest; here that is
// an error rather than a silent change of the picture. The size is checked before any pixel
// memory is taken, so a huge header on a tiny file costs nothing.
bool readTextureFile(const std::string& path, Surface& surface, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    uint8_t header[4] = {0, 0, 0, 0};
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    file.read(reinterpret_cast<char*>(header), sizeof(header));
    // Width and height are little-endian 16-bit values, so each is at most 65535 and 2 * width *
    // height fits in uintmax_t.
    const uintmax_t width = header[0] | static_cast<uintmax_t>(header[1]) << 8;
    const uintmax_t height = header[2] | static_cast<uintmax_t>(header[3]) << 8;
    std::error_code code;
    const uintmax_t size = std::filesystem::file_size(path, code);
    // Two bytes per pixel follow the 4-byte header: a 256x128 texture needs 4 + 65536 = 65540
    // bytes.
    const uintmax_t needed = 4 + 2 * width * height;
    // A file shorter than 4 bytes fails the read and is reported here, as is a file_size error.
    if (code || !file || width == 0 || height == 0) {
        error = path + ": not a texture file (no size header, or a size of 0)";
        return false;
    }
    if (size < needed) {
        error = path + ": truncated: a " + std::to_string(width) + "x" + std::to_string(height) +
                " texture needs " + std::to_string(needed) + " bytes, the file has " + std::to_string(size);
        return false;
    }
    std::string reason;
    if (!surface.loadDib16(path.c_str(), &reason)) {
        error = reason;
        return false;
    }
    return true;
}

bool prepareFolder(const std::string& folder, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    // is_directory also rejects a path that exists but is not a folder.
    if (code || !std::filesystem::is_directory(folder, code)) {
        error = folder + ": cannot create the folder" + (code ? " (" + code.message() + ")" : std::string());
        return false;
    }
    return true;
}

void addDoubleSidedFaces(SourceModel& model, bool everyMesh)
{
    for (SourceMesh& mesh : model.meshes) {
        // A mesh whose material index is out of range stays one-sided unless everyMesh is set.
        if (everyMesh || (mesh.material < model.materials.size() && model.materials[mesh.material].doubleSided)) {
            addBackFaces(mesh);
        }
    }
}

void splitLargeMeshes(SourceModel& model)
{
    std::vector<SourceMesh> pieces;
    for (SourceMesh& mesh : model.meshes) {
        // Each mesh is moved out and replaced by its pieces in the same order. The originals stay
        // moved-from until the final assignment.
        for (SourceMesh& piece : splitLargeMesh(std::move(mesh), MAX_MESH_VERTICES)) {
            pieces.push_back(std::move(piece));
        }
    }
    model.meshes = std::move(pieces);
}

} // namespace

std::string defaultName(const std::string& inputPath)
{
    // For example, "my model.v2.obj" has the stem "my model.v2", which becomes "my_model.v2".
    std::string name = std::filesystem::path(inputPath).stem().string();
    for (char& c : name) {
        if (!isNameCharacter(c)) {
            c = '_';
        }
    }
    if (name.size() > NAME_LIMIT) {
        name.resize(NAME_LIMIT);
    }
    if (name.empty() || name[0] == '.') {
        // An empty name, or one that starts with '.', gets "model" in front: ".hidden" becomes
        // "model.hidden".
        name = "model" + name;
    }
    return name;
}

bool isValidName(const std::string& name)
{
    if (name.empty() || name.size() > NAME_LIMIT || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        if (!isNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

std::string ModelResult::textureSummary() const
{
    std::string text = texturePath + ": " + std::to_string(textureWidth) + "x" + std::to_string(textureHeight);
    if (!textureSource.empty()) {
        return text + ", from " + textureSource;
    }
    return text + ", " + std::to_string(materialsBaked) + (materialsBaked == 1 ? " material" : " materials") +
           " baked";
}

bool convertModel(const ModelOptions& options, ModelResult& result, std::string& error)
{
    // A name the user gave is checked as it stands; no characters are replaced.
    const std::string name = options.name.empty() ? defaultName(options.inputPath) : options.name;
    if (!isValidName(name)) {
        error = name + ": not a usable file name (letters, digits, '_', '-' and '.' only)";
        return false;
    }
    result = ModelResult();

    SourceModel model;
    std::string reason;
    RgbaImage givenTexture;
    // The replacement texture is decoded before the model is read, so a bad image fails without
    // the model being parsed.
    if (!options.texturePath.empty() && !decodeImageFile(options.texturePath, givenTexture, reason)) {
        error = options.texturePath + ": " + reason;
        return false;
    }
    ReadOptions readOptions;
    // The model's own images are loaded only when no replacement texture was given.
    readOptions.loadImages = options.texturePath.empty();
    readOptions.textureFolders = options.textureFolders;
    if (!readSceneBehindWall(options.inputPath, readOptions, options.limits, model, reason)) {
        error = options.inputPath + ": " + reason;
        return false;
    }
    addDoubleSidedFaces(model, options.doubleSided);

    RgbaImage image;
    if (!options.texturePath.empty()) {
        image = std::move(givenTexture);
        result.textureSource = options.texturePath;
    } else {
        BakedTexture baked = bakeMaterials(model);
        image = std::move(baked.image);
        result.materialsBaked = baked.materials;
        model.warnings.insert(model.warnings.end(), baked.warnings.begin(), baked.warnings.end());
    }
    // Back faces and the atlas's split corners may have taken a mesh past the limit.
    splitLargeMeshes(model);
    // Copied after the baking warnings are merged; imageToTexture may then append a shrink
    // warning.
    result.warnings = model.warnings;

    Surface texture;
    if (!imageToTexture(image, texture, &result.warnings, reason)) {
        error = (result.textureSource.empty() ? options.inputPath : result.textureSource) + ": " + reason;
        return false;
    }

    const Placement placement =
        options.fit ? fitToScene(model.meshes, options.orientation) : keepCoordinates(options.orientation);
    const std::string text = writeModelText(model, placement, name);
    // Text larger than INT32_MAX bytes is refused before any folder or file is created.
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        error = options.inputPath + ": too large for a model file (" + std::to_string(text.size()) + " bytes of text)";
        return false;
    }

    if (!prepareFolder(options.outputDirectory, error)) {
        return false;
    }
    const std::filesystem::path folder(options.outputDirectory);
    PendingFile textureFile((folder / (name + TEXTURE_EXTENSION)).string());
    PendingFile modelFile((folder / (name + ".tmd")).string());
    // Both files are fully written before either is committed, and any failed write returns before
    // the commits.
    if (!writeTexture(texture, textureFile, ImageFormat::Dib16, error) || !modelFile.create(error) || !modelFile.write(text, error) ||
        !textureFile.commit(error) || !modelFile.commit(error)) {
        return false;
    }

    result.modelPath = modelFile.targetPath();
    result.texturePath = textureFile.targetPath();
    result.meshes = model.meshes.size();
    result.vertices = model.vertexCount();
    result.triangles = model.triangleCount();
    result.textureWidth = texture.width();
    result.textureHeight = texture.height();
    return true;
}

bool convertImage(const std::string& inputPath, const std::string& outputPath, std::string& error)
{
    Surface surface;
    std::string reason;
    if (endsWithIgnoringCase(inputPath, TEXTURE_EXTENSION)) {
        if (!readTextureFile(inputPath, surface, error)) {
            return false;
        }
    } else {
        RgbaImage image;
        // Decoded images go through imageToTexture, so an oversized image is shrunk just like a
        // model's texture.
        if (!decodeImageFile(inputPath, image, reason) || !imageToTexture(image, surface, nullptr, reason)) {
            error = inputPath + ": " + reason;
            return false;
        }
    }
    const std::filesystem::path folder = std::filesystem::path(outputPath).parent_path();
    std::error_code code;
    // Unlike convertModel, this does not create the target folder; it must already exist. A bare
    // file name has an empty parent and is written to the working directory.
    if (!folder.empty() && !std::filesystem::is_directory(folder, code)) {
        error = outputPath + ": the folder does not exist";
        return false;
    }
    // The extension alone chooses the format, and the error message lists IMAGE_EXTENSIONS.
    const std::optional<ImageFormat> format = imageFormatFor(outputPath);
    if (!format) {
        error = outputPath + ": unknown image format (use " + IMAGE_EXTENSIONS + ")";
        return false;
    }
    PendingFile file(outputPath);
    return writeTexture(surface, file, *format, error) && file.commit(error);
}

} // namespace swr::import
