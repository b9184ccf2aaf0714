// swr-import: converts a model in a common format (OBJ, glTF, PLY, STL, 3DS, FBX, Collada and
// the rest Assimp reads) into the renderer's model file with its texture, and converts single
// images to and from the 16-bit texture file.
#include <cstdio>
#include <string>

#include "import/converter.h"

namespace {

using namespace swr::import;

const char USAGE[] =
    "usage: swr-import IN.(obj|gltf|glb|ply|stl|3ds|fbx|dae|...) OUT_DIR [--texture IMAGE]\n"
    "                  [--name NAME] [--fit|--no-fit] [--z-up]\n"
    "       swr-import --image IN.(png|jpg|tga|bmp|dib16) OUT.(dib16|png)\n"
    "  Writes OUT_DIR/NAME.tmd and its texture OUT_DIR/NAME.dib16 (NAME defaults to the\n"
    "  input's file name). The texture is the first material's diffuse image, or IMAGE;\n"
    "  a model without one gets a white texture.\n"
    "  --fit (default) centres the model for the demo camera, about 40 units tall and\n"
    "  standing upright (the source's +y up, its front facing the viewer); --z-up takes\n"
    "  +z as up instead. --no-fit keeps the source coordinates.\n"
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
            options.up = UpAxis::Z;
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
    std::printf("%s: %dx%d, from %s\n", result.texturePath.c_str(), result.textureWidth, result.textureHeight,
                result.textureSource.empty() ? "no image (white)" : result.textureSource.c_str());
    return 0;
}
