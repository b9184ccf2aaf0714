/*
 * Declares the demo's options on a CLI11 app, each writing straight into a DemoOptions field, then
 * parses through the shared parseCommandLine. Fields whose option is not given keep their
 * DemoOptions defaults. The model is positional; --threads is only checked here and kept as text.
 */
#include "app/demo_options.h"

#include "app/command_line.h"
#include "image/image_file.h"

namespace swr {

void addDemoOptions(CLI::App& app, DemoOptions& options)
{
    describeProgram(app, "Shows a textured model in a window and turns it with the arrow keys.");
    addModelOption(app, "MODEL", options.modelPath, options.textureDirectory,
                   "model to show (default chess.tmd in the working directory); its textures are looked up in "
                   "the model's folder");
    // Text outside 1 to 8 is refused with that range named in the message.
    addIntOption(app, "--scale", options.scale, 1, 8, "show each pixel as an N x N block (1 to 8; default 1)");
    app.add_option("--threads", options.threads, "render with T threads (default: SWR_THREADS, else one per core)")
        ->check(THREAD_COUNT_CHECK)
        ->type_name("T");
    app.add_flag("--print-camera", options.printCamera, "print orbitAngle and orbitDistance to standard output at exit");
    app.add_option("--dump-frame", options.dumpFramePath,
                   std::string("write the last frame to FILE at exit (") + IMAGE_EXTENSIONS + ")")
        ->check(IMAGE_OUTPUT_CHECK)
        ->type_name("FILE");
    app.footer("Keys: left/right turn the model, up/down move the eye, F1 shows the frame times, F11 switches\n"
               "to full screen; close the window to quit.");
}

int parseDemoOptions(int argc, const char* const* argv, DemoOptions& options)
{
    // The empty description is filled in by describeProgram; "sw-rasterizer" is the name used in
    // --version and in error messages.
    CLI::App app("", "sw-rasterizer");
    addDemoOptions(app, options);
    return parseCommandLine(app, argc, argv);
}

} // namespace swr
