/*
 * Converts the Assimp materials that the meshes actually use into SourceMaterials, and renumbers
 * each mesh's material to index the new list. readMaterials walks the meshes in order and converts
 * each scene material on its first appearance through convertMaterial. convertMaterial reads the
 * name, colour rule and two-sidedness and, when images are wanted, loads the diffuse image through
 * one shared ImageLoader. ImageLoader caches decoded images by resolved source and remembers
 * missing names, so a repeated name costs one decode or one warning. Decoding runs inside
 * ForeignCall scopes, so the caller's hooks bracket the library code.
 */
#include "import/material_reader.h"

#include <assimp/material.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "import/foreign_call.h"
#include "import/rgba_image.h"
#include "import/texture_finder.h"
#include "import/three_ds_flags.h"

namespace swr::import {

namespace {

bool finiteColor(const aiColor4D& color)
{
    return std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b) && std::isfinite(color.a);
}

// Returns the fallback when the key is absent or any channel is NaN or infinite; accepted values
// are not clamped here.
Vec3 materialColor(const aiMaterial& material, const char* key, unsigned int type, unsigned int index,
                   const Vec3& fallback)
{
    aiColor3D color;
    if (material.Get(key, type, index, color) != aiReturn_SUCCESS || !std::isfinite(color.r) ||
        !std::isfinite(color.g) || !std::isfinite(color.b)) {
        return fallback;
    }
    return Vec3(color.r, color.g, color.b);
}

// Takes the first diffuse texture, otherwise the first base colour texture; an empty name counts
// as none.
bool diffuseTexturePath(const aiMaterial& material, std::string& path)
{
    for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}) {
        aiString name;
        if (material.GetTextureCount(type) > 0 && material.GetTexture(type, 0, &name) == aiReturn_SUCCESS &&
            name.length > 0) {
            path = name.C_Str();
            return true;
        }
    }
    return false;
}

// A zero mHeight marks compressed data. Otherwise pcData holds mWidth by mHeight texels, which are
// copied into RGBA byte order.
bool decodeEmbedded(const aiTexture& texture, RgbaImage& image, std::string& error)
{
    if (texture.mHeight == 0) {
        // Compressed (PNG, JPEG, ...): mWidth is its size in bytes.
        return decodeImageMemory(reinterpret_cast<const uint8_t*>(texture.pcData), texture.mWidth, image, error);
    }
    // Each side of raw data is capped at 16 times MAX_TEXTURE_SIDE before the width times height
    // buffer is allocated.
    if (texture.mWidth > static_cast<unsigned int>(MAX_TEXTURE_SIDE) * 16 ||
        texture.mHeight > static_cast<unsigned int>(MAX_TEXTURE_SIDE) * 16) {
        error = "embedded image too large";
        return false;
    }
    image.width = static_cast<int>(texture.mWidth);
    image.height = static_cast<int>(texture.mHeight);
    const size_t count = static_cast<size_t>(texture.mWidth) * texture.mHeight;
    image.pixels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const aiTexel& texel = texture.pcData[i];
        uint8_t* out = &image.pixels[i * 4];
        out[0] = texel.r;
        out[1] = texel.g;
        out[2] = texel.b;
        out[3] = texel.a;
    }
    return true;
}

// Decodes each image once, however many materials name it, and warns once per missing name.
class ImageLoader {
public:
    ImageLoader(const aiScene& scene, const std::string& modelPath, const ReadOptions& options, SourceModel& model)
        : scene_(scene), search_(modelPath, options.textureFolders), options_(options), model_(model)
    {
    }

    // Fills the material's image and its source; a failure is only a warning.
    void load(const std::string& name, SourceMaterial& material)
    {
        std::string source;
        // The embedded lookup comes first, so an embedded image wins over a file of the same name.
        // Its source text names the texture index, which then keys the cache.
        const std::pair<const aiTexture*, int> embedded = scene_.GetEmbeddedTextureAndIndex(name.c_str());
        if (embedded.first != nullptr) {
            source = "embedded image " + std::to_string(embedded.second);
        } else {
            // Searches for the name itself first, then for an alternative of it.
            source = search_.find(name);
            if (source.empty()) {
                source = search_.findAlternative(name, std::string());
            }
            if (source.empty()) {
                // Warns once per missing name. Returning here leaves the material without an
                // image, so its colour is used.
                if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
                    missing_.push_back(name);
                    model_.warnings.push_back("texture " + name + ": not found (looked in " +
                                              search_.describeFolders() + "); using the material's colour");
                }
                return;
            }
        }
        auto known = decoded_.find(source);
        // Decodes once per source. A failed decode is cached too, so a broken file is reported
        // only once however many materials use it.
        if (known == decoded_.end()) {
            known = decoded_.emplace(source, decode(name, source, embedded.first)).first;
        }
        material.image = known->second.image;
        // imageSource is set only alongside a decoded image.
        material.imageSource = known->second.image.empty() ? std::string() : known->second.source;
    }

private:
    struct Decoded {
        RgbaImage image; // empty when it could not be decoded
        std::string source;
    };

    // Decodes the embedded texture or the file. For a file that fails, it retries an alternative
    // found from the name and, on success, records that path as the source. A warning carrying the
    // first error is added only when no image was obtained.
    Decoded decode(const std::string& name, const std::string& source, const aiTexture* embedded)
    {
        Decoded out{RgbaImage(), source};
        std::string error;
        bool ok = false;
        {
            const ForeignCall call(options_);
            ok = embedded != nullptr ? decodeEmbedded(*embedded, out.image, error)
                                     : decodeImageFile(source, out.image, error);
        }
        if (!ok && embedded == nullptr) {
            // A format the decoder does not read (.dds) may have a converted copy beside it.
            const std::string alternative = search_.findAlternative(name, source);
            std::string ignored;
            const ForeignCall call(options_);
            if (!alternative.empty() && decodeImageFile(alternative, out.image, ignored)) {
                out.source = alternative;
                return out;
            }
        }
        if (!ok) {
            model_.warnings.push_back("texture " + source + ": " + error + "; using the material's colour");
            // Whatever the failed call left in the image is discarded.
            out.image = RgbaImage();
        }
        return out;
    }

    const aiScene& scene_;
    TextureSearch search_;
    const ReadOptions& options_;
    SourceModel& model_;
    std::map<std::string, Decoded> decoded_;
    std::vector<std::string> missing_;
};

// glTF's base colour is a linear factor on the image; other formats give a diffuse colour that
// stands in for a missing image.
void readMaterialColor(const aiMaterial& material, SourceMaterial& out)
{
    aiColor4D base;
    // A finite base colour selects the linear product rule, with all four channels clamped to [0,
    // 1]. Otherwise the diffuse colour, white by default, fills RGB and alpha keeps its default.
    if (material.Get(AI_MATKEY_BASE_COLOR, base) == aiReturn_SUCCESS && finiteColor(base)) {
        out.rule = ColorRule::LinearProduct;
        const float values[4] = {base.r, base.g, base.b, base.a};
        for (int c = 0; c < 4; ++c) {
            out.color[c] = std::clamp(values[c], 0.0f, 1.0f);
        }
        return;
    }
    const Vec3 diffuse = materialColor(material, AI_MATKEY_COLOR_DIFFUSE, Vec3(1.0f, 1.0f, 1.0f));
    out.color[0] = std::clamp(diffuse.x, 0.0f, 1.0f);
    out.color[1] = std::clamp(diffuse.y, 0.0f, 1.0f);
    out.color[2] = std::clamp(diffuse.z, 0.0f, 1.0f);
}

SourceMaterial convertMaterial(const aiMaterial& material, const ReadOptions& options, ImageLoader& images)
{
    SourceMaterial out;
    aiString name;
    if (material.Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS) {
        out.name = name.C_Str();
    }
    readMaterialColor(material, out);
    int twoSided = 0;
    // Counts as double-sided only when the key is present and non-zero.
    out.doubleSided = material.Get(AI_MATKEY_TWOSIDED, twoSided) == aiReturn_SUCCESS && twoSided != 0;
    std::string texturePath;
    // Images are looked up only when options.loadImages is set.
    if (options.loadImages && diffuseTexturePath(material, texturePath)) {
        images.load(texturePath, out);
    }
    return out;
}

} // namespace

void readMaterials(const aiScene& scene, const std::string& path, const ReadOptions& options,
                   const std::vector<unsigned int>& sourceIndices, SourceModel& model)
{
    ImageLoader images(scene, path, options, model);
    // Names of materials the 3DS file marks as two-sided; they are combined with whatever Assimp
    // reported.
    const std::vector<std::string> twoSided3ds = twoSidedMaterials3dsFile(path);
    // Maps each scene material index to its position in model.materials.
    std::map<unsigned int, uint32_t> renumbered;
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const unsigned int index = sourceIndices[m];
        auto known = renumbered.find(index);
        if (known == renumbered.end()) {
            known = renumbered.emplace(index, static_cast<uint32_t>(model.materials.size())).first;
            // An out-of-range scene index becomes a default SourceMaterial but is still renumbered
            // like any other.
            model.materials.push_back(index < scene.mNumMaterials
                                          ? convertMaterial(*scene.mMaterials[index], options, images)
                                          : SourceMaterial());
            SourceMaterial& added = model.materials.back();
            added.doubleSided = added.doubleSided || std::find(twoSided3ds.begin(), twoSided3ds.end(), added.name) !=
                                                         twoSided3ds.end();
        }
        model.meshes[m].material = known->second;
    }
    // The model-wide name and colours come from the first mesh's scene material, which was
    // converted first and so sits at the front. Colours keep the model's existing values where a
    // key is absent.
    const unsigned int first = sourceIndices.empty() ? 0 : sourceIndices.front();
    if (first < scene.mNumMaterials) {
        const aiMaterial& material = *scene.mMaterials[first];
        model.materialName = model.materials.front().name;
        model.diffuseColor = materialColor(material, AI_MATKEY_COLOR_DIFFUSE, model.diffuseColor);
        model.ambientColor = materialColor(material, AI_MATKEY_COLOR_AMBIENT, model.ambientColor);
        model.specularColor = materialColor(material, AI_MATKEY_COLOR_SPECULAR, model.specularColor);
    }
}

} // namespace swr::import
