/*
 * Tests the File wrapper and MemoryReader through small files made in a TempDir. They cover the
 * reason each failed open reports through openError, and that Write mode truncates. They also
 * check that reads return a short count at the end of data and then zero, and that readValue fills
 * only the bytes it got.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "io/file.h"
#include "io/memory_reader.h"
#include "temp_dir.h"

namespace swr {
namespace {

using testing::TempDir;

TEST(File, FailedOpensLeaveItClosedWithItsSize)
{
    TempDir dir;
    File file;
    ASSERT_TRUE(file.open(dir.write("three", "abc").c_str(), FileMode::Read));
    ASSERT_EQ(file.size(), 3);
    file.close();

    EXPECT_FALSE(file.open(dir.path("missing").c_str(), FileMode::Read));
    EXPECT_STREQ(file.openError(), "cannot open file");
    EXPECT_FALSE(file.open(dir.write("empty", "").c_str(), FileMode::Read));
    EXPECT_STREQ(file.openError(), "file is empty");
    EXPECT_FALSE(file.open(dir.path().c_str(), FileMode::Read)); // a directory
    EXPECT_STREQ(file.openError(), "is a folder, not a file");
    EXPECT_FALSE(file.isOpen());
    // Failed opens do not reset size, which still reports the 3 bytes of the last successful open.
    EXPECT_EQ(file.size(), 3);

    // FileMode::None must fail without creating the file.
    EXPECT_FALSE(file.open(dir.path("untouched").c_str(), FileMode::None));
    EXPECT_FALSE(std::filesystem::exists(dir.path("untouched")));
}

TEST(File, WriteTruncatesAndReadStopsAtTheEnd)
{
    TempDir dir;
    const std::string path = dir.write("data", "old contents");
    {
        File file;
        ASSERT_TRUE(file.open(path.c_str(), FileMode::Write));
        EXPECT_EQ(file.size(), 0);
        EXPECT_EQ(file.write("abc", 3), 3);
    }
    File file;
    ASSERT_TRUE(file.open(path.c_str(), FileMode::Read));
    EXPECT_EQ(file.size(), 3);
    char buffer[10] = {};
    EXPECT_EQ(file.read(buffer, 10), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(file.read(buffer, 10), 0);
    file.close();
    // A second close on an already closed File must be harmless.
    file.close();
}

TEST(File, ReadValueKeepsTheBytesTheFileLacks)
{
    TempDir dir;
    File file;
    ASSERT_TRUE(file.open(dir.write("one", "\x34").c_str(), FileMode::Read));
    uint16_t value = 0xABCD;
    // Only one byte is available, so the count is 1 and the high byte keeps its prior 0xAB.
    EXPECT_EQ(file.readValue(value), 1);
    EXPECT_EQ(value, 0xAB34); // little-endian: the file's byte is the low one
}

TEST(MemoryReader, NeverReadsPastTheBlock)
{
    const char block[5] = {'a', 'b', 'c', 'd', 'e'};
    MemoryReader reader(block, 5);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(reader.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(reader.read(buffer, 3), 2);
    // The short read copied "de" only; the third byte keeps the 'c' from the previous call.
    EXPECT_EQ(std::string(buffer, 3), "dec");
    EXPECT_EQ(reader.read(buffer, 3), 0);
    // A negative size reads nothing and leaves the position at the end.
    EXPECT_EQ(reader.read(buffer, -1), 0);
    EXPECT_EQ(reader.position(), 5);
}

} // namespace
} // namespace swr
