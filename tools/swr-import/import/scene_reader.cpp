#include "import/scene_reader.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "import/mesh_repair.h"
#include "import/mesh_split.h"
#include "import/texture_finder.h"
#include "import/three_ds_flags.h"

namespace swr::import {

namespace {

// Hard edges (a cube's) stay hard in generated normals; finer curvature is smoothed.
constexpr float SMOOTHING_ANGLE_DEGREES = 80.0f;

constexpr unsigned int POST_PROCESSING =
    aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices |
    aiProcess_SplitLargeMeshes | aiProcess_SortByPType |
    aiProcess_ValidateDataStructure;

// A node's transform as applied to its meshes: points by the full matrix, normals by the
// cofactor matrix (the inverse transpose up to a positive factor once the sign of the
// determinant is taken out), and a mirroring transform reverses the corner order so that front
// faces still face out.
struct MeshTransform {
    aiMatrix4x4 points;
    aiMatrix3x3 normals;
    bool mirrors = false;

    explicit MeshTransform(const aiMatrix4x4& matrix) : points(matrix)
    {
        const aiMatrix3x3 m(matrix);
        const double determinant = static_cast<double>(m.Determinant());
        mirrors = determinant < 0.0;
        const float sign = mirrors ? -1.0f : 1.0f;
        normals = aiMatrix3x3(sign * (m.b2 * m.c3 - m.b3 * m.c2), sign * (m.b3 * m.c1 - m.b1 * m.c3),
                              sign * (m.b1 * m.c2 - m.b2 * m.c1), sign * (m.a3 * m.c2 - m.a2 * m.c3),
                              sign * (m.a1 * m.c3 - m.a3 * m.c1), sign * (m.a2 * m.c1 - m.a1 * m.c2),
                              sign * (m.a2 * m.b3 - m.a3 * m.b2), sign * (m.a3 * m.b1 - m.a1 * m.b3),
                              sign * (m.a1 * m.b2 - m.a2 * m.b1));
    }
};

Vec3 toVec3(const aiVector3D& v)
{
    return Vec3(v.x, v.y, v.z);
}

Vec3 toUnitVec3(const aiVector3D& v)
{
    const float length = v.Length();
    // Zero or invalid normals are left for the repair to replace.
    return length > 0.0f && std::isfinite(length) ? Vec3(v.x / length, v.y / length, v.z / length) : toVec3(v);
}

// The vertex as a transform places it.
Vertex placeVertex(const aiMesh& mesh, unsigned int i, const MeshTransform& transform, bool identity)
{
    Vertex vertex;
    vertex.position = toVec3(identity ? mesh.mVertices[i] : transform.points * mesh.mVertices[i]);
    // A missing normal is left zero for the repair to fill in.
    vertex.normal = !mesh.HasNormals()
                        ? Vec3(0.0f, 0.0f, 0.0f)
                        : (identity ? toVec3(mesh.mNormals[i]) : toUnitVec3(transform.normals * mesh.mNormals[i]));
    vertex.texCoord = mesh.HasTextureCoords(0) ? Vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y)
                                               : Vec2(0.0f, 0.0f);
    return vertex;
}

// A node's transform in the scene: its own after all of its ancestors'.
aiMatrix4x4 worldTransform(const aiNode& node)
{
    aiMatrix4x4 matrix = node.mTransformation;
    for (const aiNode* parent = node.mParent; parent != nullptr; parent = parent->mParent) {
        matrix = parent->mTransformation * matrix;
    }
    return matrix;
}

void addScaled(aiMatrix4x4& sum, const aiMatrix4x4& matrix, float weight)
{
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            sum[r][c] += weight * matrix[r][c];
        }
    }
}

// The bind pose of a skinned mesh: each vertex goes through its joints' world transforms times
// their inverse bind matrices (a bone's offset matrix), weighted. The mesh node's own transform
// plays no part, except for vertices that no joint found in the scene moves. Empty when no
// joint is found at all.
std::vector<aiMatrix4x4> skinTransforms(const aiScene& scene, const aiMesh& mesh, const aiMatrix4x4& nodeMatrix)
{
    std::vector<aiMatrix4x4> blend(mesh.mNumVertices, aiMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    std::vector<float> total(mesh.mNumVertices, 0.0f);
    bool anyJoint = false;
    for (unsigned int b = 0; b < mesh.mNumBones; ++b) {
        const aiBone* bone = mesh.mBones[b];
        const aiNode* joint = bone == nullptr || scene.mRootNode == nullptr ? nullptr
                                                                            : scene.mRootNode->FindNode(bone->mName);
        if (joint == nullptr) {
            continue;
        }
        anyJoint = true;
        const aiMatrix4x4 skin = worldTransform(*joint) * bone->mOffsetMatrix;
        for (unsigned int w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            if (weight.mVertexId < mesh.mNumVertices && weight.mWeight > 0.0f && std::isfinite(weight.mWeight)) {
                addScaled(blend[weight.mVertexId], skin, weight.mWeight);
                total[weight.mVertexId] += weight.mWeight;
            }
        }
    }
    if (!anyJoint) {
        return {};
    }
    for (size_t i = 0; i < blend.size(); ++i) {
        if (total[i] > 0.0f) {
            aiMatrix4x4 normalised(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            addScaled(normalised, blend[i], 1.0f / total[i]);
            blend[i] = normalised;
        } else {
            blend[i] = nodeMatrix;
        }
    }
    return blend;
}

SourceMesh convertMesh(const aiScene& scene, const aiMesh& mesh, const aiMatrix4x4& matrix)
{
    SourceMesh out;
    out.name = mesh.mName.C_Str();
    const MeshTransform transform(matrix);
    const std::vector<aiMatrix4x4> skin = mesh.HasBones() ? skinTransforms(scene, mesh, matrix) : std::vector<aiMatrix4x4>();
    const bool identity = skin.empty() && transform.points.IsIdentity();
    out.vertices.resize(mesh.mNumVertices);
    for (unsigned int i = 0; i < mesh.mNumVertices; ++i) {
        out.vertices[i] = skin.empty() ? placeVertex(mesh, i, transform, identity)
                                       : placeVertex(mesh, i, MeshTransform(skin[i]), false);
    }
    // A skinned mesh is taken to keep its facing; a mirrored node turns its triangles over.
    const bool mirrors = skin.empty() && transform.mirrors;
    out.indices.reserve(static_cast<size_t>(mesh.mNumFaces) * 3);
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) {
            continue;
        }
        const unsigned int* corner = face.mIndices;
        if (mirrors) {
            out.indices.insert(out.indices.end(), {corner[0], corner[2], corner[1]});
        } else {
            out.indices.insert(out.indices.end(), corner, corner + 3);
        }
    }
    return out;
}

// Runs the caller's hooks around a call into a foreign library.
class ForeignCall {
public:
    explicit ForeignCall(const ReadOptions& options) : options_(options)
    {
        if (options_.enteringLibrary != nullptr) {
            options_.enteringLibrary();
        }
    }
    ~ForeignCall()
    {
        if (options_.leftLibrary != nullptr) {
            options_.leftLibrary();
        }
    }
    ForeignCall(const ForeignCall&) = delete;
    ForeignCall& operator=(const ForeignCall&) = delete;

private:
    const ReadOptions& options_;
};

bool finiteColor(const aiColor4D& color)
{
    return std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b) && std::isfinite(color.a);
}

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

bool decodeEmbedded(const aiTexture& texture, RgbaImage& image, std::string& error)
{
    if (texture.mHeight == 0) {
        // Compressed (PNG, JPEG, ...): mWidth is its size in bytes.
        return decodeImageMemory(reinterpret_cast<const uint8_t*>(texture.pcData), texture.mWidth, image, error);
    }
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
        const std::pair<const aiTexture*, int> embedded = scene_.GetEmbeddedTextureAndIndex(name.c_str());
        if (embedded.first != nullptr) {
            source = "embedded image " + std::to_string(embedded.second);
        } else {
            source = search_.find(name);
            if (source.empty()) {
                source = search_.findAlternative(name, std::string());
            }
            if (source.empty()) {
                if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
                    missing_.push_back(name);
                    model_.warnings.push_back("texture " + name + ": not found (looked in " +
                                              search_.describeFolders() + "); using the material's colour");
                }
                return;
            }
        }
        auto known = decoded_.find(source);
        if (known == decoded_.end()) {
            known = decoded_.emplace(source, decode(name, source, embedded.first)).first;
        }
        material.image = known->second.image;
        material.imageSource = known->second.image.empty() ? std::string() : known->second.source;
    }

private:
    struct Decoded {
        RgbaImage image; // empty when it could not be decoded
        std::string source;
    };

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
    out.doubleSided = material.Get(AI_MATKEY_TWOSIDED, twoSided) == aiReturn_SUCCESS && twoSided != 0;
    std::string texturePath;
    if (options.loadImages && diffuseTexturePath(material, texturePath)) {
        images.load(texturePath, out);
    }
    return out;
}

// The materials that meshes use, in order of first use; each mesh's index is renumbered to match.
void readMaterials(const aiScene& scene, const std::string& path, const ReadOptions& options,
                   const std::vector<unsigned int>& sourceIndices, SourceModel& model)
{
    ImageLoader images(scene, path, options, model);
    const std::vector<std::string> twoSided3ds = twoSidedMaterials3dsFile(path);
    std::map<unsigned int, uint32_t> renumbered;
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const unsigned int index = sourceIndices[m];
        auto known = renumbered.find(index);
        if (known == renumbered.end()) {
            known = renumbered.emplace(index, static_cast<uint32_t>(model.materials.size())).first;
            model.materials.push_back(index < scene.mNumMaterials
                                          ? convertMaterial(*scene.mMaterials[index], options, images)
                                          : SourceMaterial());
            SourceMaterial& added = model.materials.back();
            added.doubleSided = added.doubleSided || std::find(twoSided3ds.begin(), twoSided3ds.end(), added.name) !=
                                                         twoSided3ds.end();
        }
        model.meshes[m].material = known->second;
    }
    const unsigned int first = sourceIndices.empty() ? 0 : sourceIndices.front();
    if (first < scene.mNumMaterials) {
        const aiMaterial& material = *scene.mMaterials[first];
        model.materialName = model.materials.front().name;
        model.diffuseColor = materialColor(material, AI_MATKEY_COLOR_DIFFUSE, model.diffuseColor);
        model.ambientColor = materialColor(material, AI_MATKEY_COLOR_AMBIENT, model.ambientColor);
        model.specularColor = materialColor(material, AI_MATKEY_COLOR_SPECULAR, model.specularColor);
    }
}

void addMesh(SourceMesh mesh, unsigned int materialIndex, SourceModel& model, std::vector<unsigned int>& materials,
             RepairCounts& repairs)
{
    const RepairCounts counts = repairMesh(mesh);
    repairs.droppedTriangles += counts.droppedTriangles;
    repairs.replacedNormals += counts.replacedNormals;
    repairs.clearedTexCoords += counts.clearedTexCoords;
    if (mesh.indices.empty()) {
        return;
    }
    // The importer's own split should already have kept every mesh within the limit; this
    // makes sure of it.
    for (SourceMesh& piece : splitLargeMesh(std::move(mesh), MAX_MESH_VERTICES)) {
        model.meshes.push_back(std::move(piece));
        materials.push_back(materialIndex);
    }
}

void reportRepairs(const RepairCounts& repairs, SourceModel& model)
{
    if (repairs.droppedTriangles > 0) {
        model.warnings.push_back("left out " + std::to_string(repairs.droppedTriangles) +
                                 " triangles with invalid corners");
    }
    if (repairs.replacedNormals > 0) {
        model.warnings.push_back("replaced " + std::to_string(repairs.replacedNormals) + " invalid normals");
    }
    if (repairs.clearedTexCoords > 0) {
        model.warnings.push_back("set " + std::to_string(repairs.clearedTexCoords) +
                                 " invalid texture coordinates to 0");
    }
}

} // namespace

bool readScene(const std::string& path, const ReadOptions& options, SourceModel& model, std::string& error)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        error = "is a folder, not a model file";
        return false;
    }
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, static_cast<int>(MAX_MESH_VERTICES));
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, SMOOTHING_ANGLE_DEGREES);
    const aiScene* scene = nullptr;
    {
        const ForeignCall call(options);
        scene = importer.ReadFile(path, POST_PROCESSING);
    }
    if (scene == nullptr) {
        error = importer.GetErrorString();
        if (error.empty()) {
            error = "cannot read the model";
        }
        return false;
    }

    model = SourceModel();
    RepairCounts repairs;
    std::vector<unsigned int> materials; // the source material of each mesh
    // Every mesh once for each node that places it, in node order; a stack rather than recursion
    // because node trees can be deep.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending;
    if (scene->mRootNode != nullptr) {
        pending.emplace_back(scene->mRootNode, scene->mRootNode->mTransformation);
    }
    while (!pending.empty()) {
        const auto [node, matrix] = pending.back();
        pending.pop_back();
        for (unsigned int k = 0; k < node->mNumMeshes; ++k) {
            const unsigned int index = node->mMeshes[k];
            const aiMesh* mesh = index < scene->mNumMeshes ? scene->mMeshes[index] : nullptr;
            if (mesh != nullptr && (mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) != 0) {
                addMesh(convertMesh(*scene, *mesh, matrix), mesh->mMaterialIndex, model, materials, repairs);
            }
        }
        for (unsigned int c = node->mNumChildren; c-- > 0;) {
            const aiNode* child = node->mChildren[c];
            pending.emplace_back(child, matrix * child->mTransformation);
        }
    }
    if (model.meshes.empty()) {
        error = repairs.droppedTriangles > 0 ? "the model has no usable triangles (" +
                                                   std::to_string(repairs.droppedTriangles) +
                                                   " with invalid corners left out)"
                                             : std::string("the model has no triangles");
        return false;
    }
    reportRepairs(repairs, model);
    readMaterials(*scene, path, options, materials, model);
    return true;
}

} // namespace swr::import
