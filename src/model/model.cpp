/*
 * Loads a text model into arrays of material surfaces and meshes. load reads the whole file into
 * memory and hands it to loadFromMemory. That function parses into a temporary Model under an
 * allocation budget and moves the arrays into this object only if parsing succeeds, clearing it
 * otherwise. parse walks the top-level keys: a count key sizes an array, and the blocks that
 * follow fill its slots in order. readMaterial and readMesh handle block contents, and inside a
 * mesh numVerts must precede vertices and numFaces must precede faces. Every error goes through
 * expected or fail, which store a source:line:column message and return false.
 */
#include "model/model.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "io/file.h"
#include "model/text_reader.h"

namespace swr {

namespace {

constexpr const char* DELIMITERS = "\n\t\r";
// The largest name string accepted. Each name buffer has one extra byte beyond it.
constexpr int32_t NAME_LIMIT = 512;

// Every count that the file backs with entries costs at most about six bytes of storage per
// byte of text (an empty "mesh{}" block is the densest case), so a load may allocate 16 bytes
// per byte of text, and never less than 64 MiB. Counts far beyond that can only describe
// storage the file never fills; refusing them keeps a few bytes of hostile text from taking
// gigabytes of memory or minutes of clearing it.
constexpr size_t ALLOCATION_BUDGET_PER_TEXT_BYTE = 16;

// Example: directory "tex" and name "wood" give "tex/wood.dib16". A directory of "tex/" adds no
// second slash, and an empty directory gives "wood.dib16".
std::string texturePath(const std::string& directory, const char* name)
{
    std::string path = directory;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    path += ".dib16";
    return path;
}

// A stored index is the low 16 bits of the integer in the file.
uint16_t lowBits(int32_t value)
{
    // Example: -1 stores 65535 and 70000 stores 4464. Going through uint32_t makes the wrap well
    // defined.
    return static_cast<uint16_t>(static_cast<uint32_t>(value));
}

std::string describeIndex(int32_t written, uint16_t stored)
{
    // Example: written 70000 and stored 4464 give "70000 (vertex 4464 in 16 bits)". When the two
    // agree, only the number appears.
    std::string text = std::to_string(written);
    if (written != static_cast<int32_t>(stored)) {
        text += " (vertex " + std::to_string(stored) + " in 16 bits)";
    }
    return text;
}

} // namespace

template <typename T>
bool Model::allocate(std::unique_ptr<T[]>& storage, int32_t count)
{
    // Callers reject negative counts first, so the product is a byte count of a non-negative
    // number of elements.
    const size_t bytes = static_cast<size_t>(count) * sizeof(T);
    if (bytes > allocationBudget_) {
        allocationFailure_ = "more storage than this model's text can fill";
        return false;
    }
    // One budget covers every array of a load. It is not refunded when a later count replaces an
    // array, so repeated count keys draw on it again.
    allocationBudget_ -= bytes;
    // Value-initialised: storage that the file never fills holds zeros, which draw nothing
    // harmful, rather than whatever the memory held before.
    T* array = new (std::nothrow) T[static_cast<size_t>(count)]();
    if (array == nullptr) {
        allocationFailure_ = "out of memory";
        return false;
    }
    // reset frees whatever array this storage held before, such as one from an earlier numVerts in
    // the same mesh.
    storage.reset(array);
    return true;
}

bool Model::load(const char* path)
{
    // With no texture directory, texture names are used as paths as they stand, with only the
    // extension appended.
    return load(path, std::string());
}

bool Model::load(const char* path, const std::string& textureDirectory)
{
    File file;
    if (!file.open(path, FileMode::Read)) {
        errorMessage_ = std::string(path) + ": " + file.openError();
        return false;
    }
    const int32_t size = file.size();
    // The whole file is read at once, and the parser works on this buffer, which is released when
    // load returns.
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!text) {
        errorMessage_ = std::string(path) + ": cannot allocate " + std::to_string(size) + " bytes to read it";
        return false;
    }
    const int32_t bytesRead = file.read(text.get(), size);
    file.close();
    if (bytesRead != size) {
        // A short read would parse garbage or a truncated model as if it were the file.
        errorMessage_ = std::string(path) + ": cannot read file (read " + std::to_string(bytesRead) + " of " +
                        std::to_string(size) + " bytes)";
        return false;
    }
    // The path doubles as the source name that prefixes every error message.
    return loadFromMemory(text.get(), static_cast<size_t>(size), textureDirectory, path);
}

bool Model::loadFromMemory(const char* text, size_t size, const std::string& textureDirectory,
                           const std::string& sourceName)
{
    // TextReader takes an int32_t size, so larger text is refused before the narrowing cast.
    if (size > static_cast<size_t>(INT32_MAX)) {
        clear();
        errorMessage_ = sourceName + ": model text is larger than 2 GiB";
        return false;
    }
    TextReader reader;
    reader.init(text, static_cast<int32_t>(size), DELIMITERS);

    // Built aside so that a failure can never leave a mixture of old and new contents.
    Model loaded;
    loaded.textureDirectory_ = textureDirectory;
    loaded.sourceName_ = sourceName;
    // Example: 10 MiB of text gives a 160 MiB budget, while small files get the minimum instead.
    loaded.allocationBudget_ = std::max(MINIMUM_ALLOCATION_BUDGET, size * ALLOCATION_BUDGET_PER_TEXT_BYTE);
    if (!loaded.parse(reader)) {
        // A failed load leaves this model empty, whatever it held before, and keeps only the error
        // message.
        clear();
        errorMessage_ = std::move(loaded.errorMessage_);
        return false;
    }
    // Only the counts and arrays move here. loaded's emptied arrays are released when it goes out
    // of scope.
    materialCount = loaded.materialCount;
    materials = std::move(loaded.materials);
    meshCount = loaded.meshCount;
    meshes = std::move(loaded.meshes);
    errorMessage_.clear();
    return true;
}

void Model::clear()
{
    materialCount = 0;
    materials.reset();
    meshCount = 0;
    meshes.reset();
}

bool Model::parse(TextReader& reader)
{
    // These count the blocks seen so far; blocks fill slots 0, 1, 2, and so on of their array.
    int32_t materialIndex = 0;
    int32_t meshIndex = 0;
    Token token;
    while (reader.nextToken(token)) {
        const std::string_view key = token.view();
        bool ok = true;
        // A non-identifier where a key belongs is an error unless it is the last token. An
        // identifier matching none of the keys is passed over on its own, so any values after it
        // are then read as keys.
        if (token.kind != TokenKind::Identifier) {
            ok = endEntry(reader, "a key");
        } else if (equalsIgnoringCase(key, MATERIALS.countKey)) {
            // A repeated count key allocates a fresh zeroed array, while the block index keeps its
            // value.
            ok = readCount(reader, MATERIALS, materialCount, materials);
        } else if (equalsIgnoringCase(key, MATERIALS.blockKey)) {
            // A block beyond the declared count is an error, worded by blockLimit, unless it ends
            // the file.
            ok = materialIndex < materialCount ? readMaterial(reader, materials[materialIndex++])
                                               : endEntry(reader, blockLimit(MATERIALS, materialCount));
        } else if (equalsIgnoringCase(key, MESHES.countKey)) {
            ok = readCount(reader, MESHES, meshCount, meshes);
        } else if (equalsIgnoringCase(key, MESHES.blockKey)) {
            ok = meshIndex < meshCount ? readMesh(reader, meshes[meshIndex++])
                                       : endEntry(reader, blockLimit(MESHES, meshCount));
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

template <typename T>
bool Model::readCount(TextReader& reader, const BlockKind& kind, int32_t& count, std::unique_ptr<T[]>& array)
{
    if (!reader.readInt(count)) {
        return endEntry(reader, std::string("an integer after ") + kind.countKey);
    }
    // A count of 0 is accepted and allocates an empty array, after which any block of that kind is
    // refused.
    if (count < 0) {
        return expected(reader, std::string("a ") + kind.blockKey + " count of 0 or more");
    }
    if (!allocate(array, count)) {
        return fail(reader, reader.lastTokenStart(),
                    "cannot allocate " + std::to_string(count) + " " + kind.plural + ": " + allocationFailure_);
    }
    return true;
}

std::string Model::blockLimit(const BlockKind& kind, int32_t count)
{
    // Example: a count of 3 gives "no more than 3 ... blocks", while a count of 0 asks for the
    // count key first.
    if (count == 0) {
        return std::string(kind.countKey) + " above 0 before a " + kind.blockKey + " block";
    }
    return "no more than " + std::to_string(count) + " " + kind.blockKey + " blocks";
}

bool Model::endEntry(const TextReader& reader, const std::string& what)
{
    // The entry's last token was the file's last: the stray token is tolerated and the loop
    // ends because nothing is left to read.
    if (reader.position() == reader.size()) {
        return true;
    }
    return expected(reader, what);
}

bool Model::readMaterial(TextReader& reader, Surface& surface)
{
    char symbol = 0;
    if (!reader.readSymbol(symbol) || symbol != '{') {
        return expected(reader, "'{' to open the material block");
    }
    char name[NAME_LIMIT + 1];
    Token token;
    for (;;) {
        // Only identifiers and '}' may start a material entry, and unmatched identifiers are
        // passed over alone, as at the top level.
        if (!reader.nextToken(token) || (token.kind != TokenKind::Identifier && token.kind != TokenKind::Symbol) ||
            (token.kind == TokenKind::Symbol && token.symbol != '}')) {
            return expected(reader, "a material key or '}'");
        }
        if (token.kind == TokenKind::Symbol) {
            return true;
        }
        const std::string_view key = token.view();
        if (equalsIgnoringCase(key, "name")) {
            if (!reader.readString(name, NAME_LIMIT)) {
                return expected(reader, "a string after name");
            }
        } else if (equalsIgnoringCase(key, "color_diffuse") || equalsIgnoringCase(key, "color_ambient") ||
                   equalsIgnoringCase(key, "color_specular")) {
            float channel = 0.0f;
            for (int i = 0; i < 3; ++i) {
                if (!reader.readFloat(channel)) {
                    return expected(reader, "three decimal numbers after " + std::string(key));
                }
            }
        } else if (equalsIgnoringCase(key, "map_diffuse")) {
            if (!reader.readString(name, NAME_LIMIT)) {
                return expected(reader, "a string after map_diffuse");
            }
            // Texture names resolve against the directory given to load. A texture that fails to
            // load fails the whole model, with the error placed at the name's token.
            const std::string path = texturePath(textureDirectory_, name);
            std::string error;
            if (!surface.loadDib16(path.c_str(), &error)) {
                return fail(reader, reader.lastTokenStart(), "cannot load texture: " + error);
            }
        }
    }
}

bool Model::readMesh(TextReader& reader, Mesh& mesh)
{
    char symbol = 0;
    if (!reader.readSymbol(symbol) || symbol != '{') {
        return expected(reader, "'{' to open the mesh block");
    }
    // Vertices read before the block's first "frame" entry are not moved.
    Vec3 offset(0.0f, 0.0f, 0.0f);
    char name[NAME_LIMIT + 1];
    Token token;
    for (;;) {
        if (!reader.nextToken(token) || (token.kind != TokenKind::Identifier && token.kind != TokenKind::Symbol) ||
            (token.kind == TokenKind::Symbol && token.symbol != '}')) {
            return expected(reader, "a mesh key or '}'");
        }
        if (token.kind == TokenKind::Symbol) {
            // Faces may come before "numVerts", and "numVerts" may be repeated: only now are
            // both final.
            return checkFaceIndices(reader, mesh);
        }
        const std::string_view key = token.view();
        int32_t ignored = 0;
        if (equalsIgnoringCase(key, "name")) {
            if (!reader.readString(name, NAME_LIMIT)) {
                return expected(reader, "a string after name");
            }
        } else if (equalsIgnoringCase(key, "bone_idx") || equalsIgnoringCase(key, "material_idx")) {
            if (!reader.readInt(ignored)) {
                return expected(reader, "an integer after " + std::string(key));
            }
        } else if (equalsIgnoringCase(key, "frame")) {
            float values[6];
            for (float& value : values) {
                if (!reader.readFloat(value)) {
                    return expected(reader, "six decimal numbers after frame");
                }
            }
            // Only the position part of frame is used, with z mirrored like vertex positions. It
            // moves the vertices listed after it until another frame replaces it.
            offset = Vec3(values[0], values[1], -values[2]);
        } else if (equalsIgnoringCase(key, "numVerts")) {
            int32_t count = 0;
            if (!reader.readInt(count)) {
                return expected(reader, "an integer after numVerts");
            }
            // Zero is refused because a vertexCount of 0 is how readVertexList and readFaceList
            // tell that numVerts has not appeared.
            if (count <= 0) {
                return expected(reader, "a vertex count above 0");
            }
            if (!allocate(mesh.vertices, count)) {
                return fail(reader, reader.lastTokenStart(),
                            "cannot allocate " + std::to_string(count) + " vertices: " + allocationFailure_);
            }
            // Set only after allocation succeeds, so vertexCount never exceeds the array size.
            mesh.vertexCount = count;
        } else if (equalsIgnoringCase(key, "vertices")) {
            if (!readVertexList(reader, mesh, offset)) {
                return false;
            }
        } else if (equalsIgnoringCase(key, "numFaces")) {
            int32_t count = 0;
            if (!reader.readInt(count)) {
                return expected(reader, "an integer after numFaces");
            }
            if (count <= 0) {
                return expected(reader, "a face count above 0");
            }
            // Keeps 3 * count within int32_t, so the largest count allowed is 715827882.
            if (count > INT32_MAX / 3) {
                return fail(reader, reader.lastTokenStart(),
                            "cannot allocate " + std::to_string(count) + " faces: more than 32-bit index counts hold");
            }
            if (!allocate(mesh.indices, 3 * count)) {
                return fail(reader, reader.lastTokenStart(),
                            "cannot allocate " + std::to_string(count) + " faces: " + allocationFailure_);
            }
            mesh.indexCount = 3 * count;
        } else if (equalsIgnoringCase(key, "faces")) {
            if (!readFaceList(reader, mesh)) {
                return false;
            }
        }
    }
}

bool Model::readVertexList(TextReader& reader, Mesh& mesh, const Vec3& offset)
{
    if (mesh.vertexCount == 0) {
        return expected(reader, "numVerts before the vertex list");
    }
    char symbol = 0;
    if (!reader.readSymbol(symbol) || symbol != '{') {
        return expected(reader, "'{' to open the vertex list");
    }
    Token token;
    // Exactly vertexCount vertex entries must come before the closing '}'.
    for (int32_t k = 0; k < mesh.vertexCount; ++k) {
        if (!reader.nextToken(token) || token.kind != TokenKind::Identifier ||
            !equalsIgnoringCase(token.view(), "vertex")) {
            return expected(reader, "vertex " + std::to_string(k + 1) + " of " + std::to_string(mesh.vertexCount));
        }
        float v[8];
        for (float& value : v) {
            if (!reader.readFloat(value)) {
                return expected(reader, "eight decimal numbers in vertex " + std::to_string(k + 1));
            }
        }
        // The file is right-handed: mirroring z gives the renderer's left-handed space, and
        // v = 0 is the bottom of the image in the file but row 0 of the texture here.
        Vertex& vertex = mesh.vertices[k];
        // Example: position (1, 2, 3) after "frame 0 0 5 ..." becomes (1, 2, -3) + (0, 0, -5) =
        // (1, 2, -8), and texture v 0.25 becomes 0.75.
        vertex.position = Vec3(v[0], v[1], -v[2]) + offset;
        vertex.normal = Vec3(v[3], v[4], -v[5]);
        vertex.texCoord = Vec2(v[6], 1.0f - v[7]);
    }
    if (!reader.readSymbol(symbol) || symbol != '}') {
        return expected(reader, "'}' after " + std::to_string(mesh.vertexCount) + " vertices");
    }
    return true;
}

bool Model::readFaceList(TextReader& reader, Mesh& mesh)
{
    // An indexCount of 0 means numFaces has not appeared, since face counts above 0 are required.
    if (mesh.indexCount == 0) {
        return expected(reader, "numFaces before the face list");
    }
    char symbol = 0;
    if (!reader.readSymbol(symbol) || symbol != '{') {
        return expected(reader, "'{' to open the face list");
    }
    const int32_t faceCount = mesh.indexCount / 3;
    Token token;
    for (int32_t t = 0; t < faceCount; ++t) {
        if (!reader.nextToken(token) || token.kind != TokenKind::Identifier ||
            !equalsIgnoringCase(token.view(), "face")) {
            return expected(reader, "face " + std::to_string(t + 1) + " of " + std::to_string(faceCount));
        }
        int32_t corners[3];
        for (int32_t& corner : corners) {
            if (!reader.readInt(corner)) {
                return expected(reader, "three integers in face " + std::to_string(t + 1));
            }
            // With the vertex count already known, a bad index is reported where it stands.
            const uint16_t stored = lowBits(corner);
            // The check uses the stored 16 bits. With 3000 vertices, 70000 stores 4464 and is
            // refused, and the message shows both numbers. Before numVerts appears, checking waits
            // for the end of the block.
            if (mesh.vertexCount > 0 && stored >= mesh.vertexCount) {
                return fail(reader, reader.lastTokenStart(),
                            "expected a vertex index below " + std::to_string(mesh.vertexCount) + ", found " +
                                describeIndex(corner, stored));
            }
        }
        // Reversed so that triangles keep facing the same way after z is mirrored.
        const size_t first = 3 * static_cast<size_t>(t);
        // Example: file face 4 5 6 is stored as 6 5 4.
        mesh.indices[first] = lowBits(corners[2]);
        mesh.indices[first + 1] = lowBits(corners[1]);
        mesh.indices[first + 2] = lowBits(corners[0]);
    }
    if (!reader.readSymbol(symbol) || symbol != '}') {
        return expected(reader, "'}' after " + std::to_string(faceCount) + " faces");
    }
    return true;
}

bool Model::checkFaceIndices(TextReader& reader, const Mesh& mesh)
{
    // Checks every stored index against the final vertex count. This covers faces read before
    // numVerts and a later numVerts that shrank the count, and the error points at the closing
    // '}'.
    for (int32_t i = 0; i < mesh.indexCount; ++i) {
        if (mesh.indices[i] >= mesh.vertexCount) {
            return fail(reader, reader.lastTokenStart(),
                        "expected vertex indices below " + std::to_string(mesh.vertexCount) +
                            " at the end of the mesh block, found " + std::to_string(mesh.indices[i]) + " in face " +
                            std::to_string(i / 3 + 1));
        }
    }
    return true;
}

bool Model::fail(const TextReader& reader, int32_t offset, const std::string& message)
{
    // Lines are counted only here, when a load has already failed, so reading costs nothing.
    const char* text = reader.text();
    int32_t line = 1;
    int32_t lineStart = 0;
    for (int32_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // The format is source:line:column: message, for example "model.txt:2:5: expected ...".
    errorMessage_ = sourceName_ + ":" + std::to_string(line) + ":" + std::to_string(offset - lineStart + 1) + ": " +
                    message;
    return false;
}

bool Model::expected(const TextReader& reader, const std::string& what)
{
    // Reports at the start of the last token read, naming what was wanted and what the reader
    // found there.
    return fail(reader, reader.lastTokenStart(), "expected " + what + ", found " + reader.describeLastToken());
}

} // namespace swr
