#include "io/file.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace swr {

File::~File()
{
    close();
}

bool File::open(const char* path, FileMode mode)
{
    if (mode == FileMode::None) {
        openError_ = "no open mode given";
        return false;
    }
    // A folder opens for reading on some systems and would then be measured as a huge file.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        openError_ = "is a folder, not a file";
        return false;
    }
    const bool writing = mode == FileMode::Write;
    stream_ = std::fopen(path, writing ? "wb" : "rb");
    if (stream_ == nullptr) {
        openError_ = "cannot open file";
        return false;
    }
    // A directory opens on some systems but cannot be measured: ftell then fails or reports
    // a length no 32-bit size can hold.
    long length = -1;
    if (std::fseek(stream_, 0, SEEK_END) == 0) {
        length = std::ftell(stream_);
    }
    if (length < 0 || length > INT32_MAX || std::fseek(stream_, 0, SEEK_SET) != 0) {
        close();
        openError_ = length > INT32_MAX ? "file is larger than 2 GiB" : "cannot read file";
        return false;
    }
    if (!writing && length == 0) {
        close();
        openError_ = "file is empty";
        return false;
    }
    size_ = static_cast<int32_t>(length);
    openError_ = "";
    return true;
}

void File::close()
{
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
}

int32_t File::read(void* buffer, int32_t count)
{
    if (count <= 0) {
        return 0;
    }
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), stream_));
}

int32_t File::write(const void* buffer, int32_t count)
{
    if (count <= 0) {
        return 0;
    }
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), stream_));
}

} // namespace swr
