#pragma once
// A model as read from a foreign file, before it is placed and written: triangle meshes in the
// source's own coordinates, each with its material (an image, a colour or both).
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
    // Index into SourceModel::materials.
    uint32_t material = 0;
};

// How a material's colour and image combine into what its surface shows.
enum class ColorRule {
    // The image as it is when there is one, the colour otherwise (OBJ/MTL, 3DS and most others).
    ImageOrColor,
    // The image times the colour, in linear light; the colour is linear (glTF's base colour).
    LinearProduct,
};

struct SourceMaterial {
    std::string name;
    // Red, green, blue, alpha in 0..1.
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorRule rule = ColorRule::ImageOrColor;
    // The diffuse image; empty when the material has none or it could not be read.
    RgbaImage image;
    // Where the image came from, for messages and for sharing: a file path or "embedded image N".
    std::string imageSource;
    bool doubleSided = false;

    // Whether the surface shows the image unchanged.
    bool showsImageUnchanged() const;
};

struct SourceModel {
    std::vector<SourceMesh> meshes;
    std::string materialName;
    Vec3 diffuseColor{1.0f, 1.0f, 1.0f};
    Vec3 ambientColor{0.0f, 0.0f, 0.0f};
    Vec3 specularColor{1.0f, 1.0f, 1.0f};
    std::vector<SourceMaterial> materials;
    // Things that were repaired or left out on the way; the conversion still succeeded.
    std::vector<std::string> warnings;

    size_t vertexCount() const;
    size_t triangleCount() const;
};

} // namespace swr::import
