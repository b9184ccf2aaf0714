#pragma once
// Reading numbers from command-line arguments for the programs and tools. Each returns false,
// leaving its output alone, unless the whole argument is a number in range.
#include <string>

namespace swr {

bool parseFloatArgument(const char* text, float& out);
bool parseIntArgument(const char* text, int& out, int minimum, int maximum);
// "WxH", each side from 1 to 16384.
bool parseSizeArgument(const char* text, int& width, int& height);

} // namespace swr
