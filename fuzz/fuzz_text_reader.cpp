// Tokenizes arbitrary bytes through next() and the typed reads, checking that every token
// lies inside the text and that the reader ends exactly at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/text_reader.h"

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace swr;
    if (size == 0 || size > 1 << 20) {
        return 0;
    }
    // The first byte chooses how the rest is read, so every reading path sees every text.
    const uint8_t mode = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<int32_t>(size - 1);
    TextReader reader;
    reader.init(text, length, (mode & 0x80) != 0 ? "\n\t\r" : ",;\"5a");

    char buffer[9];
    int32_t previous = 0;
    for (uint32_t step = mode; reader.position() < reader.size(); step = step * 5 + 1) {
        switch (step % 6) {
        case 0: {
            const TokenRef token = reader.next();
            if (token && (token->kind == TokenKind::Identifier || token->kind == TokenKind::String)) {
                check(token->text >= text && token->length >= 0 && token->text + token->length <= text + length);
            }
            break;
        }
        case 1: {
            int32_t value = 0;
            reader.readInt(value);
            break;
        }
        case 2: {
            float value = 0.0f;
            reader.readFloat(value);
            break;
        }
        case 3: {
            char symbol = 0;
            reader.readSymbol(symbol);
            break;
        }
        case 4:
            reader.readIdentifier(buffer, 8);
            break;
        default:
            reader.readString(buffer, static_cast<int32_t>(step % 9));
            break;
        }
        check(reader.position() > previous && reader.position() <= reader.size());
        check(reader.lastTokenStart() >= 0 && reader.lastTokenStart() <= reader.position());
        reader.describeLastToken();
        previous = reader.position();
    }
    check(reader.next() == nullptr && reader.position() == reader.size());
    return 0;
}
