#pragma once
// What every program's command line shares: parsing through CLI11 with one way of answering
// --help, --version and mistakes, and numbers read by our own parsers rather than CLI11's
// (which would take "nan", "inf" and hexadecimal floats, and octal integers).
#include <CLI/CLI.hpp>

#include <string>

namespace swr {

// Frames and images are at most this many pixels on a side.
constexpr int MAX_IMAGE_SIDE = 16384;

// Sets up what every program answers: -h/--help and --version ("NAME VERSION").
void describeProgram(CLI::App& app, const std::string& description);

// Parses the arguments. Returns -1 when the program should go on; otherwise the exit status
// after the answer has been printed: 0 after --help (usage on standard output) or --version,
// 2 after a mistake (one line "NAME: what was wrong" and a pointer to --help on standard error).
int parseCommandLine(CLI::App& app, int argc, const char* const* argv);

// Prints a usage error the way parseCommandLine does and returns 2, for mistakes found after
// parsing (options that do not fit together).
int usageError(const CLI::App& app, const std::string& message);

// Readers for number arguments. Each returns false, leaving its output alone, unless the whole
// text is such a number.
// A finite decimal number ("-1.5", "2e3"); never nan, inf, hexadecimal or beyond the float
// range. Rounded once; a number too small for a float becomes zero of its sign.
bool parseFloatArgument(const char* text, float& out);
// A decimal whole number from minimum to maximum, without sign or spaces around it.
bool parseIntArgument(const char* text, int& out, int minimum, int maximum);
// "WxH", each side from 1 to MAX_IMAGE_SIDE.
bool parseSizeArgument(const char* text, int& width, int& height);

// Options read through the readers above. The messages name what is accepted.
CLI::Option* addFloatOption(CLI::App& app, const std::string& name, float& value, const std::string& description);
CLI::Option* addIntOption(CLI::App& app, const std::string& name, int& value, int minimum, int maximum,
                          const std::string& description);
CLI::Option* addSizeOption(CLI::App& app, const std::string& name, int& width, int& height,
                           const std::string& description);
// A model file to draw: path receives it and textureDirectory its folder, where its textures are
// looked up (empty for the working directory).
CLI::Option* addModelOption(CLI::App& app, const std::string& name, std::string& path, std::string& textureDirectory,
                            const std::string& description);

// Checks for path arguments: a file to read must not be a folder (whether it exists is the
// reader's business); neither must a file to write, and its name must not be empty.
extern const CLI::Validator NOT_A_FOLDER;
// A file to read: its name must not be empty (the rest is the reader's business).
extern const CLI::Validator NOT_EMPTY;
// A picture to write: not a folder, and an extension writeImage knows.
extern const CLI::Validator IMAGE_OUTPUT_CHECK;
// The --threads option's text: a positive whole number (see render_threads.h).
extern const CLI::Validator THREAD_COUNT_CHECK;

} // namespace swr
