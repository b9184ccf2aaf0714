#pragma once
// Writes the keyed text model file that Model::load reads. The loader mirrors z, flips v and
// reverses every triangle's corners; the writer takes geometry as the loader gives it back and
// does the inverse, so that loading the text yields the positions, normals and triangles that
// were written.
//
// Numbers are doubles so that a writer that computes its geometry in double precision prints
// every digit it means; the layout decides how they are rounded into text.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace swr {

struct ModelFileMaterial {
    std::string name;
    std::array<double, 3> diffuseColor{1.0, 1.0, 1.0};
    std::array<double, 3> ambientColor{0.0, 0.0, 0.0};
    std::array<double, 3> specularColor{1.0, 1.0, 1.0};
    // The texture file without its ".dib16" suffix, which the loader appends.
    std::string textureName;
};

struct ModelFileVertex {
    // In the renderer's space, relative to the mesh's origin.
    std::array<double, 3> position{};
    std::array<double, 3> normal{};
    // u from the left and v from the bottom of the image, as modelling tools and the file count
    // them; the loader turns v to count from the top. v is not flipped here because 1 - v is
    // not exactly invertible in floating point, and callers that start from such coordinates
    // would otherwise lose bits.
    std::array<double, 2> texCoord{};
};

struct ModelFileMesh {
    std::string name;
    // In the renderer's space; the loader adds it to every position of the mesh.
    std::array<double, 3> origin{};
    int32_t materialIndex = 0;
    // At most 65535 vertices (the loader's indices are 16 bits) and only finite values.
    std::vector<ModelFileVertex> vertices;
    // Three per triangle, at least one triangle, corners in the order the renderer draws them.
    std::vector<uint32_t> indices;
};

struct ModelFileContents {
    std::vector<ModelFileMaterial> materials;
    std::vector<ModelFileMesh> meshes;
};

// How the text looks. Every layout reads back the same; only the bytes differ.
struct ModelTextLayout {
    // Before each key inside a block, and before each vertex and face line of a list.
    const char* entryIndent = "\t";
    const char* listIndent = "\t\t";
    // Must write a decimal point and no exponent, the only number syntax the loader accepts.
    void (*appendNumber)(std::string& out, double value) = appendShortestFloat;

    // The shortest text that reads back as exactly the value rounded to float; -0 as 0.0.
    static void appendShortestFloat(std::string& out, double value);
};

// The model text: each material, then each mesh, in order. Names are quoted with '"' and
// control characters replaced by '_' and cut at 512 characters, the loader's limit.
std::string formatModelText(const ModelFileContents& model, const ModelTextLayout& layout = {});

} // namespace swr
