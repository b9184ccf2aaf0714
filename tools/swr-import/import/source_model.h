#pragma once
// A model as read from a foreign file, before it is placed and written: triangle meshes in the
// source's own coordinates and one texture for the whole model.
#include <cstdint>
#include <string>
#include <vector>

#include "import/rgba_image.h"
#include "math/vec.h"
#include "model/model.h"

namespace swr::import {

// The most vertices a mesh may have: the model file addresses them with 16-bit indices.
constexpr size_t MAX_MESH_VERTICES = 65535;

struct SourceMesh {
    std::string name;
    // Right-handed coordinates; texture v counts from the bottom of the image.
    std::vector<Vertex> vertices;
    // Three per triangle, front faces counter-clockwise (their normal (b - a) x (c - a) points
    // out of the surface).
    std::vector<uint32_t> indices;
};

struct SourceModel {
    std::vector<SourceMesh> meshes;
    std::string materialName;
    Vec3 diffuseColor{1.0f, 1.0f, 1.0f};
    Vec3 ambientColor{0.0f, 0.0f, 0.0f};
    Vec3 specularColor{1.0f, 1.0f, 1.0f};
    // The diffuse image every mesh is drawn with; empty when the model names none that could be
    // read.
    RgbaImage texture;
    // Where the texture came from, for messages: a file path or "embedded image N".
    std::string textureSource;
    // Things that were repaired or left out on the way; the conversion still succeeded.
    std::vector<std::string> warnings;

    size_t vertexCount() const;
    size_t triangleCount() const;
};

} // namespace swr::import
