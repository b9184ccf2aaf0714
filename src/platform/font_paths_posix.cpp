/*
 * On POSIX systems the font is opened at its Debian path, unchanged.
 */
#include "platform/font_paths.h"

namespace swr {

std::string fontPath(const char* debianPath)
{
    return debianPath;
}

} // namespace swr
