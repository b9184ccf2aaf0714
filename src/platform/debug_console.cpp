/*
 * Writes diagnostic lines to a private duplicate of a descriptor, and colours them with ANSI
 * escapes only when that duplicate is a terminal. open duplicates the descriptor and decides once
 * whether colour is used. setColor records whether a non-default colour is active, so close can
 * reset it before releasing the duplicate. Every write goes through writeAll, which loops over
 * partial writes.
 */
#include "platform/debug_console.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace swr {

namespace {

// SGR parameters: 0 resets every attribute, 30 to 37 select the eight standard foregrounds.
const char* colorSequence(ConsoleColor color)
{
    switch (color) {
    case ConsoleColor::Default: return "\x1b[0m";
    case ConsoleColor::Black: return "\x1b[30m";
    case ConsoleColor::Red: return "\x1b[31m";
    case ConsoleColor::Green: return "\x1b[32m";
    case ConsoleColor::Yellow: return "\x1b[33m";
    case ConsoleColor::Blue: return "\x1b[34m";
    case ConsoleColor::Magenta: return "\x1b[35m";
    case ConsoleColor::Cyan: return "\x1b[36m";
    case ConsoleColor::White: return "\x1b[37m";
    }
    // Reached only for a value outside the enumerators, such as a cast integer; it falls back to
    // the reset.
    return "\x1b[0m";
}

} // namespace

DebugConsole::~DebugConsole()
{
    close();
}

bool DebugConsole::open()
{
    return open(STDERR_FILENO);
}

bool DebugConsole::open(int descriptor)
{
    // Reopening first releases any earlier duplicate and restores its colour, so one object never
    // holds two descriptors.
    close();
    // A private duplicate lets close() release the console without closing the caller's stream.
    handle_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    // On failure the handle returns to the invalid marker, so isOpen reports false and writeLine
    // writes nothing.
    if (handle_ < 0) {
        handle_ = INVALID_HANDLE;
        return false;
    }
    // A file or pipe gives isatty 0, which makes setColor a no-op until the next open.
    usesColor_ = isatty(handle_) == 1;
    colorChanged_ = false;
    return true;
}

void DebugConsole::close()
{
    if (handle_ == INVALID_HANDLE) {
        return;
    }
    // The reset must go out while handle_ is still valid, so the terminal is not left coloured.
    if (colorChanged_) {
        setColor(ConsoleColor::Default);
    }
    ::close(handle_);
    handle_ = INVALID_HANDLE;
    usesColor_ = false;
    colorChanged_ = false;
}

void DebugConsole::writeLine(const char* text)
{
    if (handle_ == INVALID_HANDLE) {
        return;
    }
    writeAll(text, std::strlen(text));
    writeAll("\n", 1);
}

void DebugConsole::setColor(ConsoleColor color)
{
    // usesColor_ is false whenever the console is closed, so this also keeps writes off an invalid
    // handle.
    if (!usesColor_) {
        return;
    }
    const char* sequence = colorSequence(color);
    writeAll(sequence, std::strlen(sequence));
    // Setting Default clears the flag, so close sends no second reset.
    colorChanged_ = color != ConsoleColor::Default;
}

void DebugConsole::writeAll(const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(handle_, text, length);
        // An interrupted write is retried; any other error, or a zero-byte write, ends the loop
        // and drops the rest.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        // If 4 of 10 bytes are written, the loop advances by 4 and retries the remaining 6.
        text += written;
        length -= static_cast<size_t>(written);
    }
}

} // namespace swr
