/*
 * Turns the --threads option or the SWR_THREADS variable into a thread count. When the option is
 * present, the variable is not read. The text is parsed as a decimal count and capped at four
 * threads per core. A setting that is capped or rejected yields a warning that names where it came
 * from.
 */
#include "app/render_threads.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace swr {

namespace {

enum class CountText { Invalid, Valid, TooLarge };

// A positive decimal whole number; TooLarge when above limit (however many digits it has).
CountText readCount(const char* text, int limit, int& count)
{
    const char* end = text + std::strlen(text);
    unsigned long long value = 0;
    // from_chars accepts no sign or space, so "-3", "+3" and "" stop at text and are Invalid;
    // trailing text such as "3x" leaves stop before end.
    const auto [stop, failure] = std::from_chars(text, end, value, 10);
    if (stop != end || stop == text) {
        return CountText::Invalid;
    }
    // This is checked before the zero test, so an overflowing count of any length is capped, not
    // rejected: with 8 cores, "100" gives 32.
    if (failure == std::errc::result_out_of_range || (failure == std::errc() && value > static_cast<unsigned>(limit))) {
        count = limit;
        return CountText::TooLarge;
    }
    if (failure != std::errc() || value == 0) {
        return CountText::Invalid;
    }
    count = static_cast<int>(value);
    return CountText::Valid;
}

std::string coresText(int cores)
{
    return std::to_string(cores) + (cores == 1 ? " core" : " cores");
}

} // namespace

bool isThreadCount(const std::string& text)
{
    int count = 0;
    // A limit of 1 makes every positive number either Valid or TooLarge, so only the form of the
    // text is tested.
    return readCount(text.c_str(), 1, count) != CountText::Invalid;
}

ThreadChoice chooseRenderThreads(const char* option, const char* environment, int cores)
{
    const int limit = 4 * cores;
    ThreadChoice choice;
    choice.count = cores;
    const bool fromOption = option != nullptr;
    const char* setting = fromOption ? option : environment;
    if (setting == nullptr) {
        return choice;
    }
    const std::string name = fromOption ? std::string("--threads ") + setting : std::string("SWR_THREADS=") + setting;
    switch (readCount(setting, limit, choice.count)) {
    case CountText::Valid:
        break;
    case CountText::TooLarge:
        choice.warning = name + " is more than 4 threads per core (" + coresText(cores) + "): using " +
                         std::to_string(limit);
        break;
    case CountText::Invalid:
        choice.count = cores;
        choice.warning = name + " is not a positive whole number: using " + std::to_string(cores) +
                         " (one thread per core)";
        break;
    }
    return choice;
}

ThreadChoice chooseRenderThreads(const std::string& option)
{
    // hardware_concurrency returns 0 when the count is unknown, and one core is then assumed.
    const unsigned cores = std::thread::hardware_concurrency();
    return chooseRenderThreads(option.empty() ? nullptr : option.c_str(), std::getenv("SWR_THREADS"),
                               cores > 0 ? static_cast<int>(cores) : 1);
}

} // namespace swr
