#pragma once
// Where a program finds a font file that Debian installs under /usr/share/fonts: there on a
// Debian system; on Windows in the "fonts" folder beside the program, where the package carries
// the fonts the programs use.
#include <string>

namespace swr {

// The path to open for the font Debian installs at debianPath (for instance
// "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").
std::string fontPath(const char* debianPath);

} // namespace swr
