#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/demo_options.h"

namespace swr {
namespace {

OptionsResult parse(std::vector<const char*> arguments, DemoOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "sw-rasterizer");
    return parseDemoOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(DemoOptions, ModelAndTextureFolder)
{
    const struct {
        std::vector<const char*> arguments;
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
        std::string error;
        EXPECT_EQ(parse(c.arguments, options, error), OptionsResult::Run) << error;
        EXPECT_EQ(options.modelPath, c.model);
        EXPECT_EQ(options.textureDirectory, c.textureDirectory);
        EXPECT_FALSE(options.printCamera);
        EXPECT_TRUE(options.dumpFramePath.empty());
    }
}

TEST(DemoOptions, ReportingOptions)
{
    DemoOptions options;
    std::string error;
    EXPECT_EQ(parse({"--dump-frame", "out.dib16", "m/x.tmd", "--print-camera"}, options, error), OptionsResult::Run);
    EXPECT_TRUE(options.printCamera);
    EXPECT_EQ(options.dumpFramePath, "out.dib16");
    EXPECT_EQ(options.modelPath, "m/x.tmd");

    DemoOptions help;
    EXPECT_EQ(parse({"--print-camera", "--help", "--bogus"}, help, error), OptionsResult::Help);
}

TEST(DemoOptions, MistakesAreErrorsThatNameTheProblem)
{
    const struct {
        std::vector<const char*> arguments;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x", "chess.tmd"}, "-x"},
        {{"a.tmd", "b.tmd"}, "b.tmd"},
        {{"--dump-frame"}, "--dump-frame"},
        {{"--dump-frame", ""}, "--dump-frame"},
        {{""}, "empty"},
    };
    for (const auto& c : cases) {
        DemoOptions options;
        std::string error;
        EXPECT_EQ(parse(c.arguments, options, error), OptionsResult::Error) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    EXPECT_NE(demoUsage("sw-rasterizer").find("usage: sw-rasterizer"), std::string::npos);
}

} // namespace
} // namespace swr
