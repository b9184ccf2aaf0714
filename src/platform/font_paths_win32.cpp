#include "platform/font_paths.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <string>

namespace swr {

namespace {

// The folder of the running program, with a trailing separator; empty when unknown.
std::string programFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    std::string folder(path, length);
    const size_t separator = folder.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : folder.substr(0, separator + 1);
}

} // namespace

std::string fontPath(const char* debianPath)
{
    const char* name = std::strrchr(debianPath, '/');
    name = name != nullptr ? name + 1 : debianPath;
    return programFolder() + "fonts\\" + name;
}

} // namespace swr
