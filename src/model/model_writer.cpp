/*
 * Turns a ModelFileContents into the keyed text that Model::load parses. formatModelText writes
 * each count and then hands every material and mesh, in order, to a ModelTextWriter, which appends
 * straight into the caller's string. The writer's helpers put entryIndent before keys and
 * listIndent before vertex and face lines, and pass every number through the layout's
 * appendNumber, so the layout alone decides spacing and rounding. On the way out, the z of
 * positions, normals and the frame is negated and each triangle's corners are written in reverse.
 */
#include "model/model_writer.h"

#include "model/float_text.h"

namespace swr {

namespace {

// Strings in the model file end at the next '"' and have no escapes; control characters are
// kept out as well so the file stays readable.
std::string quoted(const std::string& text)
{
    constexpr size_t NAME_LIMIT = 512;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < NAME_LIMIT; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Each byte is mapped on its own, so the output has one byte per kept input byte plus the
        // two quotes; for example a name with a tab between a and b becomes "a_b".
        out += (c == '"' || c < 0x20 || c == 0x7F) ? '_' : static_cast<char>(c);
    }
    out += '"';
    return out;
}

// Holds only references, so out and layout must outlive it; each public call appends one whole
// block, ending with its closing brace.
class ModelTextWriter {
public:
    ModelTextWriter(std::string& out, const ModelTextLayout& layout) : out_(out), layout_(layout) {}

    void material(const ModelFileMaterial& material)
    {
        out_ += "material {\n";
        key("name");
        out_ += ' ' + quoted(material.name) + '\n';
        numbers("color_diffuse", material.diffuseColor);
        numbers("color_ambient", material.ambientColor);
        numbers("color_specular", material.specularColor);
        key("map_diffuse");
        out_ += ' ' + quoted(material.textureName) + "\n}\n";
    }

    void mesh(const ModelFileMesh& mesh)
    {
        out_ += "mesh {\n";
        key("name");
        out_ += ' ' + quoted(mesh.name) + '\n';
        count("bone_idx", 0);
        // The loader mirrors the frame's z like every position; its rotation part is unused.
        const std::array<double, 6> frame{mesh.origin[0], mesh.origin[1], -mesh.origin[2], 0.0, 0.0, 0.0};
        numbers("frame", frame);
        count("material_idx", mesh.materialIndex);
        count("numVerts", mesh.vertices.size());
        key("vertices");
        out_ += " {\n";
        for (const ModelFileVertex& v : mesh.vertices) {
            // Eight values per vertex line: position, normal, then u and v unchanged; position (1,
            // 2, 3) is written as 1 2 -3, and the loader's mirroring turns it back into 3.
            const std::array<double, 8> values{v.position[0], v.position[1], -v.position[2], v.normal[0],
                                               v.normal[1],   -v.normal[2],  v.texCoord[0],  v.texCoord[1]};
            listLine("vertex", values);
        }
        endList();
        // Integer division drops trailing indices that do not make a whole triangle, which matches
        // the t + 2 bound of the loop below, so the count and the written lines agree.
        count("numFaces", mesh.indices.size() / 3);
        key("faces");
        out_ += " {\n";
        // The loader stores a face a b c as c b a.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            out_ += layout_.listIndent;
            // Indices 0 1 2 are written as "face 2 1 0", which the loader stores back as 0 1 2.
            out_ += "face " + std::to_string(mesh.indices[t + 2]) + ' ' + std::to_string(mesh.indices[t + 1]) + ' ' +
                    std::to_string(mesh.indices[t]) + '\n';
        }
        endList();
        out_ += "}\n";
    }

private:
    void key(const char* name)
    {
        out_ += layout_.entryIndent;
        out_ += name;
    }

    void endList()
    {
        out_ += layout_.entryIndent;
        out_ += "}\n";
    }

    template <typename Integer>
    void count(const char* name, Integer value)
    {
        key(name);
        out_ += ' ' + std::to_string(value) + '\n';
    }

    template <size_t N>
    void appendNumbers(const std::array<double, N>& values)
    {
        // Every number gets a leading space, so a line reads "key v1 v2" with no space before the
        // newline.
        for (double value : values) {
            out_ += ' ';
            layout_.appendNumber(out_, value);
        }
        out_ += '\n';
    }

    template <size_t N>
    void numbers(const char* name, const std::array<double, N>& values)
    {
        key(name);
        appendNumbers(values);
    }

    template <size_t N>
    void listLine(const char* name, const std::array<double, N>& values)
    {
        out_ += layout_.listIndent;
        out_ += name;
        appendNumbers(values);
    }

    std::string& out_;
    const ModelTextLayout& layout_;
};

} // namespace

// Narrowing to float first means only the digits that survive float rounding are printed, which is
// all the loader's float values keep.
void ModelTextLayout::appendShortestFloat(std::string& out, double value)
{
    appendFloat(out, static_cast<float>(value));
}

std::string formatModelText(const ModelFileContents& model, const ModelTextLayout& layout)
{
    size_t vertexCount = 0;
    size_t indexCount = 0;
    for (const ModelFileMesh& mesh : model.meshes) {
        vertexCount += mesh.vertices.size();
        indexCount += mesh.indices.size();
    }
    std::string out;
    // A size estimate that avoids repeated regrowth: 96 bytes per vertex line, 8 per index and
    // 1024 for headers and materials. It only sets the reserve and never limits the output.
    out.reserve(vertexCount * 96 + indexCount * 8 + 1024);
    ModelTextWriter writer(out, layout);
    out += "numMaterials " + std::to_string(model.materials.size()) + '\n';
    for (const ModelFileMaterial& material : model.materials) {
        writer.material(material);
    }
    out += "numMeshes " + std::to_string(model.meshes.size()) + '\n';
    for (const ModelFileMesh& mesh : model.meshes) {
        writer.mesh(mesh);
    }
    return out;
}

} // namespace swr
