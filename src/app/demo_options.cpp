#include "app/demo_options.h"

#include <filesystem>
#include <string_view>

namespace swr {

namespace {

bool setModel(const char* path, bool& modelGiven, DemoOptions& options, std::string& error)
{
    if (modelGiven) {
        error = std::string("more than one model file given: '") + options.modelPath + "' and '" + path + "'";
        return false;
    }
    if (*path == '\0') {
        error = "the model file name is empty";
        return false;
    }
    modelGiven = true;
    options.modelPath = path;
    options.textureDirectory = std::filesystem::path(path).parent_path().string();
    return true;
}

} // namespace

OptionsResult parseDemoOptions(int argc, const char* const* argv, DemoOptions& options, std::string& error)
{
    bool modelGiven = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (!setModel(argv[i], modelGiven, options, error)) {
                return OptionsResult::Error;
            }
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            return OptionsResult::Help;
        } else if (argument == "--print-camera") {
            options.printCamera = true;
        } else if (argument == "--dump-frame") {
            if (i + 1 >= argc || *argv[i + 1] == '\0') {
                error = "--dump-frame needs a file name";
                return OptionsResult::Error;
            }
            options.dumpFramePath = argv[++i];
        } else {
            error = "unknown option '" + std::string(argument) + "'";
            return OptionsResult::Error;
        }
    }
    return OptionsResult::Run;
}

std::string demoUsage(const char* programName)
{
    return std::string("usage: ") + programName +
           " [--print-camera] [--dump-frame FILE] [MODEL.tmd]\n"
           "  MODEL.tmd       model to show (default chess.tmd in the working directory);\n"
           "                  its textures are looked up in the model's folder\n"
           "  --print-camera  print orbitAngle and orbitDistance to standard output at exit\n"
           "  --dump-frame F  write the last frame to F (.dib16) at exit\n"
           "keys: left/right turn the model, up/down move the eye; close the window to quit\n";
}

} // namespace swr
