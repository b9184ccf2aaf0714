/*
 * Implements the tokenizer. init builds a 256-entry class table from digits, letters, underscore,
 * space and the caller's delimiters. nextToken classifies the first non-separator byte and picks a
 * string, number, identifier or symbol scan. Every typed read goes through nextToken, which sets
 * position_, lastTokenStart_ and lastKind_; describeLastToken reads these back, so it describes
 * whatever was consumed last, including a token that a typed read rejected.
 */
#include "model/text_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace swr {

namespace {

// Bit flags that combine per byte in classes_; a digit listed in delimiters carries both SEPARATOR
// and DIGIT.
constexpr uint8_t SEPARATOR = 1;
constexpr uint8_t DIGIT = 2;
constexpr uint8_t IDENTIFIER_CHAR = 4;

constexpr bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Only A to Z are lowered; bytes above 127 compare as they are, whatever the locale.
constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const char* kindName(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Int: return "integer";
    case TokenKind::Float: return "decimal number";
    case TokenKind::Identifier: return "identifier";
    case TokenKind::String: return "string";
    case TokenKind::Symbol: return "symbol";
    case TokenKind::None: break;
    }
    return "end of file";
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

void TextReader::init(const char* text, int32_t size, const char* delimiters)
{
    text_ = text;
    size_ = std::max(size, 0);
    delimiters_ = delimiters;
    // delimiters must be NUL-terminated, and null means only space separates.
    delimiterCount_ = delimiters != nullptr ? static_cast<int32_t>(std::strlen(delimiters)) : 0;
    position_ = 0;
    lastTokenStart_ = 0;
    lastKind_ = TokenKind::None;

    // The table is rebuilt from scratch on every init, so delimiters from an earlier init do not
    // linger.
    std::fill(std::begin(classes_), std::end(classes_), uint8_t{0});
    for (int c = '0'; c <= '9'; ++c) {
        classes_[c] |= DIGIT;
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        classes_[c] |= IDENTIFIER_CHAR;
        classes_[c - 'a' + 'A'] |= IDENTIFIER_CHAR;
    }
    classes_[static_cast<unsigned char>('_')] |= IDENTIFIER_CHAR;
    classes_[static_cast<unsigned char>(' ')] |= SEPARATOR;
    for (int32_t i = 0; i < delimiterCount_; ++i) {
        classes_[static_cast<unsigned char>(delimiters_[i])] |= SEPARATOR;
    }
}

TokenRef TextReader::next()
{
    Token token;
    if (!nextToken(token)) {
        return nullptr;
    }
    return std::make_shared<const Token>(token);
}

bool TextReader::nextToken(Token& token)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_);
    int32_t pos = position_;
    // Between tokens the tests run in this order: a separator is skipped even when it is
    // also a quote, a digit or a letter.
    while (pos < size_ && (classes_[bytes[pos]] & SEPARATOR) != 0) {
        ++pos;
    }
    // Resetting first means fields the chosen scan does not set read as defaults, and the end case
    // hands back kind None.
    token = Token();
    lastTokenStart_ = pos;
    // At the end, position_ is pinned to size_ and lastTokenStart_ already equals it, so
    // describeLastToken reports end of file.
    if (pos >= size_) {
        position_ = size_;
        lastKind_ = TokenKind::None;
        return false;
    }

    const unsigned char c = bytes[pos];
    const uint8_t cls = classes_[c];
    if (c == '"') {
        // No escapes: the next quote ends the string. An unclosed string runs to the end of
        // the text, and is no token at all when nothing follows its quote.
        const int32_t start = pos + 1;
        const void* close = std::memchr(text_ + start, '"', static_cast<size_t>(size_ - start));
        // end is the closing quote's offset, or size_ when there is none. For the text "ab" with
        // its quotes, start is 1, end is 3, length is 2, and position_ moves past the closing
        // quote to 4.
        const int32_t end = close != nullptr ? static_cast<int32_t>(static_cast<const char*>(close) - text_) : size_;
        position_ = close != nullptr ? end + 1 : size_;
        if (close == nullptr && end == start) {
            // Moves the error location to the end of the text rather than to the lone quote.
            lastTokenStart_ = size_;
            lastKind_ = TokenKind::None;
            return false;
        }
        token.kind = TokenKind::String;
        token.text = text_ + start;
        token.length = end - start;
    } else if ((cls & DIGIT) != 0) {
        scanNumber(pos, false, token);
    } else if ((cls & IDENTIFIER_CHAR) != 0) {
        int32_t end = pos + 1;
        // Letters and digits continue an identifier even when they are delimiters: with x as a
        // delimiter, axb is one identifier.
        while (end < size_ && (classes_[bytes[end]] & (IDENTIFIER_CHAR | DIGIT)) != 0) {
            ++end;
        }
        token.kind = TokenKind::Identifier;
        token.text = text_ + pos;
        token.length = end - pos;
        position_ = end;
    } else if (c == '-' && pos + 1 < size_ && isDigit(bytes[pos + 1])) {
        scanNumber(pos + 1, true, token);
    } else {
        // Any other byte, including NUL and bytes above 127, becomes a one-byte symbol.
        token.kind = TokenKind::Symbol;
        token.symbol = static_cast<char>(c);
        position_ = pos + 1;
    }
    lastKind_ = token.kind;
    return true;
}

void TextReader::scanNumber(int32_t start, bool negative, Token& token)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_);
    int32_t end = start;
    int32_t dot = -1;
    // Only the first dot joins the number: 1.2.3 scans as the decimal 1.2, the symbol '.' and the
    // integer 3.
    while (end < size_) {
        const unsigned char c = bytes[end];
        if (isDigit(c)) {
            ++end;
        } else if (c == '.' && dot < 0) {
            dot = end;
            ++end;
        } else {
            break;
        }
    }
    position_ = end;

    // Without a dot the token is an Int, so 5 and 5. differ in kind and readFloat rejects 5.
    if (dot < 0) {
        // Horner's rule modulo 2^32 gives the same value as summing digit * 10^k from the
        // last digit: overflow wraps silently, as unsigned arithmetic does.
        uint32_t value = 0;
        for (int32_t i = start; i < end; ++i) {
            value = value * 10u + static_cast<uint32_t>(bytes[i] - '0');
        }
        if (negative) {
            // Negation in unsigned arithmetic keeps -2147483648 exact; 5 becomes 2^32 - 5, which
            // converts to -5.
            value = 0u - value;
        }
        token.kind = TokenKind::Int;
        token.intValue = static_cast<int32_t>(value);
        return;
    }

    // Decimal numbers are summed in double from the last digit towards the first, in exactly
    // this order, so that every reader of a file rounds every value alike.
    double sum = 0.0;
    double scale = 1.0;
    // For 12.5, this loop adds 5 at scale 1 and the divisor becomes 10. The next loop adds 2 times
    // 10 and 1 times 100, giving 125, and 125 / 10 is 12.5.
    for (int32_t i = end - 1; i > dot; --i) {
        sum = static_cast<double>(bytes[i] - '0') * scale + sum;
        scale = scale * 10.0;
    }
    const double divisor = scale;
    for (int32_t i = dot - 1; i >= start; --i) {
        sum = static_cast<double>(bytes[i] - '0') * scale + sum;
        scale = scale * 10.0;
    }
    double value = sum / divisor;
    if (negative) {
        // -0.0 yields a negative zero.
        value = value * -1.0;
    }
    token.kind = TokenKind::Float;
    token.floatValue = static_cast<float>(value);
}

bool TextReader::readInt(int32_t& value)
{
    Token token;
    if (!nextToken(token) || token.kind != TokenKind::Int) {
        return false;
    }
    value = token.intValue;
    return true;
}

bool TextReader::readFloat(float& value)
{
    Token token;
    if (!nextToken(token) || token.kind != TokenKind::Float) {
        return false;
    }
    value = token.floatValue;
    return true;
}

bool TextReader::readSymbol(char& symbol)
{
    Token token;
    if (!nextToken(token) || token.kind != TokenKind::Symbol) {
        return false;
    }
    symbol = token.symbol;
    return true;
}

bool TextReader::readIdentifier(char* buffer, int32_t maxLength)
{
    return readText(TokenKind::Identifier, buffer, maxLength);
}

bool TextReader::readString(char* buffer, int32_t maxLength)
{
    return readText(TokenKind::String, buffer, maxLength);
}

bool TextReader::readText(TokenKind kind, char* buffer, int32_t maxLength)
{
    Token token;
    if (!nextToken(token) || token.kind != kind) {
        return false;
    }
    // maxLength 3 with the token vertex copies ver; a negative maxLength copies nothing and writes
    // only the NUL at buffer[0].
    const int32_t length = std::clamp(token.length, 0, std::max(maxLength, 0));
    std::memcpy(buffer, token.text, static_cast<size_t>(length));
    buffer[length] = '\0';
    return true;
}

std::string TextReader::describeLastToken() const
{
    std::string description = kindName(lastKind_);
    if (lastKind_ == TokenKind::None) {
        return description;
    }
    // Quote the token as written; long tokens are shortened and bytes that would garble a
    // terminal are shown as hexadecimal escapes.
    constexpr int32_t MAX_SHOWN = 40;
    const int32_t start = lastTokenStart_;
    // The span runs from lastTokenStart_ to position_, so a string shows its quotes, a negative
    // number its minus sign, and an unclosed string runs to the end of the text.
    const int32_t length = position_ - start;
    const int32_t shown = std::min(length, MAX_SHOWN);
    // Strings show their own quotes; a symbol gets single quotes so that a space or a
    // punctuation mark stays visible.
    const bool quoted = lastKind_ == TokenKind::Symbol;
    description += quoted ? " '" : " ";
    for (int32_t i = start; i < start + shown; ++i) {
        const auto c = static_cast<unsigned char>(text_[i]);
        if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            description += escaped;
        } else {
            description += static_cast<char>(c);
        }
    }
    // The 40-byte limit counts source bytes before escaping, so the shown text can be longer than
    // 40 characters.
    if (shown < length) {
        description += "...";
    }
    if (quoted) {
        description += '\'';
    }
    return description;
}

} // namespace swr
