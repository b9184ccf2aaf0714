#include "import/model_writer.h"

#include <cmath>

#include "import/float_text.h"

namespace swr::import {

namespace {

// Strings in the model file end at the next '"' and have no escapes; control characters are
// kept out as well so the file stays readable.
std::string quoted(const std::string& text)
{
    constexpr size_t NAME_LIMIT = 512;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < NAME_LIMIT; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c == '"' || c < 0x20 || c == 0x7F) ? '_' : static_cast<char>(c);
    }
    out += '"';
    return out;
}

void appendFloats(std::string& out, std::initializer_list<float> values)
{
    for (float value : values) {
        out += ' ';
        appendFloat(out, value);
    }
}

void appendColor(std::string& out, const char* key, const Vec3& color)
{
    out += '\t';
    out += key;
    appendFloats(out, {color.x, color.y, color.z});
    out += '\n';
}

void appendMesh(std::string& out, const SourceMesh& mesh, const Placement& placement)
{
    out += "mesh {\n\tname " + quoted(mesh.name) + "\n";
    out += "\tbone_idx 0\n\tframe 0.0 0.0 0.0 0.0 0.0 0.0\n\tmaterial_idx 0\n";
    out += "\tnumVerts " + std::to_string(mesh.vertices.size()) + "\n\tvertices {\n";
    for (const Vertex& vertex : mesh.vertices) {
        const Vec3 p = placement.applyToPoint(vertex.position);
        const Vec3 n = placement.applyToNormal(vertex.normal);
        // z is written mirrored for the loader to mirror back. The file's v counts from the
        // bottom of the image like the source's; the loader turns it to count from the top.
        out += "\t\tvertex";
        appendFloats(out, {p.x, p.y, -p.z, n.x, n.y, -n.z, vertex.texCoord.x, vertex.texCoord.y});
        out += '\n';
    }
    out += "\t}\n\tnumFaces " + std::to_string(mesh.indices.size() / 3) + "\n\tfaces {\n";
    // The loader stores c b a for a face a b c, and its z mirror turns the facing over again.
    // A placement that mirrors by itself needs the faces in source order; otherwise they are
    // written reversed so that the loader's reversal restores the source order.
    const bool keepOrder = placement.mirrors();
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t];
        const uint32_t b = mesh.indices[t + 1];
        const uint32_t c = mesh.indices[t + 2];
        out += "\t\tface ";
        out += std::to_string(keepOrder ? a : c) + ' ' + std::to_string(b) + ' ' + std::to_string(keepOrder ? c : a);
        out += '\n';
    }
    out += "\t}\n}\n";
}

} // namespace

std::string writeModelText(const SourceModel& model, const Placement& placement, const std::string& textureName)
{
    std::string out;
    out.reserve(model.vertexCount() * 96 + model.triangleCount() * 24 + 1024);
    out += "numMaterials 1\nmaterial {\n\tname " + quoted(model.materialName) + "\n";
    appendColor(out, "color_diffuse", model.diffuseColor);
    appendColor(out, "color_ambient", model.ambientColor);
    appendColor(out, "color_specular", model.specularColor);
    out += "\tmap_diffuse " + quoted(textureName) + "\n}\n";
    out += "numMeshes " + std::to_string(model.meshes.size()) + "\n";
    for (const SourceMesh& mesh : model.meshes) {
        appendMesh(out, mesh, placement);
    }
    return out;
}

} // namespace swr::import
