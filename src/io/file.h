#pragma once
// A file read or written byte for byte (no newline translation) that knows its length from
// the moment it is opened. Loaders open a fresh File per file and read it whole.
#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace swr {

enum class FileMode : int32_t {
    None = 0,
    Read = 1,
    Write = 2,
};

class File {
public:
    File() = default;
    ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Write creates or truncates the file; any other non-None mode reads. Reading an empty
    // file, or one whose length does not fit the 32-bit size, fails and leaves the File closed.
    // On failure size() keeps its earlier value and openError() says why.
    bool open(const char* path, FileMode mode);
    void close();
    bool isOpen() const { return stream_ != nullptr; }

    // Both return the number of bytes really transferred (fewer at the end of the file).
    // A negative count transfers nothing.
    int32_t read(void* buffer, int32_t count);
    int32_t write(const void* buffer, int32_t count);

    // Reads the value's bytes in file order, so the file's byte order must be the machine's.
    // Bytes past the end of the file leave the matching bytes of value as they were.
    template <typename T>
    int32_t readValue(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return read(&value, static_cast<int32_t>(sizeof(T)));
    }

    int32_t size() const { return size_; }
    // Why the last open failed ("cannot open file", "file is empty", ...); empty after success.
    const char* openError() const { return openError_; }

private:
    std::FILE* stream_ = nullptr;
    int32_t size_ = 0;
    const char* openError_ = "";
};

} // namespace swr
