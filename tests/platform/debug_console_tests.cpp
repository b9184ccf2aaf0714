// The diagnostic console: plain lines on a pipe, colours only on a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/debug_console.h"

namespace swr {
namespace {

// Appends everything read until read returns 0 (end of input) or a negative error, so the caller
// must close every write end of a pipe first, or make the descriptor non-blocking, or the loop
// waits forever.
std::string drain(int descriptor)
{
    std::string text;
    char buffer[256];
    ssize_t count = 0;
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
    EXPECT_FALSE(console.usesColor());
    console.setColor(ConsoleColor::Red);
    console.writeLine("abc");
    console.close();
    // A second close and a write after closing must both be harmless; the drained text shows that
    // nothing reaches the pipe once the console is closed.
    console.close();
    console.writeLine("after close");
    EXPECT_EQ(drain(pipeEnds[0]), "abc\n");
    ::close(pipeEnds[0]);
}

TEST(DebugConsole, ColoursATerminalAndResetsItOnClose)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    const int terminal = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    {
        DebugConsole console;
        ASSERT_TRUE(console.open(terminal));
        EXPECT_TRUE(console.usesColor());
        console.setColor(ConsoleColor::Green);
        // The console goes out of scope here, so its closing must write the reset sequence that is
        // checked below.
        console.writeLine("ok");
    }
    ::close(terminal);
    // Non-blocking makes drain stop at the first empty read of the master instead of waiting for
    // more output.
    fcntl(master, F_SETFL, O_NONBLOCK);
    const std::string shown = drain(master);
    ::close(master);
    EXPECT_NE(shown.find("\x1b[32mok"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\x1b[0m"), std::string::npos) << shown;
}

} // namespace
} // namespace swr
