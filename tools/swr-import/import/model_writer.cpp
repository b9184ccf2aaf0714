#include "import/model_writer.h"

#include <array>
#include <cstdint>

#include "model/model_writer.h"

namespace swr::import {

namespace {

std::array<double, 3> numbers(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

} // namespace

std::string writeModelText(const SourceModel& model, const Placement& placement, const std::string& textureName)
{
    ModelFileContents contents;
    ModelFileMaterial& material = contents.materials.emplace_back();
    material.name = model.materialName;
    material.diffuseColor = numbers(model.diffuseColor);
    material.ambientColor = numbers(model.ambientColor);
    material.specularColor = numbers(model.specularColor);
    material.textureName = textureName;
    // Placement maps the source into the renderer's space; the source's v already counts from
    // the bottom of the image as the file's does.
    const bool mirrors = placement.mirrors();
    for (const SourceMesh& sourceMesh : model.meshes) {
        ModelFileMesh& mesh = contents.meshes.emplace_back();
        mesh.name = sourceMesh.name;
        mesh.vertices.reserve(sourceMesh.vertices.size());
        for (const Vertex& vertex : sourceMesh.vertices) {
            mesh.vertices.push_back({numbers(placement.applyToPoint(vertex.position)),
                                     numbers(placement.applyToNormal(vertex.normal)),
                                     {vertex.texCoord.x, vertex.texCoord.y}});
        }
        // The renderer keeps the source's corner order; a placement that mirrors turns the
        // facing over, so then the corners are reversed.
        mesh.indices.reserve(sourceMesh.indices.size());
        for (size_t t = 0; t + 2 < sourceMesh.indices.size(); t += 3) {
            const uint32_t a = sourceMesh.indices[t];
            const uint32_t b = sourceMesh.indices[t + 1];
            const uint32_t c = sourceMesh.indices[t + 2];
            mesh.indices.insert(mesh.indices.end(), {mirrors ? c : a, b, mirrors ? a : c});
        }
    }
    return formatModelText(contents);
}

} // namespace swr::import
