#include "tmd_writer.h"

#include "atlas.h"
#include "model/model_writer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace swr::chessgen {
namespace {

// Fixed six decimals keep the decimal point every Float needs; -0.000000 is
// written as 0.000000 so that tiny negative noise does not show up in the file.
void appendFixedSix(std::string& out, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.6f", std::fabs(value) < 5e-7 ? 0.0 : value);
    out += buffer;
}

// Board coordinates (z up, y toward Black) in the renderer's space, where the demo shows +z
// up and +y toward the eye: y is mirrored so that White is nearest the eye.
std::array<double, 3> toRenderer(const Vec3d& v) { return {v.x, -v.y, v.z}; }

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
    ModelFileContents model;
    ModelFileMaterial& material = model.materials.emplace_back();
    material.name = "chess";
    material.ambientColor = {0.2, 0.2, 0.2};
    material.textureName = textureName;
    const double uScale = atlas::WIDTH - 1;
    const double vScale = atlas::HEIGHT - 1;
    for (const SceneMesh& sceneMesh : scene) {
        ModelFileMesh& mesh = model.meshes.emplace_back();
        mesh.name = sceneMesh.name;
        mesh.origin = toRenderer(sceneMesh.origin + Vec3d(placement::CENTRE_X, 0.0, -placement::BOARD_TOP_Z));
        for (const MeshVertex& v : sceneMesh.geometry.vertices()) {
            // Rows grow downward in the texture while the file's v grows upward.
            mesh.vertices.push_back({toRenderer(v.position), toRenderer(v.normal),
                                     {v.texel.x / uScale, 1.0 - v.texel.y / vScale}});
        }
        // The renderer, like the board, wants corners counter-clockwise seen from outside;
        // the y mirror of toRenderer turns them clockwise, so they are reversed.
        for (const Triangle& t : sceneMesh.geometry.triangles()) {
            mesh.indices.insert(mesh.indices.end(), {static_cast<uint32_t>(t.c), static_cast<uint32_t>(t.b),
                                                     static_cast<uint32_t>(t.a)});
        }
    }
    ModelTextLayout layout;
    layout.entryIndent = "  ";
    layout.listIndent = "";
    layout.appendNumber = appendFixedSix;
    return formatModelText(model, layout);
}

} // namespace swr::chessgen
