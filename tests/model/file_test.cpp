/*
 * Tests the File wrapper, the bounded MemoryReader and DebugConsole. The File tests run in a
 * TempDir and check failed opens and their messages, that write mode truncates, that reads stop at
 * the end, and that readValue fills only the bytes present. The DebugConsole tests write through a
 * pipe, which receives plain text, and a pseudo-terminal, which receives ANSI colour codes; drain
 * collects whatever reached the reading end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "model/debug_console.h"
#include "model/file.h"
#include "model/memory_reader.h"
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
    // A failed open keeps the size from the last successful open, 3, rather than resetting it.
    EXPECT_EQ(file.size(), 3);

    // FileMode::None fails without creating anything on disk.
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
        // Write mode truncated the 12 bytes of old contents to nothing.
        EXPECT_EQ(file.size(), 0);
        EXPECT_EQ(file.write("abc", 3), 3);
    }
    File file;
    ASSERT_TRUE(file.open(path.c_str(), FileMode::Read));
    EXPECT_EQ(file.size(), 3);
    char buffer[10] = {};
    // 10 bytes are asked for and the 3 available come back; the zeroed buffer leaves them
    // terminated.
    EXPECT_EQ(file.read(buffer, 10), 3);
    EXPECT_STREQ(buffer, "abc");
    // At the end of the file read returns 0.
    EXPECT_EQ(file.read(buffer, 10), 0);
    file.close();
    // A second close on a closed file must not fail.
    file.close();
}

TEST(File, ReadValueKeepsTheBytesTheFileLacks)
{
    TempDir dir;
    File file;
    ASSERT_TRUE(file.open(dir.write("one", "\x34").c_str(), FileMode::Read));
    uint16_t value = 0xABCD;
    // One byte was read, and only the low byte of the two was overwritten.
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
    // Only 2 bytes remain, and buffer[2] keeps the 'c' from the first read.
    EXPECT_EQ(reader.read(buffer, 3), 2);
    EXPECT_EQ(std::string(buffer, 3), "dec");
    EXPECT_EQ(reader.read(buffer, 3), 0);
    // A negative count reads nothing and leaves the position at 5.
    EXPECT_EQ(reader.read(buffer, -1), 0);
    EXPECT_EQ(reader.position(), 5);
}

std::string drain(int descriptor)
{
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    // Stops when read returns 0 at end of stream, or -1 on error or, on a non-blocking descriptor,
    // when nothing is waiting.
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

TEST(DebugConsole, WritesPlainLinesToAPipe)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    DebugConsole console;
    ASSERT_TRUE(console.open(pipeEnds[1]));
    ::close(pipeEnds[1]); // the console holds its own duplicate
    // A pipe is not a terminal, so setColor below writes no escape codes.
    EXPECT_FALSE(console.usesColor());
    console.setColor(ConsoleColor::Red);
    console.writeLine("abc");
    console.close();
    console.close();
    // Writing after close is dropped, so the pipe holds only "abc\n".
    console.writeLine("after close");
    // drain reaches end of stream because closing the console released the last open write end.
    EXPECT_EQ(drain(pipeEnds[0]), "abc\n");
    ::close(pipeEnds[0]);
}

TEST(DebugConsole, ColoursATerminalAndResetsItOnClose)
{
    // Skipped where no pseudo-terminal can be allocated.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    // The console is given the slave side, which reports itself as a terminal.
    const int terminal = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    {
        DebugConsole console;
        ASSERT_TRUE(console.open(terminal));
        EXPECT_TRUE(console.usesColor());
        console.setColor(ConsoleColor::Green);
        console.writeLine("ok");
    }
    ::close(terminal);
    // Non-blocking, so drain stops once the buffered output is read instead of waiting for more.
    fcntl(master, F_SETFL, O_NONBLOCK);
    const std::string shown = drain(master);
    ::close(master);
    // In ANSI SGR, 32 selects green and 0 resets; the reset comes from the console's destructor at
    // the end of the block above.
    EXPECT_NE(shown.find("\x1b[32mok"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\x1b[0m"), std::string::npos) << shown;
}

} // namespace
} // namespace swr
