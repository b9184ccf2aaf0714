// Every program as a person runs it: a table per program of argument lists with the expected
// exit status and a fragment of what it says, and nothing created by mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace swr::test {
namespace {

const std::string MODEL = std::string(SWR_ASSETS_DIR) + "/chess.tmd";
const std::string CUBE = std::string(SWR_TEST_DATA_DIR) + "/import/cube.obj";
const std::string PICTURE = std::string(SWR_TEST_DATA_DIR) + "/import/alpha.png";

// One invocation of a program and what it must do.
struct Case {
    std::vector<std::string> arguments;
    int status;
    // Found on standard output for status 0, on standard error otherwise.
    std::string says;
    // Files the run creates in its working folder (beside the fixtures), sorted.
    std::vector<std::string> creates = {};
    // Extra "NAME=value" entries passed to runProgram for this case.
    std::vector<std::string> environment = {};
};

// The fixtures every case finds in its working folder.
const std::vector<std::string> FIXTURES = {"dir", "empty.tmd", "notes.txt", "points.obj"};

// FIXTURES must name exactly what this makes, since runTable compares the folder listing against
// it.
void makeFixtures(const Scratch& scratch)
{
    std::filesystem::create_directory(scratch.path() / "dir");
    std::ofstream(scratch.file("notes.txt")) << "no model here\n";
    std::ofstream(scratch.file("empty.tmd"));
    // Three vertices and three point elements, with no faces.
    std::ofstream(scratch.file("points.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1\np 2\np 3\n";
}

// Quotes each argument, so an empty argument still shows: for example, swr-render ''.
std::string describe(const std::string& program, const Case& c)
{
    std::string text = program;
    for (const std::string& argument : c.arguments) {
        text += " '" + argument + "'";
    }
    return text;
}

void runTable(const std::string& program, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // A fresh folder per case, so a file made by one case cannot affect the next.
        Scratch scratch;
        makeFixtures(scratch);
        const ProgramRun run = runProgram(program, c.arguments, scratch.path(), c.environment);
        const std::string what = describe(program, c);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.errors;
        const std::string& said = c.status == 0 ? run.output : run.errors;
        EXPECT_NE(said.find(c.says), std::string::npos) << what << " said:\n" << said;
        // The program name must not appear twice in a row as a prefix, as in "swr-render:
        // swr-render:".
        EXPECT_EQ(run.errors.find(program + ": " + program + ":"), std::string::npos) << what << "\n" << run.errors;
        if (c.status == 2) {
            // One line of what was wrong, one pointing to --help.
            EXPECT_EQ(run.errors.rfind(program + ": ", 0), 0u) << what << "\n" << run.errors;
            EXPECT_NE(run.errors.find("\nRun '" + program + " --help' for the options.\n"), std::string::npos)
                << what << "\n" << run.errors;
            // Exactly two newlines: the line saying what was wrong and the line pointing to
            // --help.
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << what << "\n" << run.errors;
        } else if (c.status == 1) {
            EXPECT_EQ(run.errors.rfind(program + ": ", 0), 0u) << what << "\n" << run.errors;
        }
        // Help is written to standard output only, so standard error must be empty.
        if (c.arguments.size() == 1 && (c.arguments[0] == "--help" || c.arguments[0] == "-h")) {
            EXPECT_EQ(run.errors, "") << what;
        }
        // The expected listing is the fixtures plus the case's creations, sorted to match
        // listing(); any file made by mistake fails the comparison.
        std::vector<std::string> expected = FIXTURES;
        expected.insert(expected.end(), c.creates.begin(), c.creates.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(scratch.listing(), expected) << what;
    }
}

// Cases every program answers the same way; usable holds arguments that would otherwise run.
std::vector<Case> commonCases(const std::string& program, std::vector<std::string> usable)
{
    // --bogus comes after arguments that would otherwise run, so the status-2 error comes from the
    // unknown option and not from something missing.
    std::vector<std::string> bogus = usable;
    bogus.push_back("--bogus");
    return {
        {{"--help"}, 0, "Usage: " + program},
        {{"-h"}, 0, "Usage: " + program},
        {{"--version"}, 0, program + " 0.1"},
        {bogus, 2, "--bogus"},
    };
}

std::vector<Case> withCommon(const std::string& program, std::vector<Case> cases,
                             std::vector<std::string> usable = {})
{
    std::vector<Case> all = commonCases(program, usable);
    all.insert(all.end(), cases.begin(), cases.end());
    return all;
}

// Without a model argument, the only cases that can be checked here are those that end before a
// window opens.
TEST(Programs, Demo)
{
    // Only cases that end before a window would open.
    runTable("sw-rasterizer", withCommon("sw-rasterizer", {
        {{"--scale", "9"}, 2, "from 1 to 8"},
        {{"--scale", "0"}, 2, "from 1 to 8"},
        {{"--scale", "two"}, 2, "from 1 to 8"},
        {{"--threads", "0"}, 2, "'0' is not a positive whole number"},
        {{"--threads", "abc"}, 2, "'abc' is not a positive whole number"},
        {{"--dump-frame", "frame.xyz"}, 2, ".png, .jpg, .jpeg, .bmp, .tga or .dib16"},
        {{"--dump-frame", "dir"}, 2, "'dir' is a folder"},
        {{"--dump-frame"}, 2, "--dump-frame"},
        {{"a.tmd", "b.tmd"}, 2, "b.tmd"},
        {{""}, 2, "empty"},
    }));
}

TEST(Programs, Render)
{
    // Status-0 cases with an empty says always match the output; only their exit status and
    // created files are checked.
    runTable("swr-render", withCommon("swr-render", {
        {{}, 2, "nothing to do"},
        {{MODEL, "--angle", "1"}, 2, "nothing to do"},
        {{MODEL, "--distance", "nan", "--out", "a.png"}, 2, "--distance: 'nan' is not a finite decimal number"},
        {{MODEL, "--distance", "inf", "--out", "a.png"}, 2, "'inf' is not a finite"},
        {{MODEL, "--angle", "0x1p3", "--out", "a.png"}, 2, "'0x1p3' is not a finite"},
        {{MODEL, "--angle", "1e39", "--out", "a.png"}, 2, "'1e39' is beyond the largest number"},
        {{MODEL, "--size", "16385x100", "--out", "a.png"}, 2, "each side from 1 to 16384"},
        {{MODEL, "--size", "320", "--out", "a.png"}, 2, "WxH"},
        {{MODEL, "--frames", "0"}, 2, "from 1 to 1000000"},
        {{MODEL, "--frames", "010x"}, 2, "from 1 to 1000000"},
        {{MODEL, "--threads", "0", "--out", "a.png"}, 2, "positive whole number"},
        {{MODEL, "--out", "a.xyz"}, 2, ".webp or .gif"},
        {{MODEL, "--out", "dir"}, 2, "'dir' is a folder"},
        {{MODEL, "--raw", "a.png"}, 2, ".dib16"},
        {{MODEL, "--frames", "3601", "--out", "spin.gif"}, 2, "at most 3600 frames"},
        {{MODEL, MODEL, "--out", "a.png"}, 2, "chess.tmd"},
        {{"dir", "--out", "a.png"}, 1, "dir: is a folder, not a file"},
        {{"empty.tmd", "--out", "a.png"}, 1, "empty.tmd: file is empty"},
        {{"missing.tmd", "--out", "a.png"}, 1, "missing.tmd: cannot open file"},
        {{MODEL, "--out", "nowhere/a.png"}, 1, "nowhere/a.png: cannot open for writing (No such file or directory)"},
        {{MODEL, "--distance", "-5", "--raw", "a.dib16"}, 0, "", {"a.dib16"}},
        {{MODEL, "--raw", "a.dib16"}, 0, "", {"a.dib16"}, {"SWR_THREADS=abc"}},
        {{MODEL, "--frames", "2", "--threads", "100000"}, 0, "frames=2 median_ms="},
    }));
    // The warnings themselves.
    Scratch scratch;
    // Warnings go to standard error, which the table checks only for failing runs, so the texts
    // are checked here.
    ProgramRun run = runProgram("swr-render", {MODEL, "--raw", "a.dib16"}, scratch.path(), {"SWR_THREADS=abc"});
    EXPECT_NE(run.errors.find("swr-render: warning: SWR_THREADS=abc is not a positive whole number"), std::string::npos)
        << run.errors;
    // A thread count above 4 per core draws a warning but the run still goes ahead.
    run = runProgram("swr-render", {MODEL, "--frames", "1", "--threads", "100000"}, scratch.path());
    EXPECT_NE(run.errors.find("swr-render: warning: --threads 100000 is more than 4 threads per core"),
              std::string::npos)
        << run.errors;
}

TEST(Programs, Gallery)
{
    // "g.png" makes the --bogus case otherwise complete, so its failure comes from the option
    // alone.
    runTable("swr-gallery", withCommon("swr-gallery", {
        {{}, 2, "OUT is required"},
        {{"gallery.xyz"}, 2, ".png, .jpg"},
        {{"dir"}, 2, "'dir' is a folder"},
        {{"a.png", "b.png"}, 2, "b.png"},
        {{"nowhere/g.png"}, 1, "nowhere/g.png: cannot open for writing (No such file or directory)"},
        {{"g.jpg"}, 0, "", {"g.jpg"}},
    }, {"g.png"}));
}

TEST(Programs, ChessGenerator)
{
    // With "out" as the usable argument, the --bogus run must exit before creating the folder,
    // since the listing allows only the fixtures.
    runTable("swr-chessgen", withCommon("swr-chessgen", {
        {{}, 2, "OUT_DIR is required"},
        {{""}, 2, "empty"},
        {{"a", "b"}, 2, "b"},
        {{"notes.txt"}, 1, "notes.txt: is a file, not a folder"},
        {{"notes.txt/x"}, 1, "notes.txt/x: cannot create the folder"},
        {{"new/sub"}, 0, "meshes", {"new", "new/sub", "new/sub/chess.tmd", "new/sub/chess_atlas.dib16"}},
    }, {"out"}));
}

TEST(Programs, Importer)
{
    // Both an input model and an output folder are given to the --bogus case, so only the unknown
    // option is wrong.
    runTable("swr-import", withCommon("swr-import", {
        {{}, 2, "IN is required"},
        {{CUBE}, 2, "OUT is required"},
        {{CUBE, "duck.tmd"}, 2, "swr-import writes into a folder: swr-import " + CUBE + " duck writes duck/NAME.tmd"},
        {{CUBE, "notes.txt"}, 2, "'notes.txt' is a file, not a folder"},
        {{CUBE, "out", "--name", "../x"}, 2, "not a usable name"},
        {{CUBE, "out", "extra"}, 2, "extra"},
        {{"--image", PICTURE, "b.xyz"}, 2, ".png, .jpg"},
        {{"--image", PICTURE, "dir"}, 2, "'dir' is a folder"},
        {{"--image", PICTURE, "b.png", "--z-up"}, 2, "--z-up belongs to model conversion"},
        {{"points.obj", "out"}, 1, "points.obj: the model has no"},
        {{"notes.txt", "out"}, 1, "notes.txt: not a model format Assimp reads"},
        {{"missing.obj", "out"}, 1, "missing.obj: no such file"},
        {{"empty.tmd", "out"}, 1, "empty.tmd: the file is empty"},
        {{"dir", "out"}, 1, "dir: is a folder"},
        {{CUBE, "out/sub", "--name", "box"}, 0, "box.tmd", {"out", "out/sub", "out/sub/box.dib16", "out/sub/box.tmd"}},
        {{"--image", PICTURE, "b.jpg"}, 0, "", {"b.jpg"}},
    }, {CUBE, "out"}));
}

} // namespace
} // namespace swr::test
