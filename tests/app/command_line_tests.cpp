// The number readers behind every program's options, and the thread-count rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/render_threads.h"

namespace swr {
namespace {

// Rejects not-a-number and infinities, values beyond float range, hex, a leading plus, spaces and
// trailing text. A subnormal such as 1e-40 is accepted, and 1e-50 is accepted as zero with its
// sign kept.
TEST(CommandLineNumbers, FloatsAreFiniteDecimalsRoundedOnce)
{
    const struct {
        const char* text;
        bool accepted;
        float value;
    } cases[] = {
        {"0", true, 0.0f},          {"-1.5", true, -1.5f},   {"60", true, 60.0f},        {"2e3", true, 2000.0f},
        {"-1e-06", true, -1e-06f},  {"0.1", true, 0.1f},     {"nan", false, 0.0f},       {"inf", false, 0.0f},
        {"-inf", false, 0.0f},      {"1e39", false, 0.0f},   {"0x10", false, 0.0f},      {"+1", false, 0.0f},
        {" 1", false, 0.0f},        {"1 ", false, 0.0f},     {"", false, 0.0f},          {"1.5x", false, 0.0f},
        {"infinity", false, 0.0f},  {"3.5e38", false, 0.0f}, {"1e-40", true, 1e-40f},    {"1e-50", true, 0.0f},
        {"-1e-50", true, -0.0f},
    };
    for (const auto& c : cases) {
        // The sentinel 42 shows that a rejected text leaves the output untouched.
        float value = 42.0f;
        EXPECT_EQ(parseFloatArgument(c.text, value), c.accepted) << c.text;
        const float expected = c.accepted ? c.value : 42.0f;
        // memcmp compares bits, so -0.0f and 0.0f are told apart, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << c.text;
    }
    // The nearest float to 0.1 in one rounding, not through an intermediate double.
    float value = 0.0f;
    ASSERT_TRUE(parseFloatArgument("0.100000001490116119384765625", value));
    EXPECT_EQ(value, 0.1f);
}

TEST(CommandLineNumbers, WholeNumbersAndSizes)
{
    int value = 7;
    // Both bounds are inclusive: 12 with a maximum of 12 is accepted.
    EXPECT_TRUE(parseIntArgument("12", value, 1, 12));
    EXPECT_EQ(value, 12);
    // Covers both sides of the range, trailing text, hex, a decimal point, empty text and a number
    // too large for int; the value stays 7 in each case.
    for (const char* text : {"13", "0", "-1", "010x", "0x10", "1.0", "", "99999999999"}) {
        value = 7;
        EXPECT_FALSE(parseIntArgument(text, value, 1, 12)) << text;
        EXPECT_EQ(value, 7) << text;
    }
    int width = 0;
    int height = 0;
    // A width of 16384 is accepted while 16385 is not; a lowercase x must join two positive,
    // unsigned parts.
    EXPECT_TRUE(parseSizeArgument("16384x1", width, height));
    EXPECT_EQ(width, 16384);
    EXPECT_EQ(height, 1);
    for (const char* text : {"16385x100", "0x10", "320", "320x", "x200", "320X200", "-320x200"}) {
        EXPECT_FALSE(parseSizeArgument(text, width, height)) << text;
    }
}

// The option wins over the environment variable, which wins over the core count. More than 4
// threads per core is cut to 8 with 2 cores, and a bad variable falls back to the core count.
TEST(RenderThreads, OptionThenVariableThenCores)
{
    const struct {
        const char* option;
        const char* environment;
        int count;
        const char* warning; // a fragment, or "" for none
    } cases[] = {
        {nullptr, nullptr, 2, ""},
        {"3", "5", 3, ""},
        {nullptr, "5", 5, ""},
        {nullptr, "8", 8, ""},
        {nullptr, "9", 8, "SWR_THREADS=9 is more than 4 threads per core (2 cores): using 8"},
        {"256", nullptr, 8, "--threads 256 is more than 4 threads per core"},
        {"99999999999999999999999", nullptr, 8, "--threads 99999999999999999999999 is more"},
        {nullptr, "abc", 2, "SWR_THREADS=abc is not a positive whole number: using 2"},
        {nullptr, "0", 2, "SWR_THREADS=0 is not a positive whole number"},
        {nullptr, "-3", 2, "SWR_THREADS=-3 is not"},
        {nullptr, "", 2, "SWR_THREADS= is not"},
    };
    for (const auto& c : cases) {
        // The 2 here is the core count, which gives the cap of 8 in the cases above.
        const ThreadChoice choice = chooseRenderThreads(c.option, c.environment, 2);
        EXPECT_EQ(choice.count, c.count) << (c.option ? c.option : c.environment);
        // An empty fragment would be found in any string, so the no-warning case needs an exact
        // comparison.
        if (*c.warning == '\0') {
            EXPECT_EQ(choice.warning, "");
        } else {
            EXPECT_NE(choice.warning.find(c.warning), std::string::npos) << choice.warning;
        }
    }
}

} // namespace
} // namespace swr
