#include "model/float_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "model/text_reader.h"

namespace swr {

namespace {

// Longest fixed-point text of a float: 39 integer digits, or 149 digits after the point for
// the smallest subnormal, plus sign and point.
constexpr size_t BUFFER_SIZE = 200;

bool readsBackAs(const char* text, size_t length, float value)
{
    TextReader reader;
    reader.init(text, static_cast<int32_t>(length), "");
    float parsed = 0.0f;
    return reader.readFloat(parsed) && reader.position() == reader.size() &&
           std::memcmp(&parsed, &value, sizeof(float)) == 0;
}

// The reader wants a decimal point in every float.
size_t withPoint(char* text, size_t length)
{
    if (std::memchr(text, '.', length) == nullptr) {
        text[length++] = '.';
        text[length++] = '0';
    }
    return length;
}

} // namespace

void appendFloat(std::string& out, float value)
{
    if (value == 0.0f || !std::isfinite(value)) {
        out += "0.0";
        return;
    }
    char text[BUFFER_SIZE];
    // The shortest fixed-point text that round-trips under correct rounding. The reader sums the
    // digits in double precision before rounding to float, which agrees in practice; should it
    // ever not, more digits are written until it does.
    auto result = std::to_chars(text, text + BUFFER_SIZE - 2, value, std::chars_format::fixed);
    size_t length = withPoint(text, static_cast<size_t>(result.ptr - text));
    for (int precision = 1; !readsBackAs(text, length, value) && precision <= 160; ++precision) {
        result = std::to_chars(text, text + BUFFER_SIZE - 2, value, std::chars_format::fixed, precision);
        if (result.ec != std::errc()) {
            break;
        }
        length = static_cast<size_t>(result.ptr - text);
    }
    out.append(text, length);
}

} // namespace swr
