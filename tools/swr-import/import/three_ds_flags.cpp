/*
 * Walks a 3DS file's chunk tree (the main chunk, then its editor chunks, then their material
 * chunks) and collects the names of materials that hold the two-sided chunk. Each chunk is a
 * 6-byte header followed by its body. The header is a 16-bit id and a 32-bit length that counts
 * the header, both little-endian. Children fill their parent's body back to back, so every loop
 * steps from one chunk's end to the next. A loop stops at the first header that does not fit in
 * its parent.
 */
#include "import/three_ds_flags.h"

#include <fstream>
#include <iterator>

namespace swr::import {

namespace {

constexpr uint16_t MAIN = 0x4D4D;
constexpr uint16_t EDITOR = 0x3D3D;
constexpr uint16_t MATERIAL = 0xAFFF;
constexpr uint16_t MATERIAL_NAME = 0xA000;
constexpr uint16_t MATERIAL_TWO_SIDED = 0xA081;
constexpr size_t HEADER = 6;

// A chunk's id and body as offsets into the whole buffer, so children are read through the same
// data pointer.
struct Chunk {
    uint16_t id = 0;
    size_t begin = 0; // first byte of the body
    size_t end = 0;   // one past the last byte
};

// The chunk at offset, which must lie within [offset, limit).
bool readChunk(const uint8_t* data, size_t offset, size_t limit, Chunk& chunk)
{
    // This also ends a parent's loop once its body is used up, because offset equal to limit
    // leaves 0 bytes.
    if (limit - offset < HEADER) {
        return false;
    }
    const uint8_t* p = data + offset;
    const uint32_t length = static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[3]) << 8 |
                            static_cast<uint32_t>(p[4]) << 16 | static_cast<uint32_t>(p[5]) << 24;
    // Refusing lengths under HEADER puts end past offset, so every loop advances. For example,
    // length 26 at offset 10 gives a body from 16 to 36, which is refused if limit is 30.
    if (length < HEADER || length > limit - offset) {
        return false;
    }
    chunk.id = static_cast<uint16_t>(p[0] | p[1] << 8);
    chunk.begin = offset + HEADER;
    chunk.end = offset + length;
    return true;
}

void readMaterial(const uint8_t* data, const Chunk& material, std::vector<std::string>& names)
{
    std::string name;
    bool twoSided = false;
    Chunk chunk;
    // The name is pushed only after the loop, since the two-sided chunk may come before or after
    // the name chunk; when several name chunks appear, the last one wins.
    for (size_t offset = material.begin; readChunk(data, offset, material.end, chunk); offset = chunk.end) {
        if (chunk.id == MATERIAL_NAME) {
            name.clear();
            // The name ends at its first zero byte or at the chunk's end, whichever comes first.
            for (size_t i = chunk.begin; i < chunk.end && data[i] != 0; ++i) {
                name += static_cast<char>(data[i]);
            }
        } else if (chunk.id == MATERIAL_TWO_SIDED) {
            twoSided = true;
        }
    }
    if (twoSided) {
        names.push_back(name);
    }
}

} // namespace

std::vector<std::string> twoSidedMaterials3ds(const uint8_t* data, size_t size)
{
    std::vector<std::string> names;
    Chunk main;
    if (!readChunk(data, 0, size, main) || main.id != MAIN) {
        return names;
    }
    Chunk editor;
    for (size_t offset = main.begin; readChunk(data, offset, main.end, editor); offset = editor.end) {
        if (editor.id != EDITOR) {
            continue;
        }
        Chunk material;
        for (size_t inner = editor.begin; readChunk(data, inner, editor.end, material); inner = material.end) {
            if (material.id == MATERIAL) {
                readMaterial(data, material, names);
            }
        }
    }
    return names;
}

std::vector<std::string> twoSidedMaterials3dsFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char magic[2] = {0, 0};
    // A file that does not open or is shorter than two bytes fails the read as well. The two bytes
    // compared are MAIN's, low byte first.
    if (!file.read(reinterpret_cast<char*>(magic), 2) || magic[0] != 0x4D || magic[1] != 0x4D) {
        return {};
    }
    // The read moved past the header, so this goes back: readChunk expects the main chunk's header
    // at offset 0.
    file.seekg(0);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return twoSidedMaterials3ds(data.data(), data.size());
}

} // namespace swr::import
