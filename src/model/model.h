#pragma once
// A textured model loaded from a keyed text file: materials (each a diffuse texture) and
// meshes of triangles. The loader converts the file's geometry to the renderer's
// conventions: z mirrored, v flipped and every triangle's corner order reversed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "math/vec.h"
#include "surface/surface.h"

namespace swr {

class TextReader;

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 texCoord;
};
// The renderer reads vertices with a 32-byte stride.
static_assert(sizeof(Vertex) == 32, "Vertex must be eight packed floats");

struct Mesh {
    int32_t vertexCount = 0;
    std::unique_ptr<Vertex[]> vertices;
    int32_t indexCount = 0; // three per triangle
    // After a successful load every index is below vertexCount.
    std::unique_ptr<uint16_t[]> indices;
};

class Model {
public:
    Model() = default;
    Model(Model&&) noexcept = default;
    Model& operator=(Model&&) noexcept = default;

    // Loads a model file; texture names resolve against the working directory. On success
    // the model holds exactly the file's contents. If the file cannot be opened the model is
    // left as it was; any other failure leaves it empty. Either way errorMessage() says why.
    bool load(const char* path);
    // As load(path), with texture names resolved against textureDirectory (empty: the working
    // directory).
    bool load(const char* path, const std::string& textureDirectory);
    // Parses model text held in memory; sourceName only prefixes error messages.
    bool loadFromMemory(const char* text, size_t size, const std::string& textureDirectory,
                        const std::string& sourceName = "<memory>");

    // Why the last load failed: "FILE:LINE:COLUMN: expected ..., found ..." for faults in the
    // text. Empty after a successful load.
    const std::string& errorMessage() const { return errorMessage_; }

    // Releases everything and leaves both counts 0.
    void clear();

    // One block each, from its '{' to its '}', called right after the block's key. They write
    // only into the element they are given and set errorMessage() when they fail.
    bool readMaterial(TextReader& reader, Surface& surface);
    bool readMesh(TextReader& reader, Mesh& mesh);

    int32_t materialCount = 0;
    std::unique_ptr<Surface[]> materials;
    int32_t meshCount = 0;
    std::unique_ptr<Mesh[]> meshes;

private:
    // The two kinds of top-level block, each announced by its count key.
    struct BlockKind {
        const char* countKey;
        const char* blockKey;
        const char* plural;
    };
    static constexpr BlockKind MATERIALS{"numMaterials", "material", "materials"};
    static constexpr BlockKind MESHES{"numMeshes", "mesh", "meshes"};

    bool parse(TextReader& reader);
    // Reads a top-level count and gives array that many fresh elements.
    template <typename T>
    bool readCount(TextReader& reader, const BlockKind& kind, int32_t& count, std::unique_ptr<T[]>& array);
    // A top-level entry that cannot go on: false, unless it ended at the end of the text.
    bool endEntry(const TextReader& reader, const std::string& what);
    // What a block key needs that the counts do not give, for error messages.
    static std::string blockLimit(const BlockKind& kind, int32_t count);
    bool readVertexList(TextReader& reader, Mesh& mesh, const Vec3& offset);
    bool readFaceList(TextReader& reader, Mesh& mesh);
    bool checkFaceIndices(TextReader& reader, const Mesh& mesh);

    // Replaces storage with count zeroed elements, counted against the allocation budget of
    // the current load; false (storage untouched) when over budget or out of memory.
    template <typename T>
    bool allocate(std::unique_ptr<T[]>& storage, int32_t count);
    // Stores "SOURCE:LINE:COLUMN: message" for the given text offset and returns false.
    bool fail(const TextReader& reader, int32_t offset, const std::string& message);
    // "expected <what>, found <last token>", located at the last token.
    bool expected(const TextReader& reader, const std::string& what);

    // A load may allocate this much whatever the size of its text.
    static constexpr size_t MINIMUM_ALLOCATION_BUDGET = size_t{64} << 20;

    std::string errorMessage_;
    // Set only while a load runs.
    std::string textureDirectory_;
    std::string sourceName_ = "<memory>";
    size_t allocationBudget_ = MINIMUM_ALLOCATION_BUDGET;
    std::string allocationFailure_;
};

} // namespace swr
