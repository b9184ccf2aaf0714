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
    aiProcess_PreTransformVertices | aiProcess_SplitLargeMeshes | aiProcess_SortByPType |
    aiProcess_ValidateDataStructure;

Vec3 toVec3(const aiVector3D& v)
{
    return Vec3(v.x, v.y, v.z);
}

SourceMesh convertMesh(const aiMesh& mesh)
{
    SourceMesh out;
    out.name = mesh.mName.C_Str();
    const bool hasNormals = mesh.HasNormals();
    const bool hasTexCoords = mesh.HasTextureCoords(0);
    out.vertices.resize(mesh.mNumVertices);
    for (unsigned int i = 0; i < mesh.mNumVertices; ++i) {
        Vertex& vertex = out.vertices[i];
        vertex.position = toVec3(mesh.mVertices[i]);
        // A missing normal is left zero for the repair to fill in.
        vertex.normal = hasNormals ? toVec3(mesh.mNormals[i]) : Vec3(0.0f, 0.0f, 0.0f);
        vertex.texCoord = hasTexCoords ? Vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y)
                                       : Vec2(0.0f, 0.0f);
    }
    out.indices.reserve(static_cast<size_t>(mesh.mNumFaces) * 3);
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) {
            continue;
        }
        out.indices.insert(out.indices.end(), face.mIndices, face.mIndices + 3);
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
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        if (mesh != nullptr && (mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) != 0) {
            addMesh(convertMesh(*mesh), model, repairs);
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
