#pragma once
// A diagnostic text console on the process's standard error (or any other descriptor).
// Colours are ANSI escape sequences, sent only when the console is a terminal, so logs
// redirected to a file or a pipe stay plain text.
#include <cstddef>
#include <cstdint>

namespace swr {

enum class ConsoleColor : int32_t {
    Default,
    Black,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White,
};

class DebugConsole {
public:
    DebugConsole() = default;
    ~DebugConsole();

    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Opens on standard error.
    bool open();
    // Opens on a duplicate of descriptor, which the caller keeps owning.
    bool open(int descriptor);
    // Restores the default colour if it was changed, then closes.
    void close();
    bool isOpen() const { return handle_ != INVALID_HANDLE; }
    bool usesColor() const { return usesColor_; }

    // Writes text and a single line feed. Failures go unnoticed: the console is a diagnostic
    // aid and must never stop the program.
    void writeLine(const char* text);
    // Colour of the text written after this call; does nothing on a console without colours.
    void setColor(ConsoleColor color);

private:
    static constexpr int INVALID_HANDLE = -1;

    void writeAll(const char* text, size_t length);

    int handle_ = INVALID_HANDLE;
    bool usesColor_ = false;
    bool colorChanged_ = false;
};

} // namespace swr
