#pragma once
// Parses a model file behind a wall: the foreign parsers run in a child process whose memory
// and time the parent watches, so that a crash, a runaway allocation or an endless loop inside
// them becomes an error message rather than the end of the program. The child sends the
// SourceModel back through a pipe.
#include <cstddef>
#include <string>

#include "import/scene_reader.h"
#include "import/source_model.h"

namespace swr::import {

struct ReaderLimits {
    // Resident memory of the child, watched by the parent (an address-space limit would stop a
    // sanitizer build from mapping its shadow memory). Defaults that fit a 2-core, 24 GiB
    // machine running a few other jobs.
    size_t memoryMiB = 8192;
    double seconds = 120.0;
    // Run first thing in the child, for instance to undo signal handlers the caller installed;
    // may be null.
    void (*childSetup)() = nullptr;
};

enum class ReaderOutcome {
    Read,        // the model came back
    Refused,     // the reader ended normally with an error (not a model, no triangles, ...)
    Crashed,     // the child died or sent something broken
    OutOfMemory, // stopped at the memory limit
    OutOfTime,   // stopped at the time limit
};

struct ReaderReport {
    ReaderOutcome outcome = ReaderOutcome::Read;
    // For a crash: whether it happened inside a foreign library (Assimp, the image decoder)
    // rather than in this program's own code.
    bool insideLibrary = false;
};

// readScene in a child process. On failure error says why without naming the path:
// "the reader crashed (signal 11)", "the reader took longer than 120 s", "the reader needed
// more than 8192 MiB of memory", or the reader's own message.
bool readSceneBehindWall(const std::string& path, const ReadOptions& options, const ReaderLimits& limits,
                         SourceModel& model, std::string& error, ReaderReport* report = nullptr);

// Whether the limits are usable (a positive memory limit and time limit).
bool validLimits(const ReaderLimits& limits);

} // namespace swr::import
