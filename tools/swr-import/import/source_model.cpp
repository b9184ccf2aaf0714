#include "import/source_model.h"

namespace swr::import {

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
