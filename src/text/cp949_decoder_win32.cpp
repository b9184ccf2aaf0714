// Code page 949 through the system's own code-page conversion (Windows has no iconv). The
// results follow the iconv version: a byte that starts no valid sequence is one unit, and a
// double-byte sequence cut off by the end of the text is one unit that ends the count.
#include "text/cp949_decoder.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>

namespace swr {

namespace {

constexpr UINT CP_KOREAN = 949;

// The UTF-16 units of one whole sequence; 0 when it is not valid code page 949.
int convert(const char* bytes, size_t length, wchar_t* out, int outLength)
{
    return MultiByteToWideChar(CP_KOREAN, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), out, outLength);
}

} // namespace

// The converter is only a flag here: the system's tables need no handle.
Cp949Decoder::Cp949Decoder() : converter_(IsValidCodePage(CP_KOREAN) ? this : nullptr)
{
}

Cp949Decoder::~Cp949Decoder() = default;

bool Cp949Decoder::available() const
{
    return converter_ != nullptr;
}

size_t Cp949Decoder::countUnits(const char* text, size_t length)
{
    if (!available()) {
        return length;
    }
    size_t units = 0;
    size_t at = 0;
    while (at < length) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            units += 1;
            at += 1;
            continue;
        }
        wchar_t out[4];
        if (IsDBCSLeadByteEx(CP_KOREAN, byte)) {
            if (at + 1 >= length) {
                return units + 1; // cut off by the end
            }
            const int converted = convert(text + at, 2, out, 4);
            if (converted > 0) {
                units += static_cast<size_t>(converted);
                at += 2;
                continue;
            }
        } else {
            const int converted = convert(text + at, 1, out, 4);
            if (converted > 0) {
                units += static_cast<size_t>(converted);
                at += 1;
                continue;
            }
        }
        units += 1; // no valid sequence starts here: skip one byte
        at += 1;
    }
    return units;
}

char16_t Cp949Decoder::decodeCharacter(const char* bytes, size_t length)
{
    if (!available()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        return length == 1 && byte < 0x80 ? static_cast<char16_t>(byte) : u'\0';
    }
    wchar_t out[4];
    if (length == 0 || length > 2 || convert(bytes, length, out, 4) != 1) {
        return u'\0';
    }
    return static_cast<char16_t>(out[0]);
}

} // namespace swr
