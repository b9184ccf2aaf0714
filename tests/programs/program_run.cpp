/*
 * Runs a built program as a child process in a given folder and captures its exit status and
 * everything it writes. runProgram builds the argument array before forking. It redirects the
 * child's standard output and error into two hidden files in that folder, waits for the child,
 * then reads those files and deletes them. Scratch makes a temporary folder named by process id
 * and a counter and deletes it with its contents when destroyed. readBytes returns a whole file,
 * or an empty string when it cannot be opened.
 */
#include "program_run.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace swr::test {

namespace {

// Atomic, so Scratch folders made on different threads still get distinct numbers.
std::atomic<int> scratchCount{0};

} // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, const std::vector<std::string>& environment)
{
    const std::string executable = std::string(SWR_BIN_DIR) + "/" + program;
    // The capture files sit in the working folder itself and are removed after reading, so
    // Scratch::listing sees only what the program created.
    const std::filesystem::path outPath = directory / ".run-output";
    const std::filesystem::path errPath = directory / ".run-errors";
    std::vector<std::string> words{executable};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into words, which stay alive in this frame until the child calls execv.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || chdir(directory.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            _exit(127);
        }
        for (const std::string& entry : environment) {
            // putenv keeps the given pointer rather than a copy, and the caller's strings stay
            // alive in the child until it calls exec.
            putenv(const_cast<char*>(entry.c_str()));
        }
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal leaves status at -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.output = readBytes(outPath.string());
    run.errors = readBytes(errPath.string());
    std::error_code ignored;
    std::filesystem::remove(outPath, ignored);
    std::filesystem::remove(errPath, ignored);
    return run;
}

Scratch::Scratch()
{
    path_ = std::filesystem::temp_directory_path() /
            ("swr-programs-" + std::to_string(getpid()) + "-" + std::to_string(scratchCount++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

Scratch::~Scratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> Scratch::listing() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
        names.push_back(std::filesystem::relative(entry.path(), path_).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace swr::test
