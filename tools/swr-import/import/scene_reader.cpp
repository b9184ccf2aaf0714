#include "import/scene_reader.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "import/mesh_repair.h"
#include "import/mesh_split.h"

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

SourceMesh convertMesh(const aiMesh& mesh, const MeshTransform& transform)
{
    SourceMesh out;
    out.name = mesh.mName.C_Str();
    const bool hasNormals = mesh.HasNormals();
    const bool hasTexCoords = mesh.HasTextureCoords(0);
    const bool identity = transform.points.IsIdentity();
    out.vertices.resize(mesh.mNumVertices);
    for (unsigned int i = 0; i < mesh.mNumVertices; ++i) {
        Vertex& vertex = out.vertices[i];
        vertex.position = toVec3(identity ? mesh.mVertices[i] : transform.points * mesh.mVertices[i]);
        // A missing normal is left zero for the repair to fill in.
        vertex.normal = !hasNormals ? Vec3(0.0f, 0.0f, 0.0f)
                                    : (identity ? toVec3(mesh.mNormals[i]) : toUnitVec3(transform.normals * mesh.mNormals[i]));
        vertex.texCoord = hasTexCoords ? Vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y)
                                       : Vec2(0.0f, 0.0f);
    }
    out.indices.reserve(static_cast<size_t>(mesh.mNumFaces) * 3);
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) {
            continue;
        }
        const unsigned int* corner = face.mIndices;
        if (transform.mirrors) {
            out.indices.insert(out.indices.end(), {corner[0], corner[2], corner[1]});
        } else {
            out.indices.insert(out.indices.end(), corner, corner + 3);
        }
    }
    return out;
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

// The material of the first mesh that has a diffuse image, else the first mesh's material.
unsigned int chooseMaterial(const aiScene& scene, std::string& texturePath)
{
    for (unsigned int m = 0; m < scene.mNumMeshes; ++m) {
        const unsigned int index = scene.mMeshes[m]->mMaterialIndex;
        if (index < scene.mNumMaterials && diffuseTexturePath(*scene.mMaterials[index], texturePath)) {
            return index;
        }
    }
    texturePath.clear();
    return scene.mNumMeshes > 0 ? scene.mMeshes[0]->mMaterialIndex : 0;
}

size_t countDistinctTextures(const aiScene& scene)
{
    std::vector<std::string> seen;
    for (unsigned int m = 0; m < scene.mNumMeshes; ++m) {
        const unsigned int index = scene.mMeshes[m]->mMaterialIndex;
        std::string path;
        if (index < scene.mNumMaterials && diffuseTexturePath(*scene.mMaterials[index], path) &&
            std::find(seen.begin(), seen.end(), path) == seen.end()) {
            seen.push_back(path);
        }
    }
    return seen.size();
}

// Texture names are written by many tools: relative to the model, absolute, with Windows
// separators, or with a folder that was not shipped along. The first candidate that exists wins.
std::string findTextureFile(const std::filesystem::path& modelFolder, std::string name)
{
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    const std::filesystem::path written(name);
    const std::filesystem::path candidates[] = {written.is_absolute() ? written : modelFolder / written,
                                                modelFolder / written.filename()};
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(candidate, ignored)) {
            return candidate.string();
        }
    }
    return std::string();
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

void loadTexture(const aiScene& scene, const std::string& modelPath, const std::string& name, SourceModel& model)
{
    std::string error;
    const std::pair<const aiTexture*, int> embedded = scene.GetEmbeddedTextureAndIndex(name.c_str());
    if (embedded.first != nullptr) {
        model.textureSource = "embedded image " + std::to_string(embedded.second);
        if (!decodeEmbedded(*embedded.first, model.texture, error)) {
            model.warnings.push_back(model.textureSource + ": " + error + "; using white");
            model.texture = RgbaImage();
        }
        return;
    }
    const std::string file = findTextureFile(std::filesystem::path(modelPath).parent_path(), name);
    if (file.empty()) {
        model.warnings.push_back("texture " + name + ": not found; using white");
        return;
    }
    model.textureSource = file;
    if (!decodeImageFile(file, model.texture, error)) {
        model.warnings.push_back("texture " + file + ": " + error + "; using white");
        model.texture = RgbaImage();
    }
}

void readMaterial(const aiScene& scene, const std::string& path, const ReadOptions& options, SourceModel& model)
{
    std::string texturePath;
    const unsigned int index = chooseMaterial(scene, texturePath);
    if (index < scene.mNumMaterials) {
        const aiMaterial& material = *scene.mMaterials[index];
        aiString name;
        if (material.Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS) {
            model.materialName = name.C_Str();
        }
        model.diffuseColor = materialColor(material, AI_MATKEY_COLOR_DIFFUSE, model.diffuseColor);
        model.ambientColor = materialColor(material, AI_MATKEY_COLOR_AMBIENT, model.ambientColor);
        model.specularColor = materialColor(material, AI_MATKEY_COLOR_SPECULAR, model.specularColor);
    }
    if (!options.loadTexture || texturePath.empty()) {
        return;
    }
    const size_t textures = countDistinctTextures(scene);
    if (textures > 1) {
        model.warnings.push_back("the model uses " + std::to_string(textures) + " textures; every mesh is drawn with " +
                                 texturePath);
    }
    loadTexture(scene, path, texturePath, model);
}

void addMesh(SourceMesh mesh, SourceModel& model, RepairCounts& repairs)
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
    const aiScene* scene = importer.ReadFile(path, POST_PROCESSING);
    if (scene == nullptr) {
        error = importer.GetErrorString();
        if (error.empty()) {
            error = "cannot read the model";
        }
        return false;
    }

    model = SourceModel();
    RepairCounts repairs;
    // Every mesh once for each node that places it, in node order; a stack rather than recursion
    // because node trees can be deep.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending;
    if (scene->mRootNode != nullptr) {
        pending.emplace_back(scene->mRootNode, scene->mRootNode->mTransformation);
    }
    while (!pending.empty()) {
        const auto [node, matrix] = pending.back();
        pending.pop_back();
        const MeshTransform transform(matrix);
        for (unsigned int k = 0; k < node->mNumMeshes; ++k) {
            const unsigned int index = node->mMeshes[k];
            const aiMesh* mesh = index < scene->mNumMeshes ? scene->mMeshes[index] : nullptr;
            if (mesh != nullptr && (mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) != 0) {
                addMesh(convertMesh(*mesh, transform), model, repairs);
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
    readMaterial(*scene, path, options, model);
    return true;
}

} // namespace swr::import
