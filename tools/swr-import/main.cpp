// swr-import: converts a model in a common format (OBJ, glTF, PLY, STL, 3DS, FBX, Collada and
// the rest Assimp reads) into the renderer's model file with its texture, and converts single
// images to and from the 16-bit texture file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/converter.h"

namespace {

using namespace swr::import;

const char USAGE[] =
    "usage: swr-import IN.(obj|gltf|glb|ply|stl|3ds|fbx|dae|...) OUT_DIR [--texture IMAGE]\n"
    "                  [--name NAME] [--fit|--no-fit] [--up AXIS] [--z-up] [--turn DEGREES]\n"
    "                  [--double-sided] [--texture-dir DIR]... [--memory-limit MIB]\n"
    "                  [--time-limit SECONDS]\n"
    "       swr-import --image IN.(png|jpg|tga|bmp|dib16) OUT.(dib16|png)\n"
    "  Writes OUT_DIR/NAME.tmd and its texture OUT_DIR/NAME.dib16 (NAME defaults to the\n"
    "  input's file name). The texture holds every material's image or colour, or only\n"
    "  IMAGE (then used for the whole model with the coordinates as given).\n"
    "  Images are looked for beside the model, in textures/ and ../textures/ beside it and\n"
    "  in each --texture-dir DIR, ignoring letter case.\n"
    "  --fit (default) centres the model for the demo camera, about 40 units tall and\n"
    "  standing upright (the source's +y up, its front facing the viewer). --up AXIS takes\n"
    "  another axis as up (+x -x +y -y +z -z; --z-up is --up +z); --turn DEGREES turns the\n"
    "  model about the up axis, anticlockwise seen from above. --no-fit keeps the source\n"
    "  coordinates (turned the same way).\n"
    "  --double-sided shows every triangle from both sides (open, single-sheet meshes).\n"
    "  The model is parsed in a child process stopped beyond MIB of memory (default 8192)\n"
    "  or SECONDS of time (default 120).\n"
    "  --image converts one image between PNG/JPEG/TGA/BMP and the 16-bit texture file.\n";

int usageError(const std::string& argument, const char* what)
{
    std::fprintf(stderr, "swr-import: %s: %s\n%s", argument.c_str(), what, USAGE);
    return 2;
}

int runImage(int argc, char** argv)
{
    if (argc != 4) {
        return usageError("--image", "needs an input and an output file");
    }
    std::string error;
    if (!convertImage(argv[2], argv[3], error)) {
        std::fprintf(stderr, "swr-import: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The options that take a value; false when the value does not fit the option.
bool setModelOption(const std::string& option, const std::string& value, ModelOptions& options)
{
    char* end = nullptr;
    if (option == "--up") {
        return parseUpAxis(value, options.orientation.up);
    }
    if (option == "--texture-dir") {
        options.textureFolders.push_back(value);
        return !value.empty();
    }
    const double number = std::strtod(value.c_str(), &end);
    const bool whole = !value.empty() && end != nullptr && *end == '\0' && std::isfinite(number);
    if (option == "--turn") {
        options.orientation.turnDegrees = number;
        return whole;
    }
    if (option == "--memory-limit") {
        options.limits.memoryMiB = static_cast<size_t>(number);
        return whole && number >= 1.0 && number <= 1e9;
    }
    options.limits.seconds = number;
    return whole && validLimits(options.limits);
}

// Returns 0 when the options are complete, otherwise the exit status (after saying why).
int parseModelOptions(int argc, char** argv, ModelOptions& options)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--texture" || argument == "--name") {
            if (i + 1 >= argc) {
                return usageError(argument, "missing value");
            }
            (argument == "--texture" ? options.texturePath : options.name) = argv[++i];
        } else if (argument == "--fit" || argument == "--no-fit") {
            options.fit = argument == "--fit";
        } else if (argument == "--z-up") {
            options.orientation.up = UpAxis::PlusZ;
        } else if (argument == "--double-sided") {
            options.doubleSided = true;
        } else if (argument == "--up" || argument == "--turn" || argument == "--texture-dir" ||
                   argument == "--memory-limit" || argument == "--time-limit") {
            if (i + 1 >= argc) {
                return usageError(argument, "missing value");
            }
            if (!setModelOption(argument, argv[++i], options)) {
                return usageError(argument + " " + argv[i], "not a valid value");
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usageError(argument, "unknown option");
        } else if (positional == 0) {
            options.inputPath = argument;
            ++positional;
        } else if (positional == 1) {
            options.outputDirectory = argument;
            ++positional;
        } else {
            return usageError(argument, "unexpected argument");
        }
    }
    if (positional < 2) {
        return usageError(positional == 0 ? "swr-import" : options.inputPath, "needs an input model and an output folder");
    }
    if (!options.name.empty() && !isValidName(options.name)) {
        return usageError(options.name, "not a usable name (letters, digits, '_', '-' and '.', not starting with '.')");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--image") {
        return runImage(argc, argv);
    }
    ModelOptions options;
    const int status = parseModelOptions(argc, argv, options);
    if (status != 0) {
        return status;
    }
    ModelResult result;
    std::string error;
    if (!convertModel(options, result, error)) {
        std::fprintf(stderr, "swr-import: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& warning : result.warnings) {
        std::fprintf(stderr, "swr-import: warning: %s: %s\n", options.inputPath.c_str(), warning.c_str());
    }
    std::printf("%s: %zu meshes, %zu vertices, %zu triangles\n", result.modelPath.c_str(), result.meshes,
                result.vertices, result.triangles);
    std::printf("%s\n", result.textureSummary().c_str());
    return 0;
}
