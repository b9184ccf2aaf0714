/*
 * Encodes a SourceModel into a byte string and decodes it back, field by field in one fixed order:
 * warnings, the model's material name and three colours, the materials, then the meshes. Values
 * are copied as raw bytes in the machine's own layout, so both ends must be built alike. Every
 * variable-length run is an 8-byte count followed by its bytes. Decoding goes through Reader, a
 * cursor over the input that refuses any read past the end, and each mesh is checked against the
 * materials read before it.
 */
#include "import/model_transfer.h"

#include <cstring>
#include <type_traits>

namespace swr::import {

namespace {

// Appends the object's bytes as they lie in memory; the static_assert keeps out types such as
// std::string, whose bytes hold pointers.
template <typename T>
void put(std::string& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// The size written is in bytes, not items; the reader divides it back by the item size.
void putBytes(std::string& out, const void* data, size_t size)
{
    put<uint64_t>(out, size);
    out.append(static_cast<const char*>(data), size);
}

void putString(std::string& out, const std::string& text)
{
    putBytes(out, text.data(), text.size());
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), left_(size) {}

    // Fails without moving the cursor when fewer than sizeof(T) bytes remain, so a failed read
    // consumes nothing.
    template <typename T>
    bool get(T& value)
    {
        if (left_ < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, data_, sizeof(T));
        data_ += sizeof(T);
        left_ -= sizeof(T);
        return true;
    }

    // A count of items of itemSize bytes each that must all still be there.
    bool getCount(size_t itemSize, size_t& count)
    {
        uint64_t value = 0;
        // The count is compared with what remains after the count itself. With 100 bytes left and
        // itemSize 8, anything above 12 is refused, so a damaged count can never make a caller
        // resize a vector to a huge size.
        if (!get(value) || value > left_ / itemSize) {
            return false;
        }
        count = static_cast<size_t>(value);
        return true;
    }

    bool getBytes(void* out, size_t size)
    {
        if (left_ < size) {
            return false;
        }
        if (size > 0) {
            std::memcpy(out, data_, size);
        }
        data_ += size;
        left_ -= size;
        return true;
    }

    bool getString(std::string& text)
    {
        size_t size = 0;
        if (!getCount(1, size)) {
            return false;
        }
        // getCount has already proved that size bytes remain, so this copy stays inside the input.
        text.assign(reinterpret_cast<const char*>(data_), size);
        data_ += size;
        left_ -= size;
        return true;
    }

    bool finished() const { return left_ == 0; }

private:
    const uint8_t* data_;
    size_t left_;
};

void putMaterial(std::string& out, const SourceMaterial& material)
{
    putString(out, material.name);
    for (float c : material.color) {
        put(out, c);
    }
    // Stored as one byte; on reading, 1 means LinearProduct and any other value means
    // ImageOrColor.
    put<uint8_t>(out, material.rule == ColorRule::LinearProduct ? 1 : 0);
    put<uint8_t>(out, material.doubleSided ? 1 : 0);
    putString(out, material.imageSource);
    put<int32_t>(out, material.image.width);
    put<int32_t>(out, material.image.height);
    putBytes(out, material.image.pixels.data(), material.image.pixels.size());
}

bool getMaterial(Reader& in, SourceMaterial& material)
{
    uint8_t rule = 0;
    uint8_t doubleSided = 0;
    int32_t width = 0;
    int32_t height = 0;
    size_t bytes = 0;
    if (!in.getString(material.name) || !in.get(material.color) || !in.get(rule) || !in.get(doubleSided) ||
        !in.getString(material.imageSource) || !in.get(width) || !in.get(height) || !in.getCount(1, bytes)) {
        return false;
    }
    // A material has either no image at all (width, height and byte count all 0) or exactly 4
    // bytes per pixel, so a 2 by 3 image must carry 24 bytes.
    const bool empty = width == 0 && height == 0 && bytes == 0;
    if (!empty && (width <= 0 || height <= 0 ||
                   bytes != static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4)) {
        return false;
    }
    material.rule = rule == 1 ? ColorRule::LinearProduct : ColorRule::ImageOrColor;
    material.doubleSided = doubleSided != 0;
    material.image.width = width;
    material.image.height = height;
    // The count has already passed getCount, so this resize is bounded by the remaining input.
    material.image.pixels.resize(bytes);
    return in.getBytes(material.image.pixels.data(), bytes);
}

void putMesh(std::string& out, const SourceMesh& mesh)
{
    putString(out, mesh.name);
    // The material is stored as an index into the model's material list. decodeModel reads the
    // materials before the meshes, so the index can be checked.
    put(out, mesh.material);
    putBytes(out, mesh.vertices.data(), mesh.vertices.size() * sizeof(Vertex));
    putBytes(out, mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t));
}

bool getMesh(Reader& in, SourceMesh& mesh, size_t materialCount)
{
    size_t bytes = 0;
    if (!in.getString(mesh.name) || !in.get(mesh.material) || mesh.material >= materialCount ||
        !in.getCount(1, bytes) || bytes % sizeof(Vertex) != 0) {
        return false;
    }
    mesh.vertices.resize(bytes / sizeof(Vertex));
    // The index run must hold whole triangles: a multiple of 12 bytes, three 4-byte indices each.
    if (!in.getBytes(mesh.vertices.data(), bytes) || !in.getCount(1, bytes) || bytes % (3 * sizeof(uint32_t)) != 0) {
        return false;
    }
    mesh.indices.resize(bytes / sizeof(uint32_t));
    if (!in.getBytes(mesh.indices.data(), bytes)) {
        return false;
    }
    // Every index is checked against this mesh's vertex count, so a decoded mesh never points past
    // its vertices.
    for (uint32_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) {
            return false;
        }
    }
    return true;
}

} // namespace

void encodeModel(const SourceModel& model, std::string& out)
{
    // The field order here must match decodeModel exactly; any change needs the same change on
    // both sides.
    put<uint64_t>(out, model.warnings.size());
    for (const std::string& warning : model.warnings) {
        putString(out, warning);
    }
    putString(out, model.materialName);
    put(out, model.diffuseColor);
    put(out, model.ambientColor);
    put(out, model.specularColor);
    put<uint64_t>(out, model.materials.size());
    for (const SourceMaterial& material : model.materials) {
        putMaterial(out, material);
    }
    put<uint64_t>(out, model.meshes.size());
    for (const SourceMesh& mesh : model.meshes) {
        putMesh(out, mesh);
    }
}

bool decodeModel(const uint8_t* data, size_t size, SourceModel& model)
{
    Reader in(data, size);
    // Cleared first, so on failure the model holds only what was read up to that point.
    model = SourceModel();
    size_t count = 0;
    // Every warning, material and mesh starts with an 8-byte length, so 8 is the least size one
    // item can take.
    if (!in.getCount(8, count)) {
        return false;
    }
    model.warnings.resize(count);
    for (std::string& warning : model.warnings) {
        if (!in.getString(warning)) {
            return false;
        }
    }
    if (!in.getString(model.materialName) || !in.get(model.diffuseColor) || !in.get(model.ambientColor) ||
        !in.get(model.specularColor) || !in.getCount(8, count)) {
        return false;
    }
    model.materials.resize(count);
    for (SourceMaterial& material : model.materials) {
        if (!getMaterial(in, material)) {
            return false;
        }
    }
    if (!in.getCount(8, count)) {
        return false;
    }
    model.meshes.resize(count);
    for (SourceMesh& mesh : model.meshes) {
        if (!getMesh(in, mesh, model.materials.size())) {
            return false;
        }
    }
    // Trailing bytes are refused, and so is a model with no mesh.
    return in.finished() && !model.meshes.empty();
}

} // namespace swr::import
