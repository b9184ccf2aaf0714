// The wall around the parsers: a crash, a runaway allocation or an endless loop in the child
// becomes an error in the parent, and the command then fails cleanly without output files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "import/reader_wall.h"
#include "import_test_support.h"

namespace swr::import {
namespace {

using test::IMPORT_DATA_DIR;

void crash()
{
    // A sanitizer build would print a report of the crash it is told to expect.
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    raise(SIGSEGV);
}

void hang()
{
    for (;;) {
        pause();
    }
}

char* volatile hoarded = nullptr;

void hoard()
{
    // 512 MiB, touched so that it is resident, then wait to be stopped.
    const size_t size = size_t(512) << 20;
    hoarded = new char[size];
    std::memset(hoarded, 1, size);
    hang();
}

TEST(ReaderWall, FaultsInTheChildBecomeErrors)
{
    const struct {
        void (*setup)();
        ReaderOutcome outcome;
        std::vector<std::string> messages; // any of these
    } cases[] = {
        // A sanitizer build reports the crash itself and exits with status 1.
        {crash, ReaderOutcome::Crashed, {"the reader crashed (signal 11)", "the reader crashed (exit status 1)"}},
        {hang, ReaderOutcome::OutOfTime, {"the reader took longer than 0.5 s"}},
        {hoard, ReaderOutcome::OutOfMemory, {"the reader needed more than 256 MiB of memory"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messages[0]);
        ReaderLimits limits;
        limits.seconds = c.outcome == ReaderOutcome::OutOfTime ? 0.5 : 30.0;
        limits.memoryMiB = 256;
        limits.childSetup = c.setup;
        SourceModel model;
        std::string error;
        ReaderReport report;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(readSceneBehindWall(IMPORT_DATA_DIR + "/cube.obj", ReadOptions(), limits, model, error, &report));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_FALSE(report.insideLibrary);
        EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), error), c.messages.end()) << error;
        EXPECT_TRUE(model.meshes.empty());
    }
}

TEST(ReaderWall, ModelsAndReaderErrorsComeBackWhole)
{
    SourceModel model;
    std::string error;
    ReaderReport report;
    ASSERT_TRUE(readSceneBehindWall(IMPORT_DATA_DIR + "/materials.obj", ReadOptions(), ReaderLimits(), model, error,
                                    &report));
    EXPECT_EQ(report.outcome, ReaderOutcome::Read);
    ASSERT_EQ(model.meshes.size(), 3u);
    ASSERT_EQ(model.materials.size(), 3u);
    size_t images = 0;
    for (const SourceMaterial& material : model.materials) {
        images += material.image.empty() ? 0 : 1;
        EXPECT_EQ(material.image.pixels.size(), material.image.empty() ? 0u : 4u * 4u * 4u);
    }
    EXPECT_EQ(images, 1u);

    EXPECT_FALSE(readSceneBehindWall(IMPORT_DATA_DIR + "/nothing.obj", ReadOptions(), ReaderLimits(), model, error,
                                     &report));
    EXPECT_EQ(report.outcome, ReaderOutcome::Refused);
    EXPECT_NE(error.find("nothing.obj"), std::string::npos) << error;
}

} // namespace
} // namespace swr::import
