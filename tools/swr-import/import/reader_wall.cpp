/*
 * Runs readScene in a forked child, so a crash, hang or runaway allocation in the parsing
 * libraries ends only the child. The child reports over a pipe: marker bytes around each library
 * call, then a result byte, an 8-byte length and either an encoded model or an error text. The
 * parent polls the pipe and kills the child when it outruns the time or resident-memory limit. It
 * then reaps the child, checks its exit status and peak memory, and only then parses the collected
 * stream and decodes the model.
 */
#include "import/reader_wall.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "import/model_transfer.h"

namespace swr::import {

namespace {

// What the child writes: a marker byte each time it enters or leaves a foreign library, then
// one of the two result bytes, an 8-byte length and that many bytes (the model, or the error).
constexpr char ENTER_LIBRARY = 'L';
constexpr char LEAVE_LIBRARY = 'O';
constexpr char RESULT_MODEL = 'M';
constexpr char RESULT_ERROR = 'E';

// Upper bound on each wait, so the time and memory checks run about every 10 ms even while the
// child writes nothing.
constexpr int POLL_MILLISECONDS = 10;

// Set only in the child. markEnter and markLeave are passed as plain callbacks with no arguments,
// so they reach the pipe through this global.
int childPipe = -1;

// Keeps writing until every byte is out, retrying on EINTR. On any other failure the child exits
// with status 3, which the parent reports as a crash.
void writeAll(const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(childPipe, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            _exit(3);
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void markEnter()
{
    writeAll(&ENTER_LIBRARY, 1);
}

void markLeave()
{
    writeAll(&LEAVE_LIBRARY, 1);
}

[[noreturn]] void runChild(const std::string& path, const ReadOptions& options, const ReaderLimits& limits)
{
    // Runs first in the child, so whatever it sets up applies to the whole read.
    if (limits.childSetup != nullptr) {
        limits.childSetup();
    }
    ReadOptions walled = options;
    walled.enteringLibrary = markEnter;
    walled.leftLibrary = markLeave;
    SourceModel model;
    std::string error;
    std::string payload;
    char kind = RESULT_MODEL;
    if (readScene(path, walled, model, error)) {
        encodeModel(model, payload);
    } else {
        kind = RESULT_ERROR;
        payload = error;
    }
    const uint64_t size = payload.size();
    writeAll(&kind, 1);
    // The length goes out in native byte order, and parseStream reads it back with memcpy.
    writeAll(reinterpret_cast<const char*>(&size), sizeof(size));
    writeAll(payload.data(), payload.size());
    close(childPipe);
    // No destructors of the parent's objects and no exit handlers: the child only reads.
    _exit(0);
}

size_t residentBytes(pid_t child)
{
    const std::string path = "/proc/" + std::to_string(child) + "/statm";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return 0;
    }
    unsigned long long total = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &total, &resident);
    std::fclose(file);
    // The second field of statm is resident pages; multiplied by the page size it gives bytes, for
    // example 1000 pages of 4096 bytes is 4096000. An unreadable file yields 0, which never
    // exceeds the limit.
    return read == 2 ? static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::string numberText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Walks the child's stream: the markers, then the result. Returns true when the result is
// complete, with where the child last was.
bool parseStream(const std::string& stream, bool& insideLibrary, char& kind, size_t& payloadStart, size_t& payloadSize)
{
    insideLibrary = false;
    // Markers may repeat any number of times, and the last one seen decides insideLibrary.
    for (size_t i = 0; i < stream.size(); ++i) {
        const char c = stream[i];
        if (c == ENTER_LIBRARY || c == LEAVE_LIBRARY) {
            insideLibrary = c == ENTER_LIBRARY;
            continue;
        }
        // Any other byte, or fewer than 8 bytes after a result byte, means the stream is
        // incomplete or not in this format.
        if ((c != RESULT_MODEL && c != RESULT_ERROR) || stream.size() - i - 1 < sizeof(uint64_t)) {
            return false;
        }
        uint64_t size = 0;
        std::memcpy(&size, stream.data() + i + 1, sizeof(size));
        kind = c;
        payloadStart = i + 1 + sizeof(size);
        payloadSize = static_cast<size_t>(size);
        // True only if the payload fills the rest exactly. For "L", "O", "M", an 8-byte 5 and 5
        // bytes, payloadStart is 11 and the stream size is 16.
        return stream.size() - payloadStart == size;
    }
    return false;
}

void stopChild(pid_t child)
{
    // SIGKILL cannot be caught, so the child stops even inside a library; waitpid then reaps it so
    // no zombie is left.
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool validLimits(const ReaderLimits& limits)
{
    return limits.memoryMiB > 0 && limits.seconds > 0.0 && std::isfinite(limits.seconds);
}

bool readSceneBehindWall(const std::string& path, const ReadOptions& options, const ReaderLimits& limits,
                         SourceModel& model, std::string& error, ReaderReport* report)
{
    ReaderReport local;
    // Callers that pass no report still get one to fill, so the code below can always write to
    // result.
    ReaderReport& result = report != nullptr ? *report : local;
    result = ReaderReport();
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("cannot start the reader (") + std::strerror(errno) + ")";
        result.outcome = ReaderOutcome::Crashed;
        return false;
    }
    // Flushing first keeps output buffered in this process out of the child's copy of the buffers,
    // where it could be written a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        error = std::string("cannot start the reader (") + std::strerror(errno) + ")";
        close(fds[0]);
        close(fds[1]);
        result.outcome = ReaderOutcome::Crashed;
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        childPipe = fds[1];
        runChild(path, options, limits);
    }
    // The parent's write end must be closed, or read would never see end of file after the child
    // exits.
    close(fds[1]);

    const auto start = std::chrono::steady_clock::now();
    // For example, 512 MiB gives 536870912 bytes.
    const size_t memoryLimit = limits.memoryMiB * 1024 * 1024;
    std::string stream;
    char buffer[65536];
    bool open = true;
    while (open) {
        pollfd waiting{fds[0], POLLIN, 0};
        const int ready = poll(&waiting, 1, POLL_MILLISECONDS);
        if (ready > 0) {
            const ssize_t got = read(fds[0], buffer, sizeof(buffer));
            if (got > 0) {
                stream.append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // Reached on end of file, when the child has closed its end, or on a read error
                // other than EINTR; the exit status then tells what happened.
                open = false;
            }
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Checked only while the pipe is open. Once it has closed, the child has finished writing
        // and only the reaping remains.
        if (open && elapsed > limits.seconds) {
            stopChild(child);
            close(fds[0]);
            error = "the reader took longer than " + numberText(limits.seconds) + " s";
            result.outcome = ReaderOutcome::OutOfTime;
            return false;
        }
        if (open && residentBytes(child) > memoryLimit) {
            stopChild(child);
            close(fds[0]);
            error = "the reader needed more than " + std::to_string(limits.memoryMiB) + " MiB of memory";
            result.outcome = ReaderOutcome::OutOfMemory;
            return false;
        }
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and fills usage with its peak resident size. That size is in
    // kilobytes on Linux, which the check below scales by 1024.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // The child may have peaked between two looks; its peak counts all the same.
    if (static_cast<size_t>(usage.ru_maxrss) * 1024 > memoryLimit) {
        error = "the reader needed more than " + std::to_string(limits.memoryMiB) + " MiB of memory";
        result.outcome = ReaderOutcome::OutOfMemory;
        return false;
    }

    char kind = 0;
    size_t payloadStart = 0;
    size_t payloadSize = 0;
    // insideLibrary is filled even when the stream is cut off, so a crash report tells whether the
    // child died inside a foreign library.
    const bool complete = parseStream(stream, result.insideLibrary, kind, payloadStart, payloadSize);
    if (WIFSIGNALED(status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !complete) {
        result.outcome = ReaderOutcome::Crashed;
        if (WIFSIGNALED(status)) {
            error = "the reader crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
        } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            error = "the reader crashed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        } else {
            error = "the reader crashed (its answer was cut short)";
        }
        return false;
    }
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(stream.data()) + payloadStart;
    if (kind == RESULT_ERROR) {
        error.assign(reinterpret_cast<const char*>(payload), payloadSize);
        // The child read the file but refused it, and its own message is passed on as the error.
        result.outcome = ReaderOutcome::Refused;
        return false;
    }
    if (!decodeModel(payload, payloadSize, model)) {
        error = "the reader crashed (its answer was damaged)";
        result.outcome = ReaderOutcome::Crashed;
        // The answer was complete, so the child had finished reading; insideLibrary is cleared
        // rather than taken from the markers.
        result.insideLibrary = false;
        return false;
    }
    return true;
}

} // namespace swr::import
