/*
 * Tests the demo's command-line options by building a CLI11 app with addDemoOptions and parsing
 * argument lists through it. The parse helper turns CLI11's parse errors into text, so the tests
 * compare strings, an empty one meaning success. The cases cover the positional model path and the
 * texture folder taken from it, the flag and value options, and error messages that name the bad
 * argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/demo_options.h"

namespace swr {
namespace {

// Parses the arguments after the program name; returns CLI11's error text, empty on success.
std::string parse(std::vector<std::string> arguments, DemoOptions& options)
{
    // CLI::App takes the description first and the program name second.
    CLI::App app("", "sw-rasterizer");
    addDemoOptions(app, options);
    // argv[0] is the program name, as parse expects a real argc/argv; the pointers stay valid
    // because arguments lives until return.
    std::vector<const char*> argv{"sw-rasterizer"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        // get_name gives CLI11's error kind, put in front of the message.
        return error.get_name() + ": " + error.what();
    }
    return "";
}

// The texture folder is the model path's directory, empty when the path has no slash; "--" lets a
// file name begin with a dash. Every other option keeps its default.
TEST(DemoOptions, ModelAndTextureFolder)
{
    const struct {
        std::vector<std::string> arguments;
        const char* model;
        const char* textureDirectory;
    } cases[] = {
        {{}, "chess.tmd", ""},
        {{"pawn.tmd"}, "pawn.tmd", ""},
        {{"assets/chess.tmd"}, "assets/chess.tmd", "assets"},
        {{"/data/models/chess.tmd"}, "/data/models/chess.tmd", "/data/models"},
        {{"--", "-odd.tmd"}, "-odd.tmd", ""},
    };
    for (const auto& c : cases) {
        DemoOptions options;
        EXPECT_EQ(parse(c.arguments, options), "");
        EXPECT_EQ(options.modelPath, c.model);
        EXPECT_EQ(options.textureDirectory, c.textureDirectory);
        EXPECT_FALSE(options.printCamera);
        EXPECT_TRUE(options.dumpFramePath.empty());
        EXPECT_EQ(options.scale, 1);
    }
}

TEST(DemoOptions, ReportingScaleAndThreads)
{
    DemoOptions options;
    // Options come in any order around the positional model path.
    EXPECT_EQ(parse({"--dump-frame", "out.dib16", "m/x.tmd", "--print-camera", "--scale", "3", "--threads", "2"},
                    options),
              "");
    EXPECT_TRUE(options.printCamera);
    EXPECT_EQ(options.dumpFramePath, "out.dib16");
    EXPECT_EQ(options.modelPath, "m/x.tmd");
    EXPECT_EQ(options.scale, 3);
    // threads keeps the raw text of the option.
    EXPECT_EQ(options.threads, "2");
}

// Each case only needs the error message to contain the fragment that names the problem.
TEST(DemoOptions, MistakesAreErrorsThatNameTheProblem)
{
    const struct {
        std::vector<std::string> arguments;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x", "chess.tmd"}, "-x"},
        {{"a.tmd", "b.tmd"}, "b.tmd"},
        {{"--dump-frame"}, "--dump-frame"},
        {{"--dump-frame", ""}, "empty"},
        {{"--dump-frame", "frame.xyz"}, ".png"},
        {{"--scale", "0"}, "from 1 to 8"},
        {{"--scale", "9"}, "from 1 to 8"},
        {{"--scale", "2.5"}, "from 1 to 8"},
        {{"--threads", "0"}, "positive whole number"},
        {{"--threads", "abc"}, "positive whole number"},
        {{"--dump-frame", "."}, "is a folder"},
        {{""}, "empty"},
    };
    for (const auto& c : cases) {
        DemoOptions options;
        const std::string error = parse(c.arguments, options);
        // Every case has at least one argument, so arguments[0] exists.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.arguments[0] << ": " << error;
    }
}

} // namespace
} // namespace swr
