#include "app/command_line.h"

#include <cstdlib>
#include <cstring>

namespace swr {

bool parseFloatArgument(const char* text, float& out)
{
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

bool parseIntArgument(const char* text, int& out, int minimum, int maximum)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < minimum || value > maximum) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool parseSizeArgument(const char* text, int& width, int& height)
{
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr) {
        return false;
    }
    const std::string widthText(text, cross);
    int parsedWidth = 0;
    int parsedHeight = 0;
    if (!parseIntArgument(widthText.c_str(), parsedWidth, 1, 16384) || !parseIntArgument(cross + 1, parsedHeight, 1, 16384)) {
        return false;
    }
    width = parsedWidth;
    height = parsedHeight;
    return true;
}

} // namespace swr
