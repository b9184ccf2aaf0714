#pragma once
// The one thing Assimp does not pass on from 3DS files: the material chunk that marks a material
// two-sided, which is usually empty and then dropped. This walks the file's chunk tree for it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swr::import {

// Names of the materials that a 3DS file marks two-sided; empty for anything else, including a
// damaged file (every chunk length is checked against its parent's).
std::vector<std::string> twoSidedMaterials3ds(const uint8_t* data, size_t size);

// The same for a file on disk; empty when it cannot be read or does not start as a 3DS file.
std::vector<std::string> twoSidedMaterials3dsFile(const std::string& path);

} // namespace swr::import
