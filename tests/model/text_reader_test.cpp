/*
 * Tests the TextReader tokenizer. It is initialised with a buffer, a size and extra delimiter
 * characters, and next() then yields one token at a time until it returns null at the end. Typed
 * reads each consume exactly one token and succeed only on the right kind. lastTokenStart and
 * describeLastToken report a token's byte offset and its text as written, which error messages
 * use, and equalsIgnoringCase compares keys. show renders each token compactly, so expected lists
 * read like the source text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/text_reader.h"

namespace swr {
namespace {

// Tokens written compactly so that a table row reads like the text it comes from.
std::string show(const Token& token)
{
    char buffer[64];
    switch (token.kind) {
    // Symbols print as two hex digits so that control bytes stay visible. For example, '-' shows
    // as "sym 2D".
    case TokenKind::Int: std::snprintf(buffer, sizeof buffer, "int %d", token.intValue); return buffer;
    case TokenKind::Float:
        if (std::isnan(token.floatValue)) {
            return "float nan"; // the sign of a NaN is the machine's choice
        }
        // "%.9g" gives enough significant digits to tell any two floats apart, and it drops
        // trailing zeros, so 7.0 shows as "float 7".
        std::snprintf(buffer, sizeof buffer, "float %.9g", token.floatValue);
        return buffer;
    case TokenKind::Identifier: return "id " + std::string(token.view());
    case TokenKind::String: return "str [" + std::string(token.view()) + "]";
    case TokenKind::Symbol:
        std::snprintf(buffer, sizeof buffer, "sym %02X", static_cast<unsigned char>(token.symbol));
        return buffer;
    case TokenKind::None: break;
    }
    return "none";
}

// Spaces separate tokens even when the delimiter list is empty, as the tab test below shows. The
// default list adds newline, tab and carriage return.
std::vector<std::string> tokenize(const std::string& text, const char* delimiters = "\n\t\r")
{
    TextReader reader;
    reader.init(text.data(), static_cast<int32_t>(text.size()), delimiters);
    std::vector<std::string> tokens;
    while (TokenRef token = reader.next()) {
        tokens.push_back(show(*token));
    }
    // The whole text must be consumed, and asking again past the end must keep returning null.
    EXPECT_EQ(reader.position(), reader.size()) << text;
    EXPECT_EQ(reader.next(), nullptr) << "the end of the text stays the end";
    return tokens;
}

struct TokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> tokens;
};

TEST(TextReader, CutsTextIntoTokens)
{
    const std::string manyZeros = "1." + std::string(400, '0');
    // Integers wrap modulo 2^32, so 4294967297 = 2^32 + 1 reads as 1. A minus sign joins a number
    // only when a digit follows it directly, so "-.5" is two symbols and an integer.
    const std::vector<TokenCase> cases = {
        {"identifier with digits and underscore", "abc123_x", {"id abc123_x"}},
        {"number then identifier", "123abc", {"int 123", "id abc"}},
        {"lone underscore", "_", {"id _"}},
        {"negative integer", "-5", {"int -5"}},
        {"minus apart from its digit", "- 5", {"sym 2D", "int 5"}},
        {"minus before a dot", "-.5", {"sym 2D", "sym 2E", "int 5"}},
        {"plus is a symbol", "+5", {"sym 2B", "int 5"}},
        {"minus then minus-number", "--5", {"sym 2D", "int -5"}},
        {"second dot ends a number", "1.5.2", {"float 1.5", "sym 2E", "int 2"}},
        {"trailing dot", "7.", {"float 7"}},
        {"written digits", "12.50", {"float 12.5"}},
        {"negative decimal", "-0.25", {"float -0.25"}},
        {"leading zeros", "007", {"int 7"}},
        {"no exponents", "1e5", {"int 1", "id e5"}},
        {"wraps past 32 bits", "4294967297", {"int 1"}},
        {"wraps into the sign bit", "2147483648 -2147483648", {"int -2147483648", "int -2147483648"}},
        // Summed in double and then rounded again to float: not the nearest float (8493643).
        {"double rounding as written", "8493643.49999999999999999", {"float 8493644"}},
        // The scale overflows to infinity after 309 digits and 0 * infinity poisons the sum.
        {"overlong decimal", manyZeros, {"float nan"}},
        {"empty string", "\"\"", {"str []"}},
        {"string keeps white space", "\"a b\t\nc\"d", {"str [a b\t\nc]", "id d"}},
        {"no escapes in strings", "\"a\\\"b", {"str [a\\]", "id b"}},
        {"unclosed string runs to the end", "\"abc", {"str [abc]"}},
        {"quote as the last character", "x \"", {"id x"}},
        {"minus as the last character", "5-", {"int 5", "sym 2D"}},
        {"only separators", " \t\r\n \n", {}},
        {"braces", "{}", {"sym 7B", "sym 7D"}},
        {"control and high bytes are symbols", std::string("a\x01\x80 b\0", 6), {"id a", "sym 01", "sym 80", "id b", "sym 00"}},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(tokenize(c.text), c.tokens) << c.name;
    }
}

TEST(TextReader, ExtraDelimitersOnlySeparate)
{
    // Commas and semicolons act only as separators, and inside a string they are kept as
    // characters.
    EXPECT_EQ(tokenize("1,2;\"a,b\"", ",;"), (std::vector<std::string>{"int 1", "int 2", "str [a,b]"}));
    // The tab is no separator here, so it is a symbol.
    EXPECT_EQ(tokenize("a\tb", ""), (std::vector<std::string>{"id a", "sym 09", "id b"}));
}

TEST(TextReader, TypedReadsConsumeTheTokenEvenWhenTheKindIsWrong)
{
    // The tokens are, in order: int, float, float, int, symbol, identifier, string, identifier,
    // empty string.
    const std::string text = "1 1.0 1.0 1 { x \"s\" vertex \"\"";
    TextReader reader;
    reader.init(text.data(), static_cast<int32_t>(text.size()), "\n\t\r");

    float f = -1.0f;
    // The integer 1 is consumed even though the read fails, and f keeps its old value. The next
    // readFloat therefore sees 1.0.
    EXPECT_FALSE(reader.readFloat(f));
    EXPECT_EQ(f, -1.0f);
    EXPECT_TRUE(reader.readFloat(f));
    EXPECT_EQ(f, 1.0f);

    int32_t i = -1;
    // The failed integer read consumes the second 1.0, so the following readInt reaches the
    // integer 1.
    EXPECT_FALSE(reader.readInt(i));
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(reader.readInt(i));
    EXPECT_EQ(i, 1);

    char symbol = 0;
    EXPECT_TRUE(reader.readSymbol(symbol));
    EXPECT_EQ(symbol, '{');

    char buffer[8];
    std::strcpy(buffer, "keep");
    EXPECT_FALSE(reader.readString(buffer, 7)); // x is an identifier
    EXPECT_STREQ(buffer, "keep");
    EXPECT_FALSE(reader.readIdentifier(buffer, 7)); // "s" is a string
    // With a limit of 4, "vertex" is cut to its first four characters, and the read still
    // succeeds.
    EXPECT_TRUE(reader.readIdentifier(buffer, 4));
    EXPECT_STREQ(buffer, "vert");
    EXPECT_TRUE(reader.readString(buffer, 7));
    EXPECT_STREQ(buffer, "");

    // At the end of the text, typed reads fail and the position stays at the size.
    EXPECT_FALSE(reader.readInt(i));
    EXPECT_FALSE(reader.readSymbol(symbol));
    EXPECT_EQ(reader.position(), reader.size());
}

TEST(TextReader, DescribesTheLastTokenAsWritten)
{
    // 12345678901 does not fit in 32 bits, and the description must still show the digits as
    // written, not the wrapped value.
    const std::string text = "12345678901 ; \"wood\" vertex\x7f";
    TextReader reader;
    reader.init(text.data(), static_cast<int32_t>(text.size()), "\n\t\r");
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {0, "integer 12345678901"},
        {12, "symbol ';'"},
        {14, "string \"wood\""},
        {21, "identifier vertex"},
        {27, "symbol '\\x7F'"},
        {28, "end of file"},
    };
    for (const auto& [start, description] : expected) {
        reader.next();
        EXPECT_EQ(reader.lastTokenStart(), start);
        EXPECT_EQ(reader.describeLastToken(), description);
    }
}

TEST(TextReader, KeysCompareIgnoringAsciiCaseOnly)
{
    EXPECT_TRUE(equalsIgnoringCase("numVerts", "NUMVERTS"));
    EXPECT_TRUE(equalsIgnoringCase("num_verts", "NUM_VERTS"));
    EXPECT_FALSE(equalsIgnoringCase("numVerts", "numVert"));
    // '@' and '`' differ by 0x20, as upper and lower case letters do, but they lie just outside
    // the letter ranges, so they are not folded together.
    EXPECT_FALSE(equalsIgnoringCase("a@", "A`")); // neighbours of the letter ranges stay apart
    // Bytes above 127 are compared exactly, with no case folding.
    EXPECT_FALSE(equalsIgnoringCase("\xC0", "\xE0"));
}

} // namespace
} // namespace swr
