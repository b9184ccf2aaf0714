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

#include "import/foreign_call.h"
#include "import/material_reader.h"
#include "import/mesh_repair.h"
#include "import/mesh_split.h"
#include "import/skin_pose.h"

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
