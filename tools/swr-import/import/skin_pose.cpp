/*
 * Builds per-vertex placement matrices for a skinned mesh. Each bone's matrix (its joint's world
 * transform times its offset matrix) is blended by the vertex weights and divided by their sum.
 * Joints are looked up by bone name under the root node. Bones with no such node are ignored.
 */
#include "import/skin_pose.h"

#include <cmath>

namespace swr::import {

namespace {

// A node's transform in the scene: its own after all of its ancestors'.
aiMatrix4x4 worldTransform(const aiNode& node)
{
    aiMatrix4x4 matrix = node.mTransformation;
    // Parents are multiplied on the left, so the root's transform is applied last.
    for (const aiNode* parent = node.mParent; parent != nullptr; parent = parent->mParent) {
        matrix = parent->mTransformation * matrix;
    }
    return matrix;
}

void addScaled(aiMatrix4x4& sum, const aiMatrix4x4& matrix, float weight)
{
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            sum[r][c] += weight * matrix[r][c];
        }
    }
}

} // namespace

std::vector<aiMatrix4x4> skinTransforms(const aiScene& scene, const aiMesh& mesh, const aiMatrix4x4& nodeMatrix)
{
    // All-zero accumulators, so weighted matrices can be summed into them.
    std::vector<aiMatrix4x4> blend(mesh.mNumVertices, aiMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    std::vector<float> total(mesh.mNumVertices, 0.0f);
    bool anyJoint = false;
    for (unsigned int b = 0; b < mesh.mNumBones; ++b) {
        const aiBone* bone = mesh.mBones[b];
        const aiNode* joint = bone == nullptr || scene.mRootNode == nullptr ? nullptr
                                                                            : scene.mRootNode->FindNode(bone->mName);
        if (joint == nullptr) {
            continue;
        }
        anyJoint = true;
        const aiMatrix4x4 skin = worldTransform(*joint) * bone->mOffsetMatrix;
        for (unsigned int w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            // Weights that are out of range, zero, negative or not finite are dropped.
            if (weight.mVertexId < mesh.mNumVertices && weight.mWeight > 0.0f && std::isfinite(weight.mWeight)) {
                addScaled(blend[weight.mVertexId], skin, weight.mWeight);
                total[weight.mVertexId] += weight.mWeight;
            }
        }
    }
    if (!anyJoint) {
        return {};
    }
    // Example: two bones each weighted 0.3 sum to 0.6, and each is scaled by 1/0.6, giving an even
    // average.
    for (size_t i = 0; i < blend.size(); ++i) {
        if (total[i] > 0.0f) {
            aiMatrix4x4 normalised(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            addScaled(normalised, blend[i], 1.0f / total[i]);
            blend[i] = normalised;
        } else {
            // A vertex with no usable weight falls back to the mesh node's own transform.
            blend[i] = nodeMatrix;
        }
    }
    return blend;
}

} // namespace swr::import
