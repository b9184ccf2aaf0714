/*
 * Shared CLI11 plumbing for every program: number readers built on std::from_chars, validators
 * that turn a refused text into a message naming what is accepted, and option adders that pair a
 * reader with its validator. Each added option takes the raw text through a string callback, so
 * CLI11's own number conversion never runs; the callback stores the value through the reader and
 * drops its result, while the check reports text the reader refuses. parseCommandLine turns
 * CLI11's exceptions into printed answers and exit statuses, and usageError gives mistakes found
 * later the same one-line form.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/render_threads.h"
#include "image/image_file.h"

namespace swr {

namespace {

constexpr const char* VERSION = "0.1";

// When the reader refuses, a second read as double tells a finite number too large for float (such
// as "1e39") apart from text that is no number at all (such as "abc" or "nan"), so the message
// says which.
CLI::Validator floatValidator()
{
    return CLI::Validator(
        [](std::string& text) {
            float value = 0.0f;
            if (parseFloatArgument(text.c_str(), value)) {
                return std::string();
            }
            double wide = 0.0;
            const char* end = text.c_str() + text.size();
            const auto [stop, failure] = std::from_chars(text.c_str(), end, wide, std::chars_format::general);
            if (failure == std::errc() && stop == end && std::isfinite(wide)) {
                return "'" + text + "' is beyond the largest number (about 3.4e38)";
            }
            return "'" + text + "' is not a finite decimal number";
        },
        "");
}

// The range is captured by value, so the message names the same bounds the option's callback
// checks, e.g. "'9' is not a whole number from 1 to 8".
CLI::Validator intValidator(int minimum, int maximum)
{
    return CLI::Validator(
        [minimum, maximum](std::string& text) {
            int value = 0;
            return parseIntArgument(text.c_str(), value, minimum, maximum)
                       ? std::string()
                       : "'" + text + "' is not a whole number from " + std::to_string(minimum) + " to " +
                             std::to_string(maximum);
        },
        "");
}

CLI::Validator sizeValidator()
{
    return CLI::Validator(
        [](std::string& text) {
            int width = 0;
            int height = 0;
            return parseSizeArgument(text.c_str(), width, height)
                       ? std::string()
                       : "'" + text + "' is not a size WxH with each side from 1 to " + std::to_string(MAX_IMAGE_SIDE);
        },
        "");
}

} // namespace

// The error_code overload of is_directory does not throw; a path that does not exist is not a
// directory and passes here, so whether the file exists is left to whoever opens it.
const CLI::Validator NOT_A_FOLDER(
    [](std::string& path) {
        if (path.empty()) {
            return std::string("the file name is empty");
        }
        std::error_code ignored;
        return std::filesystem::is_directory(path, ignored) ? "'" + path + "' is a folder, not a file" : std::string();
    },
    "");

const CLI::Validator NOT_EMPTY([](std::string& path) { return path.empty() ? "the file name is empty" : ""; }, "");

// The folder check runs first and its message wins; the extension is looked at only for a path
// that is not a folder.
const CLI::Validator IMAGE_OUTPUT_CHECK(
    [](std::string& path) {
        std::string problem = NOT_A_FOLDER(path);
        if (problem.empty() && !imageFormatFor(path)) {
            problem = "'" + path + "': unknown image format (use " + IMAGE_EXTENSIONS + ")";
        }
        return problem;
    },
    "");

const CLI::Validator THREAD_COUNT_CHECK(
    [](std::string& text) { return isThreadCount(text) ? std::string() : "'" + text + "' is not a positive whole number"; },
    "");

// column_width sets the width of the option-name column in the help text.
void describeProgram(CLI::App& app, const std::string& description)
{
    app.description(description);
    // The same command line on every system: "/tmp/x" is a path, never a Windows-style "/x"
    // option (CLI11 reads those on Windows unless told not to).
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", app.get_name() + " " + VERSION);
    app.get_formatter()->column_width(26);
}

int usageError(const CLI::App& app, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nRun '%s --help' for the options.\n", app.get_name().c_str(), message.c_str(),
                 app.get_name().c_str());
    return 2;
}

// CLI11 signals help and version as exceptions derived from ParseError, so these three catches
// must stay ahead of the ParseError one, or --help would be printed as a mistake with status 2.
int parseCommandLine(CLI::App& app, int argc, const char* const* argv)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& answer) {
        std::printf("%s\n", answer.what());
        return 0;
    } catch (const CLI::ParseError& mistake) {
        // CLI11's own exit codes (100 and up) all mean a usage error here.
        return usageError(app, mistake.what());
    }
    // Parsing succeeded and the option callbacks have stored their values.
    return -1;
}

bool parseFloatArgument(const char* text, float& out)
{
    const char* end = text + std::strlen(text);
    // from_chars takes no leading '+' and, in general format, no hexadecimal; it rounds once.
    float value = 0.0f;
    const auto [stop, failure] = std::from_chars(text, end, value, std::chars_format::general);
    // stop == text means nothing was read (" 1" or "+1"); stop != end means text is left over, as
    // in "1.5x".
    if (stop != end || stop == text) {
        return false;
    }
    // For example "1e-50" is out of range for float but reads as a double below 1, so it becomes
    // 0.0f, and "-1e-50" becomes -0.0f; "1e39" reads as a double of 1e39 and is refused.
    if (failure == std::errc::result_out_of_range) {
        // Too small for a float rounds to zero, as in any float arithmetic; too large is refused.
        double wide = 0.0;
        std::from_chars(text, end, wide, std::chars_format::general);
        if (!(std::fabs(wide) < 1.0)) {
            return false;
        }
        value = std::signbit(wide) ? -0.0f : 0.0f;
    } else if (failure != std::errc() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// Base 10 means "08" reads as 8, never as octal; text beyond the range of int fails with
// result_out_of_range and is refused like any other failure.
bool parseIntArgument(const char* text, int& out, int minimum, int maximum)
{
    const char* end = text + std::strlen(text);
    int value = 0;
    const auto [stop, failure] = std::from_chars(text, end, value, 10);
    if (failure != std::errc() || stop != end || stop == text || value < minimum || value > maximum) {
        return false;
    }
    out = value;
    return true;
}

// Splits at the first lowercase 'x': "640x480" gives 640 and 480, while "640x480x2" fails because
// "480x2" leaves text over and "640X480" has no 'x'. Both outputs are written only after both
// sides pass.
bool parseSizeArgument(const char* text, int& width, int& height)
{
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr) {
        return false;
    }
    const std::string widthText(text, cross);
    int parsedWidth = 0;
    int parsedHeight = 0;
    if (!parseIntArgument(widthText.c_str(), parsedWidth, 1, MAX_IMAGE_SIDE) ||
        !parseIntArgument(cross + 1, parsedHeight, 1, MAX_IMAGE_SIDE)) {
        return false;
    }
    width = parsedWidth;
    height = parsedHeight;
    return true;
}

// The callback's reader result is dropped: text the reader refuses is the validator's to report.
CLI::Option* addFloatOption(CLI::App& app, const std::string& name, float& value, const std::string& description)
{
    return app
        .add_option_function<std::string>(
            name, [&value](const std::string& text) { parseFloatArgument(text.c_str(), value); }, description)
        ->check(floatValidator())
        ->type_name("NUMBER");
}

CLI::Option* addIntOption(CLI::App& app, const std::string& name, int& value, int minimum, int maximum,
                          const std::string& description)
{
    return app
        .add_option_function<std::string>(
            name,
            [&value, minimum, maximum](const std::string& text) {
                parseIntArgument(text.c_str(), value, minimum, maximum);
            },
            description)
        ->check(intValidator(minimum, maximum))
        ->type_name("N");
}

CLI::Option* addSizeOption(CLI::App& app, const std::string& name, int& width, int& height,
                           const std::string& description)
{
    return app
        .add_option_function<std::string>(
            name, [&width, &height](const std::string& text) { parseSizeArgument(text.c_str(), width, height); },
            description)
        ->check(sizeValidator())
        ->type_name("WxH");
}

// parent_path of "chess.tmd" is empty, meaning the working directory; "models/chess.tmd" gives
// "models". A positional option (a name without a leading '-') gets an empty type name, so the
// help text shows no FILE after it.
CLI::Option* addModelOption(CLI::App& app, const std::string& name, std::string& path, std::string& textureDirectory,
                            const std::string& description)
{
    return app
        .add_option_function<std::string>(
            name,
            [&path, &textureDirectory](const std::string& text) {
                path = text;
                textureDirectory = std::filesystem::path(text).parent_path().string();
            },
            description)
        ->check(NOT_EMPTY)
        ->type_name(name.starts_with("-") ? "FILE" : "");
}

} // namespace swr
