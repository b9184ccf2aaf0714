#pragma once
// An output file that appears complete or not at all: it is written under a temporary name in
// the target's folder and renamed over the target only when commit() is called. Dropped
// without commit (a failure on the way, an early return), the temporary file is removed.
#include <string>

namespace swr::import {

class PendingFile {
public:
    explicit PendingFile(std::string targetPath);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the (empty) temporary file; write it through temporaryPath().
    bool create(std::string& error);
    const std::string& temporaryPath() const { return temporaryPath_; }
    const std::string& targetPath() const { return targetPath_; }

    // Writes data to the temporary file in one go.
    bool write(const std::string& data, std::string& error);

    // Renames the temporary file over the target.
    bool commit(std::string& error);

private:
    std::string targetPath_;
    std::string temporaryPath_;
    bool committed_ = false;
};

} // namespace swr::import
