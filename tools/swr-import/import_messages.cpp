/*
 * Rewrites Assimp's failure text about the input file in plainer words, first by looking at the
 * file on disk, then by matching known phrases in the reason.
 */
#include "import_messages.h"

#include <filesystem>
#include <system_error>

namespace swr::import {

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

std::string plainerMessage(const std::string& error, const std::string& inputPath)
{
    const std::string prefix = inputPath + ": ";
    // This is a starts-with test; errors about another path, or not in the "PATH: " form, are
    // returned as they are.
    if (error.rfind(prefix, 0) != 0) {
        return error;
    }
    const std::string reason = error.substr(prefix.size());
    // The error_code overloads keep filesystem failures from throwing. The disk checks come before
    // the phrase tests, so a missing or empty file is reported as such whatever Assimp said.
    std::error_code code;
    if (!std::filesystem::exists(inputPath, code)) {
        return prefix + "no such file";
    }
    if (std::filesystem::is_regular_file(inputPath, code) && std::filesystem::file_size(inputPath, code) == 0) {
        return prefix + "the file is empty";
    }
    if (contains(reason, "contains no faces") || contains(reason, "no faces")) {
        return prefix + "the model has no faces (only points or lines); swr-import needs triangles";
    }
    if (contains(reason, "No suitable reader found")) {
        return prefix + "not a model format Assimp reads (OBJ, glTF/GLB, PLY, STL, 3DS, FBX, COLLADA and more)";
    }
    if (contains(reason, "Unable to open file")) {
        return prefix + "cannot open the file";
    }
    return error;
}

} // namespace swr::import
