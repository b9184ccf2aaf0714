#include "tmd_writer.h"

#include "atlas.h"

#include <cmath>
#include <cstdio>

namespace swr::chessgen {
namespace {

// Fixed six decimals keep the decimal point every Float needs; -0.000000 is
// written as 0.000000 so that tiny negative noise does not show up in the file.
void appendFloat(std::string& out, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.6f", std::fabs(value) < 5e-7 ? 0.0 : value);
    out += buffer;
}

void appendFloats(std::string& out, std::initializer_list<double> values) {
    for (double value : values) {
        out += ' ';
        appendFloat(out, value);
    }
}

// Board coordinates (z up, y toward Black) to the file's axes: a half turn about x.
Vec3d toFile(const Vec3d& v) { return {v.x, -v.y, -v.z}; }

bool insideAnyRegion(const TexelCoord& texel) {
    const AtlasRegion regions[] = {atlas::LIGHT_SQUARE, atlas::DARK_SQUARE, atlas::BORDER, atlas::LIGHT_PIECE,
                                   atlas::DARK_PIECE};
    for (const AtlasRegion& region : regions) {
        if (insideRegion(region, texel)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> checkScene(const std::vector<SceneMesh>& scene) {
    std::vector<std::string> problems;
    for (const SceneMesh& mesh : scene) {
        const std::vector<MeshVertex>& vertices = mesh.geometry.vertices();
        const auto count = static_cast<long>(vertices.size());
        if (count == 0 || count > 65535) {
            problems.push_back(mesh.name + ": " + std::to_string(count) + " vertices");
        }
        if (mesh.geometry.triangles().empty()) {
            problems.push_back(mesh.name + ": no triangles");
        }
        for (const Triangle& t : mesh.geometry.triangles()) {
            for (int index : {t.a, t.b, t.c}) {
                if (index < 0 || index >= count) {
                    problems.push_back(mesh.name + ": face index " + std::to_string(index) + " out of range");
                }
            }
        }
        for (const MeshVertex& v : vertices) {
            if (!insideAnyRegion(v.texel)) {
                problems.push_back(mesh.name + ": texel outside the atlas regions");
                break;
            }
        }
    }
    return problems;
}

std::string formatModel(const std::vector<SceneMesh>& scene, const std::string& textureName) {
    std::string out;
    out += "numMaterials 1\n";
    out += "material {\n";
    out += "  name \"chess\"\n";
    out += "  color_diffuse";
    appendFloats(out, {1.0, 1.0, 1.0});
    out += "\n  color_ambient";
    appendFloats(out, {0.2, 0.2, 0.2});
    out += "\n  color_specular";
    appendFloats(out, {1.0, 1.0, 1.0});
    out += "\n  map_diffuse \"" + textureName + "\"\n";
    out += "}\n";
    out += "numMeshes " + std::to_string(scene.size()) + "\n";
    const double uScale = atlas::WIDTH - 1;
    const double vScale = atlas::HEIGHT - 1;
    for (const SceneMesh& mesh : scene) {
        const Vec3d offset = toFile(mesh.origin) + Vec3d(placement::CENTRE_X, 0.0, placement::BOARD_TOP_Z);
        out += "mesh {\n";
        out += "  name \"" + mesh.name + "\"\n";
        out += "  bone_idx 0\n";
        out += "  frame";
        appendFloats(out, {offset.x, offset.y, offset.z, 0.0, 0.0, 0.0});
        out += "\n  material_idx 0\n";
        out += "  numVerts " + std::to_string(mesh.geometry.vertices().size()) + "\n";
        out += "  vertices {\n";
        for (const MeshVertex& v : mesh.geometry.vertices()) {
            const Vec3d p = toFile(v.position);
            const Vec3d n = toFile(v.normal);
            out += "vertex";
            // Rows grow downward in the texture while the file's v grows upward.
            appendFloats(out, {p.x, p.y, p.z, n.x, n.y, n.z, v.texel.x / uScale, 1.0 - v.texel.y / vScale});
            out += '\n';
        }
        out += "  }\n";
        out += "  numFaces " + std::to_string(mesh.geometry.triangles().size()) + "\n";
        out += "  faces {\n";
        for (const Triangle& t : mesh.geometry.triangles()) {
            out += "face " + std::to_string(t.a) + " " + std::to_string(t.b) + " " + std::to_string(t.c) + "\n";
        }
        out += "  }\n";
        out += "}\n";
    }
    return out;
}

} // namespace swr::chessgen
