// swr-pipeline-pictures writes its five pictures at the scale asked for, and its last picture is
// the frame swr-render draws for the same camera.
#include <gtest/gtest.h>

#include <string>

#include "image/image_file.h"
#include "program_run.h"
#include "surface/surface.h"

namespace swr::test {
namespace {

const std::string MODEL = std::string(SWR_ASSETS_DIR) + "/chess.tmd";

TEST(PipelinePictures, WritesEveryStageAndTheFrameSwrRenderDraws)
{
    Scratch scratch;
    // The same model, size and angle as the swr-render run below, drawn at scale 2 with 3 threads,
    // so only the scaling should separate the two final frames.
    const ProgramRun pictures = runProgram("swr-pipeline-pictures",
                                           {"pictures", "--model", MODEL, "--size", "96x60", "--angle", "0.6",
                                            "--threads", "3", "--scale", "2"},
                                           scratch.path());
    ASSERT_EQ(pictures.status, 0) << pictures.errors;
    // A successful run also reports on standard output how many bands each draw used.
    EXPECT_NE(pictures.output.find("bands per draw: "), std::string::npos) << pictures.output;
    const ProgramRun render =
        runProgram("swr-render", {MODEL, "--size", "96x60", "--angle", "0.6", "--out", "frame.png"}, scratch.path());
    ASSERT_EQ(render.status, 0) << render.errors;

    for (const char* name : {"vertices.png", "polygons.png", "bands.png", "depth.png", "frame.png"}) {
        SCOPED_TRACE(name);
        Surface picture;
        std::string error;
        ASSERT_TRUE(readImage(picture, scratch.file(std::string("pictures/") + name), error)) << error;
        // Every picture is the 96 x 60 frame doubled: 192 x 120.
        EXPECT_EQ(picture.width(), 192);
        EXPECT_EQ(picture.height(), 120);
    }
    Surface doubled;
    Surface frame;
    std::string error;
    ASSERT_TRUE(readImage(doubled, scratch.file("pictures/frame.png"), error)) << error;
    ASSERT_TRUE(readImage(frame, scratch.file("frame.png"), error)) << error;
    long differing = 0;
    for (int y = 0; y < doubled.height(); ++y) {
        for (int x = 0; x < doubled.width(); ++x) {
            // Integer halving maps each 2 x 2 block onto one pixel of the frame: for example, (5,
            // 3) is compared with (2, 1).
            differing += *doubled.pixelAddress(x, y) != *frame.pixelAddress(x / 2, y / 2) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(PipelinePictures, RefusesAMissingFolderAndAnUnreadableModel)
{
    Scratch scratch;
    const ProgramRun noFolder = runProgram("swr-pipeline-pictures", {}, scratch.path());
    // Leaving out the folder is a usage error (status 2); a model that cannot be read is a run
    // failure (status 1), and the message must name the file.
    EXPECT_EQ(noFolder.status, 2);
    const ProgramRun noModel = runProgram("swr-pipeline-pictures", {"out", "--model", "missing.tmd"}, scratch.path());
    EXPECT_EQ(noModel.status, 1);
    EXPECT_NE(noModel.errors.find("missing.tmd"), std::string::npos) << noModel.errors;
}

} // namespace
} // namespace swr::test
