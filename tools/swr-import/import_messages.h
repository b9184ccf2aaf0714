#pragma once
// Assimp's own wording for the commonest failures, said plainly for the person at the command
// line.
#include <string>

namespace swr::import {

// error reads "PATH: reason"; when path is inputPath and the reason is one of Assimp's that we
// can say better, the reason is replaced. Anything else comes back unchanged.
std::string plainerMessage(const std::string& error, const std::string& inputPath);

} // namespace swr::import
