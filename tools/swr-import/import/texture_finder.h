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
    std::string find(const std::string& name) const;

    // "A, B and C" for messages.
    std::string describeFolders() const;
};

} // namespace swr::import
