/*
 * Small queries over an imported model: whether a material shows its image unaltered, and totals
 * over all meshes.
 */
#include "import/source_model.h"

namespace swr::import {

bool SourceMaterial::showsImageUnchanged() const
{
    if (image.empty()) {
        return false;
    }
    // Under LinearProduct, only a colour of exactly 1,1,1,1 leaves the image as it is.
    return rule == ColorRule::ImageOrColor ||
           (color[0] == 1.0f && color[1] == 1.0f && color[2] == 1.0f && color[3] == 1.0f);
}

size_t SourceModel::vertexCount() const
{
    size_t count = 0;
    for (const SourceMesh& mesh : meshes) {
        count += mesh.vertices.size();
    }
    return count;
}

size_t SourceModel::triangleCount() const
{
    size_t count = 0;
    for (const SourceMesh& mesh : meshes) {
        count += mesh.indices.size() / 3;
    }
    return count;
}

} // namespace swr::import
