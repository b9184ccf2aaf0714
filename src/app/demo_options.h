#pragma once
// The demo's command line: sw-rasterizer [--print-camera] [--dump-frame FILE] [MODEL.tmd]
#include <string>

namespace swr {

struct DemoOptions {
    std::string modelPath = "chess.tmd";
    // Folder of modelPath, where its textures are looked up; empty for the working directory.
    std::string textureDirectory;
    // Print the final camera to standard output at exit.
    bool printCamera = false;
    // Write the last frame as a .dib16 file at exit; empty for none.
    std::string dumpFramePath;
};

enum class OptionsResult {
    Run,   // options are complete
    Help,  // the user asked for the usage text
    Error, // error says what is wrong; the caller prints the usage and exits with status 2
};

// Reads the arguments after the program name (argv[1] .. argv[argc - 1]).
OptionsResult parseDemoOptions(int argc, const char* const* argv, DemoOptions& options, std::string& error);

std::string demoUsage(const char* programName);

} // namespace swr
