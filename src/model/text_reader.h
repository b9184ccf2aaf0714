#pragma once
// Cuts text held in memory into tokens: integers, decimal numbers, identifiers, quoted
// strings and one-character symbols. It knows no file format; white space and the extra
// delimiters only separate tokens. There are no comments, escapes or exponents.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace swr {

enum class TokenKind : int32_t {
    None = 0, // the end of the text; never the kind of a token handed out by next()
    Int = 1,
    Float = 2,
    Identifier = 3,
    String = 4,
    Symbol = 5,
};

// One token. Identifier and String tokens point into the reader's text (not copied, not
// NUL-terminated; a string's span excludes its quotes), so a token must not outlive the text.
struct Token {
    TokenKind kind = TokenKind::None;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    const char* text = nullptr;
    int32_t length = 0;
    char symbol = 0;

    std::string_view view() const { return std::string_view(text, static_cast<size_t>(length)); }
};

// Shared handle to a token; null stands for the end of the text.
using TokenRef = std::shared_ptr<const Token>;

class TextReader {
public:
    TextReader() = default;

    // The text is not copied and need not be NUL-terminated. Besides the space character,
    // every character of delimiters separates tokens. Starts reading at the beginning.
    void init(const char* text, int32_t size, const char* delimiters);

    // The next token, or null when only separators (or nothing) remain.
    TokenRef next();
    // The same without a heap allocation: fills token and returns true, or returns false at
    // the end of the text (token.kind then None).
    bool nextToken(Token& token);

    // Each takes the next token and succeeds only when it has the expected kind; on failure
    // the output is left unchanged. The token is consumed either way.
    bool readInt(int32_t& value);
    bool readFloat(float& value);
    bool readSymbol(char& symbol);
    // Copy min(maxLength, token length) characters and a NUL into buffer, which must hold
    // maxLength + 1 characters. Longer tokens are cut without notice.
    bool readIdentifier(char* buffer, int32_t maxLength);
    bool readString(char* buffer, int32_t maxLength);

    int32_t position() const { return position_; }
    int32_t size() const { return size_; }
    const char* text() const { return text_; }

    // Where the token taken last began (its quote or minus sign included); at the end of the
    // text, the end. Meant for error messages.
    int32_t lastTokenStart() const { return lastTokenStart_; }
    // The token taken last, as it was written, for error messages: "integer 12", "symbol '}'",
    // "identifier vertex", "string \"wood\"", "end of file".
    std::string describeLastToken() const;

private:
    void scanNumber(int32_t start, bool negative, Token& token);
    bool readText(TokenKind kind, char* buffer, int32_t maxLength);

    const char* text_ = nullptr;
    int32_t size_ = 0;
    const char* delimiters_ = nullptr;
    int32_t delimiterCount_ = 0;
    int32_t position_ = 0;
    int32_t lastTokenStart_ = 0;
    TokenKind lastKind_ = TokenKind::None;
    // Per byte value: separator, digit and identifier-character flags.
    uint8_t classes_[256] = {};
};

// Compares whole strings, ignoring the case of the ASCII letters A to Z only.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace swr
