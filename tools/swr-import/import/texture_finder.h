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
    // Last, the folders below this one (the model folder's parent) are searched for the file
    // name, a few levels deep: exports often keep images in materials/textures/ or the like.
    std::string searchRoot;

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

    // "A, B and C, and below D" for messages.
    std::string describeFolders() const;

private:
    std::string findAsWritten(const std::string& name) const;
    std::string findBelowRoot(const std::string& fileName) const;

    // The files below searchRoot, listed on first need.
    mutable bool listedBelowRoot_ = false;
    mutable std::vector<std::string> filesBelowRoot_;
};

} // namespace swr::import
