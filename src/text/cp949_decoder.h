#pragma once
// Code page 949 (Korean, double-byte) to UTF-16, through the C library's iconv or, on Windows,
// the system's code-page conversion.
#include <cstddef>

namespace swr {

class Cp949Decoder {
public:
    Cp949Decoder();
    ~Cp949Decoder();
    Cp949Decoder(const Cp949Decoder&) = delete;
    Cp949Decoder& operator=(const Cp949Decoder&) = delete;

    // The number of UTF-16 units that length bytes of text convert to. A byte that starts no
    // valid sequence, and a double-byte sequence cut off by the end, count as one unit each
    // (where a converter would put a replacement character).
    size_t countUnits(const char* text, size_t length);
    // The UTF-16 unit of one character of 1 or 2 bytes; 0 when the bytes do not convert into
    // exactly one unit.
    char16_t decodeCharacter(const char* bytes, size_t length);

private:
    // Without the converter (a C library without CP949 tables) only ASCII decodes, and every
    // byte counts as one unit.
    bool available() const;

    void* converter_; // iconv_t; on Windows only a flag
};

} // namespace swr
