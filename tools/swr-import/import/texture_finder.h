#pragma once
// Finds the image file a model names. Names are written by many tools: relative to the model,
// absolute, with Windows separators, in another letter case than the file on disk (3DS files
// name their images in capitals), or with a folder that was not shipped along.
#include <string>
#include <vector>

namespace swr::import {

struct TextureSearch {
    // The folders looked in, in order: the model's own, its textures/ and ../textures/, then
    // the extra ones.
    std::vector<std::string> folders;

    TextureSearch(const std::string& modelPath, const std::vector<std::string>& extraFolders);

    // The path of the file, or empty when there is none. The name as written is tried first
    // (relative to the model's folder unless absolute), then its last part in each folder;
    // letter case is ignored where no exact match exists.
    // A leading "file://" is dropped and %-escapes are decoded where the name as written is not
    // found.
    std::string find(const std::string& name) const;

    // A file with the same stem and another image extension (.png, .jpg, .jpeg, .tga, .bmp), for
    // names of images in formats the decoder does not read (.dds) or that were converted since;
    // empty when there is none. The file rejected is not offered again.
    std::string findAlternative(const std::string& name, const std::string& rejected) const;

    // "A, B and C" for messages.
    std::string describeFolders() const;

private:
    std::string findAsWritten(const std::string& name) const;
};

} // namespace swr::import
