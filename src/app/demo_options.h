#pragma once
// The demo's command line:
//   sw-rasterizer [--scale N] [--threads T] [--print-camera] [--dump-frame FILE] [MODEL.tmd]
#include <string>

namespace CLI {
class App;
}

namespace swr {

struct DemoOptions {
    std::string modelPath = "chess.tmd";
    // Folder of modelPath, where its textures are looked up; empty for the working directory.
    std::string textureDirectory;
    // Print the final camera to standard output at exit.
    bool printCamera = false;
    // Write the last frame at exit, in the format its extension names; empty for none.
    std::string dumpFramePath;
    // The window shows each frame pixel as a scale x scale block.
    int scale = 1;
    // The --threads text; empty when not given.
    std::string threads;
};

// Declares the demo's options on app; parsing it fills options.
void addDemoOptions(CLI::App& app, DemoOptions& options);

// Reads the demo's command line into options. Returns -1 when the demo should start; otherwise
// the exit status after the answer (usage, version or mistake) has been printed.
int parseDemoOptions(int argc, const char* const* argv, DemoOptions& options);

} // namespace swr
