// Floats written into model files must read back bit for bit through the model reader, in its
// syntax: a decimal point always, never an exponent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/float_text.h"
#include "model/text_reader.h"

namespace swr {
namespace {

struct ReadBack {
    bool ok = false;
    float value = 0.0f;
};

ReadBack readBack(const std::string& text)
{
    TextReader reader;
    reader.init(text.data(), static_cast<int32_t>(text.size()), "");
    ReadBack result;
    result.ok = reader.readFloat(result.value) && reader.position() == reader.size();
    return result;
}

void expectRoundTrip(float value)
{
    std::string text;
    appendFloat(text, value);
    // The reader's syntax forbids exponents and reads text without a point as an integer, so "1"
    // or "1e5" would fail even where the digits are right; both checks run before reading back.
    ASSERT_NE(text.find('.'), std::string::npos) << text;
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    const ReadBack back = readBack(text);
    ASSERT_TRUE(back.ok) << text;
    // memcmp compares the bits, so a value that is equal in arithmetic but differs in its bit
    // pattern still counts as a failure.
    EXPECT_EQ(std::memcmp(&back.value, &value, sizeof(float)), 0) << text << " read back as " << back.value;
}

TEST(FloatText, ValuesThatNeedCareReadBackExactly)
{
    // The largest finite float, the smallest normal float, the smallest subnormal float and 1/3
    // are included because they need the most digits.
    const float cases[] = {1.0f, -1.0f, 100.0f, 0.1f, -0.5f, 1.0f / 3.0f, 123456.789f, 16777216.0f, 16777217.0f,
                           1e-7f, 3.4028235e38f, -3.4028235e38f, std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(), 1e30f, 9.999999e-5f};
    for (float value : cases) {
        expectRoundTrip(value);
    }
}

TEST(FloatText, EveryExponentReadsBack)
{
    // Random bit patterns cover all exponents, subnormals included.
    std::mt19937 random(12345);
    // Every exponent is covered across the 20000 patterns, and the fixed seed makes each run draw
    // the same patterns.
    for (int i = 0; i < 20000; ++i) {
        const uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        // NaN and the infinities are skipped here because appendFloat writes them as "0.0", as the
        // next test shows, so they cannot read back bit for bit.
        if (std::isfinite(value)) {
            expectRoundTrip(value);
        }
    }
}

TEST(FloatText, WritesShortTextAndNeutralisesSpecialValues)
{
    // Each expected text is the shortest one that reads back, so 0.1f is written "0.1" and not as
    // its longer expansion. Negative zero, NaN and infinity all become "0.0", which the reader
    // accepts.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.0f, "1.0"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {-0.0f, "0.0"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
        {std::numeric_limits<float>::infinity(), "0.0"},
    };
    for (const auto& c : cases) {
        std::string text;
        appendFloat(text, c.value);
        EXPECT_EQ(text, c.text);
    }
}

} // namespace
} // namespace swr
