#pragma once
// How many threads the renderer draws with, the same for every program: the --threads option
// when given, else the SWR_THREADS environment variable, else one per processor core. A count
// is a positive whole number; counts above 4 x the core count are lowered to that with a
// warning (more threads than that only wait on each other). A variable that is not a positive
// whole number is ignored with a warning; for the option that is a usage error, caught by
// isThreadCount before this is asked.
#include <string>

namespace swr {

struct ThreadChoice {
    int count = 1;
    std::string warning; // empty when the setting was used as given
};

// option: the --threads text, or null when not given. environment: SWR_THREADS, or null when
// unset. cores: the processor count (at least 1).
ThreadChoice chooseRenderThreads(const char* option, const char* environment, int cores);

// The same for this process: its environment and its processor count.
ThreadChoice chooseRenderThreads(const std::string& option);

// Whether the text is a thread count: a positive whole number (of any size).
bool isThreadCount(const std::string& text);

} // namespace swr
