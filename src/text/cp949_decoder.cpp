/*
 * Converts code page 949 bytes to UTF-16 through one iconv handle opened per decoder, with an
 * ASCII-only fallback when iconv_open fails. Both public methods reset the converter's shift state
 * before converting, so neither depends on what an earlier call left behind. countUnits pushes the
 * text through a small output buffer and adds up the units written, counting each failing byte as
 * one unit. decodeCharacter converts one character and accepts only output of exactly one unit.
 */
#include "text/cp949_decoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace swr {

namespace {

// iconv_open returns (iconv_t)-1 on failure, and converter_ then holds that value.
const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
// iconv returns (size_t)-1 on error and sets errno to say which error it was.
constexpr size_t CONVERSION_FAILED = static_cast<size_t>(-1);

// converter_ is stored as void*, so the header does not need iconv.h; this casts it back.
iconv_t handle(void* converter)
{
    return static_cast<iconv_t>(converter);
}

} // namespace

// UTF-16LE rather than UTF-16: no byte-order mark, and the same byte order everywhere.
Cp949Decoder::Cp949Decoder() : converter_(iconv_open("UTF-16LE", "CP949"))
{
}

Cp949Decoder::~Cp949Decoder()
{
    // The failure value is not a handle, so only an opened converter is closed.
    if (available()) {
        iconv_close(handle(converter_));
    }
}

bool Cp949Decoder::available() const
{
    return handle(converter_) != NO_CONVERTER;
}

size_t Cp949Decoder::countUnits(const char* text, size_t length)
{
    if (!available()) {
        return length;
    }
    iconv_t converter = handle(converter_);
    // A call with null input resets the shift state.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // iconv takes a non-const input pointer but does not write through it.
    char* input = const_cast<char*>(text);
    size_t inputLeft = length;
    size_t units = 0;
    // 64 bytes hold 32 UTF-16 units; E2BIG means the buffer filled, and the next pass carries on
    // where iconv stopped.
    char buffer[64];
    while (inputLeft > 0) {
        char* output = buffer;
        size_t outputLeft = sizeof buffer;
        const size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        // Each UTF-16LE unit is two bytes; what was written counts even when the call failed
        // partway, e.g. 10 bytes written gives 5 units.
        units += (sizeof buffer - outputLeft) / 2;
        if (result != CONVERSION_FAILED || errno == E2BIG) {
            continue;
        }
        units += 1;
        if (errno != EILSEQ) {
            break; // EINVAL: the text ends inside a double-byte sequence
        }
        // Skips the one bad byte and resets the state, so the conversion restarts cleanly on the
        // next byte.
        input += 1;
        inputLeft -= 1;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    return units;
}

char16_t Cp949Decoder::decodeCharacter(const char* bytes, size_t length)
{
    if (!available()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        return length == 1 && byte < 0x80 ? static_cast<char16_t>(byte) : u'\0';
    }
    iconv_t converter = handle(converter_);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* input = const_cast<char*>(bytes);
    size_t inputLeft = length;
    unsigned char buffer[4];
    char* output = reinterpret_cast<char*>(buffer);
    size_t outputLeft = sizeof buffer;
    const size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
    if (result == CONVERSION_FAILED || inputLeft != 0 || sizeof buffer - outputLeft != 2) {
        return u'\0';
    }
    // Little-endian, low byte first: bytes 0x00 0xAC give 0xAC00.
    return static_cast<char16_t>(buffer[0] | buffer[1] << 8);
}

} // namespace swr
