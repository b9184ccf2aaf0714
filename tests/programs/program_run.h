#pragma once
// Running one of the built programs with exact arguments in a scratch folder.
#include <filesystem>
#include <string>
#include <vector>

namespace swr::test {

struct ProgramRun {
    int status = -1;    // exit status; -1 when the program did not end normally
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs SWR_BIN_DIR/program with the arguments (each one word) in the given working directory,
// with extra "NAME=value" entries added to its environment.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, const std::vector<std::string>& environment = {});

// A fresh empty folder, removed with everything in it at the end.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Everything below the folder, as sorted relative paths.
    std::vector<std::string> listing() const;

private:
    std::filesystem::path path_;
};

std::string readBytes(const std::string& path);

} // namespace swr::test
