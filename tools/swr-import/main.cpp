// swr-import: converts a model in a common format (OBJ, glTF, PLY, STL, 3DS, FBX, Collada and
// the rest Assimp reads) into the renderer's model file with its texture, and converts single
// images to and from the 16-bit texture file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/command_line.h"
#include "image/image_file.h"
#include "import/converter.h"
#include "import_messages.h"

namespace {

using namespace swr;
using namespace swr::import;

constexpr const char* PROGRAM_NAME = "swr-import";

// Holds the command-line values. The model options are filled during parsing; the other fields are
// copied into them in main only after checkCombination has passed.
struct Arguments {
    ModelOptions model;
    bool image = false;
    // Read as the command line's numbers, then handed to the model options.
    std::string upAxis;
    float turnDegrees = 0.0f;
    // These reader limits default to 8192 MiB and 120 seconds, as the help text states.
    int memoryMiB = 8192;
    float seconds = 120.0f;
};

void addOptions(CLI::App& app, Arguments& arguments)
{
    ModelOptions& model = arguments.model;
    describeProgram(app, "Converts a model (OBJ, glTF/GLB, PLY, STL, 3DS, FBX, COLLADA and more, through Assimp) into\n"
                         "OUT_DIR/NAME.tmd and its texture OUT_DIR/NAME.dib16, or with --image one picture between\n"
                         "PNG/JPEG/TGA/BMP and the 16-bit texture file.");
    // IN must be given and not empty. OUT is only required here, because checkCombination checks
    // it differently for pictures and models.
    app.add_option("IN", model.inputPath, "the model (or with --image the picture) to convert")
        ->required()
        ->check(NOT_EMPTY)
        ->type_name("");
    app.add_option("OUT", model.outputDirectory,
                   "the folder to write into, created if needed (with --image: the file to write)")
        ->required()
        ->type_name("");
    app.add_flag("--image", arguments.image,
                 std::string("convert one picture: IN (.png, .jpg, .tga, .bmp or .dib16) to OUT (") + IMAGE_EXTENSIONS +
                     ")");
    app.add_option("--texture", model.texturePath, "use this picture as the texture instead of the model's own")
        ->check(NOT_A_FOLDER)
        ->type_name("IMAGE");
    // CLI11 validators return an empty string to accept and the message to refuse; the name is
    // only tested here, never changed.
    app.add_option("--name", model.name, "base name of both output files (default: IN's file name)")
        ->check(CLI::Validator(
            [](std::string& name) {
                return isValidName(name) ? std::string()
                                         : "'" + name + "' is not a usable name (letters, digits, '_', '-' and '.', "
                                                        "not starting with '.')";
            },
            ""))
        ->type_name("NAME");
    // Both flags set the same field, so each excludes the other to refuse a command line with
    // both; with neither, ModelOptions' own value stands.
    CLI::Option* fit = app.add_flag_callback(
        "--fit", [&model] { model.fit = true; },
        "centre the model for the demo camera, about 40 units tall and upright (the default)");
    CLI::Option* noFit = app.add_flag_callback(
        "--no-fit", [&model] { model.fit = false; }, "keep the source coordinates");
    fit->excludes(noFit);
    app.add_option("--up", arguments.upAxis, "the source's axis that points up: +x, -x, +y (the default), -y, +z or -z")
        ->check(CLI::Validator(
            [](std::string& text) {
                // The axis parsed here is thrown away; main parses the text again once the whole
                // command line has been accepted.
                UpAxis axis{};
                return parseUpAxis(text, axis) ? std::string() : "'" + text + "' is not one of +x -x +y -y +z -z";
            },
            ""))
        ->type_name("AXIS");
    // --z-up sets the axis while parsing. Since it excludes --up, upAxis stays empty then, and
    // main leaves PlusZ in place.
    app.add_flag_callback(
           "--z-up", [&model] { model.orientation.up = UpAxis::PlusZ; },
           "the same as --up +z (common for STL and CAD)")
        ->excludes("--up");
    addFloatOption(app, "--turn", arguments.turnDegrees,
                   "turn the model about the up axis by DEGREES, anticlockwise seen from above")
        ->type_name("DEGREES");
    app.add_flag("--double-sided", model.doubleSided, "show every triangle from both sides (open, single-sheet meshes)");
    // Each --texture-dir takes one DIR, so the option is repeated for more folders.
    app.add_option("--texture-dir", model.textureFolders,
                   "also look for images in DIR (repeatable); images are always looked for beside the model,\n"
                   "in textures/ and ../textures/ beside it, ignoring letter case")
        ->type_name("DIR")
        ->allow_extra_args(false);
    addIntOption(app, "--memory-limit", arguments.memoryMiB, 1, 1 << 20,
                 "stop the model reader beyond MIB of memory (default 8192)")
        ->type_name("MIB");
    addFloatOption(app, "--time-limit", arguments.seconds, "stop the model reader after SECONDS (default 120)")
        ->type_name("SECONDS");
    app.footer("Example: swr-import duck.dae models/duck writes models/duck/duck.tmd and models/duck/duck.dib16.");
}

// Mistakes that depend on more than one argument. Returns an empty string when there is none.
std::string checkCombination(const CLI::App& app, const Arguments& arguments)
{
    const ModelOptions& model = arguments.model;
    const std::string& out = model.outputDirectory;
    if (arguments.image) {
        // In --image mode any model option is a mistake. The first one found, in this list's
        // order, is the one reported.
        for (const char* option : {"--texture", "--name", "--fit", "--no-fit", "--z-up", "--up", "--turn",
                                   "--double-sided", "--texture-dir", "--memory-limit", "--time-limit"}) {
            if (app.count(option) > 0) {
                return std::string(option) + " belongs to model conversion, not to --image";
            }
        }
        // The validator takes a non-const string, so it runs on a copy of OUT, which is held by
        // const reference here.
        std::string folderProblem = out;
        folderProblem = NOT_A_FOLDER(folderProblem);
        if (!folderProblem.empty()) {
            return "OUT: " + folderProblem;
        }
        // In --image mode OUT is the picture to write, so its extension must pick a known format.
        if (!imageFormatFor(out)) {
            return "OUT: '" + out + "': unknown image format (use " + IMAGE_EXTENSIONS + ")";
        }
        return "";
    }
    // From here on OUT is the output folder for a model.
    if (out.empty()) {
        return "OUT_DIR: the folder name is empty";
    }
    // The test is written negated, so a NaN time also fails.
    if (!(arguments.seconds > 0.0f)) {
        return "--time-limit: the time must be above 0 seconds";
    }
    std::error_code code;
    // An OUT ending in .tmd is read as a model file name. The message offers its stem as the
    // folder: for example, out/duck.tmd gives "swr-import IN duck writes duck/NAME.tmd". It falls
    // back to OUT_DIR when the stem is empty.
    if (hasExtension(out, ".tmd")) {
        const std::string stem = std::filesystem::path(out).stem().string();
        return "OUT_DIR '" + out + "' names a model file, but swr-import writes into a folder: swr-import " +
               model.inputPath + " " + (stem.empty() ? std::string("OUT_DIR") : stem) + " writes " +
               (stem.empty() ? std::string("OUT_DIR") : stem) + "/NAME.tmd and its texture beside it";
    }
    // A folder that does not exist yet passes, and an existing non-folder is refused; a query that
    // fails counts as not existing.
    if (std::filesystem::exists(out, code) && !std::filesystem::is_directory(out, code)) {
        return "OUT_DIR: '" + out + "' is a file, not a folder";
    }
    return "";
}

// In --image mode outputDirectory holds the picture file to write. Returns exit status 1 on
// failure and 0 otherwise.
int convertOneImage(const ModelOptions& model)
{
    std::string error;
    if (!convertImage(model.inputPath, model.outputDirectory, error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, error.c_str());
        return 1;
    }
    return 0;
}

int convertOneModel(const ModelOptions& options)
{
    ModelResult result;
    std::string error;
    // Only the failure text goes through plainerMessage. After success the warnings go to stderr,
    // each prefixed with the input path, while the counts and the texture summary go to stdout.
    if (!convertModel(options, result, error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, plainerMessage(error, options.inputPath).c_str());
        return 1;
    }
    for (const std::string& warning : result.warnings) {
        std::fprintf(stderr, "%s: warning: %s: %s\n", PROGRAM_NAME, options.inputPath.c_str(), warning.c_str());
    }
    std::printf("%s: %zu meshes, %zu vertices, %zu triangles\n", result.modelPath.c_str(), result.meshes,
                result.vertices, result.triangles);
    std::printf("%s\n", result.textureSummary().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    CLI::App app("", PROGRAM_NAME);
    addOptions(app, arguments);
    // A status of zero or above means the program should end now with that status; a negative
    // value means go on.
    const int status = parseCommandLine(app, argc, argv);
    if (status >= 0) {
        return status;
    }
    const std::string mistake = checkCombination(app, arguments);
    if (!mistake.empty()) {
        return usageError(app, mistake);
    }
    // The result is ignored because the --up validator already accepted this text. An empty upAxis
    // means --up was absent, which keeps the default axis or the one set by --z-up.
    if (!arguments.upAxis.empty()) {
        parseUpAxis(arguments.upAxis, arguments.model.orientation.up);
    }
    // These values are copied even in --image mode, where convertOneImage does not use them.
    arguments.model.orientation.turnDegrees = arguments.turnDegrees;
    arguments.model.limits.memoryMiB = static_cast<size_t>(arguments.memoryMiB);
    arguments.model.limits.seconds = arguments.seconds;
    return arguments.image ? convertOneImage(arguments.model) : convertOneModel(arguments.model);
}
