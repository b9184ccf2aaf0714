/*
 * Writes an output file all at once through a temporary sibling. create() makes the hidden
 * temporary with mkstemp, write() fills it by path, and commit() renames it over the target. The
 * destructor deletes the temporary unless commit succeeded. The calls go in that order, and write
 * and commit find no temporary file without a successful create.
 */
#include "import/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace swr::import {

namespace {

// Reads errno, so call it straight after the failing call, before anything else can change errno.
std::string systemError()
{
    return std::strerror(errno);
}

} // namespace

PendingFile::PendingFile(std::string targetPath) : targetPath_(std::move(targetPath)) {}

PendingFile::~PendingFile()
{
    // There is nothing to remove when create failed, and nothing after a successful rename, since
    // the temporary name is then gone.
    if (!temporaryPath_.empty() && !committed_) {
        std::remove(temporaryPath_.c_str());
    }
}

bool PendingFile::create(std::string& error)
{
    const std::filesystem::path target(targetPath_);
    // A hidden name in the same folder, so the final rename never crosses file systems.
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    const std::string text = (target.parent_path() / hidden).string();
    // mkstemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated buffer
    // rather than the string's own data.
    std::vector<char> name(text.begin(), text.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        error = targetPath_ + ": cannot create a file in its folder (" + systemError() + ")";
        return false;
    }
    temporaryPath_ = name.data();
    // mkstemp makes the file private; the result is an ordinary readable file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, static_cast<mode_t>(0666 & ~mask));
    close(descriptor);
    return true;
}

bool PendingFile::write(const std::string& data, std::string& error)
{
    std::FILE* file = std::fopen(temporaryPath_.c_str(), "wb");
    if (file == nullptr) {
        error = targetPath_ + ": cannot open for writing (" + systemError() + ")";
        return false;
    }
    // fclose runs whatever fwrite returned, so the handle is always closed. A failing close still
    // counts as a failed write, since buffered data may be lost there.
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = targetPath_ + ": write failed (" + systemError() + ")";
        return false;
    }
    return true;
}

bool PendingFile::commit(std::string& error)
{
    // rename replaces an existing target in one step within the same file system.
    if (temporaryPath_.empty() || std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
        error = targetPath_ + ": cannot rename the finished file into place (" + systemError() + ")";
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace swr::import
