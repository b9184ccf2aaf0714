#include "text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/cp949_decoder.h"

namespace swr {

namespace {

FT_Library library = nullptr;
int32_t fontCount = 0;

// FT_LOAD_RENDER | FT_LOAD_NO_HINTING: outline glyphs come back as 8-bit coverage, bitmap
// fonts as whatever their strikes hold (usually one bit per pixel).
constexpr FT_Int32 GLYPH_LOAD_FLAGS = FT_LOAD_RENDER | FT_LOAD_NO_HINTING;

// 26.6 fixed point to whole pixels, rounding toward minus infinity.
int64_t wholePixels(FT_Pos value)
{
    return static_cast<int64_t>(value >> 6);
}

int32_t clampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Calls visit(glyph slot) for every character of text that loads, in order. The count of
// characters comes from the converter over the whole string; the walk also ends at the
// terminating zero, so a string whose bytes decode into fewer characters than units counted
// is never read past its end. A lead byte right before the terminator is a 1-byte character.
template <typename Visitor>
void walkText(FT_Face face, const char* text, size_t length, Visitor&& visit)
{
    Cp949Decoder decoder;
    const size_t count = decoder.countUnits(text, length);
    size_t position = 0;
    for (size_t i = 0; i < count && position < length; ++i) {
        const bool leadByte = (static_cast<unsigned char>(text[position]) & 0x80) != 0;
        const size_t size = leadByte && position + 1 < length ? 2 : 1;
        const char16_t unit = decoder.decodeCharacter(text + position, size);
        position += size;
        if (face == nullptr || unit == 0) {
            continue;
        }
        // FT_Load_Char would load glyph 0, the missing-glyph box, for a character the face
        // lacks; looking the index up first lets such a character be skipped instead.
        const FT_UInt glyphIndex = FT_Get_Char_Index(face, unit);
        if (glyphIndex == 0 || FT_Load_Glyph(face, glyphIndex, GLYPH_LOAD_FLAGS) != 0) {
            continue;
        }
        visit(face->glyph);
    }
}

// Whether a glyph bitmap can be read with the layouts render() knows: one bit per pixel
// (FT_PIXEL_MODE_MONO) or one byte per pixel (everything else). Formats with fewer bits per
// pixel (2- and 4-bit grey) have rows shorter than their width in bytes and are left out
// rather than read past their end.
bool readableBitmap(const FT_Bitmap& bitmap)
{
    if (bitmap.width == 0 || bitmap.rows == 0) {
        return false;
    }
    if (bitmap.buffer == nullptr || bitmap.width > INT32_MAX || bitmap.rows > INT32_MAX) {
        return false;
    }
    const uint64_t rowBytes = static_cast<uint64_t>(bitmap.pitch < 0 ? -int64_t{bitmap.pitch} : bitmap.pitch);
    const uint64_t needed = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (uint64_t{bitmap.width} + 7) / 8 : bitmap.width;
    return rowBytes >= needed;
}

// Copies the part of one glyph's coverage that lies in area. glyphX and glyphY place the
// bitmap's top-left corner in text coordinates.
void copyGlyph(const FT_Bitmap& bitmap, int64_t glyphX, int64_t glyphY, uint8_t* coverage, const Rect& area)
{
    if (!readableBitmap(bitmap) || glyphX < INT32_MIN || glyphX > INT32_MAX || glyphY < INT32_MIN ||
        glyphY > INT32_MAX) {
        return;
    }
    const Rect glyph(static_cast<int32_t>(glyphX), static_cast<int32_t>(glyphY), static_cast<int32_t>(bitmap.width),
                     static_cast<int32_t>(bitmap.rows));
    Rect visible;
    if (!intersect(area, glyph, visible)) {
        return;
    }
    // A negative pitch means the rows are stored bottom-up from buffer; pitch still steps
    // one row down.
    const ptrdiff_t pitch = bitmap.pitch;
    const uint8_t* topRow = bitmap.buffer + (pitch < 0 ? -pitch * (glyph.h - ptrdiff_t{1}) : 0);
    const bool monochrome = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    const ptrdiff_t firstColumn = ptrdiff_t{visible.x} - glyph.x;
    for (int32_t j = 0; j < visible.h; ++j) {
        const uint8_t* source = topRow + (ptrdiff_t{visible.y} - glyph.y + j) * pitch;
        uint8_t* destination = coverage + static_cast<size_t>(visible.y - area.y + j) * static_cast<size_t>(area.w) +
                               static_cast<size_t>(visible.x - area.x);
        if (monochrome) {
            // The most significant bit is the leftmost pixel.
            for (int32_t k = 0; k < visible.w; ++k) {
                const ptrdiff_t q = firstColumn + k;
                destination[k] = ((source[q / 8] >> (7 - q % 8)) & 1) != 0 ? 255 : 0;
            }
        } else {
            std::memcpy(destination, source + firstColumn, static_cast<size_t>(visible.w));
        }
    }
}

} // namespace

Font::Font() : face_(nullptr), pixelSize_(0)
{
    if (fontCount == 0 && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
    }
    ++fontCount;
}

Font::~Font()
{
    if (face_ != nullptr) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    --fontCount;
    if (fontCount == 0 && library != nullptr) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

bool Font::load(const char* path, int32_t pixelSize)
{
    if (face_ != nullptr) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    if (path == nullptr || library == nullptr) {
        return false;
    }
    FT_Face opened = nullptr;
    if (FT_New_Face(library, path, 0, &opened) != 0) {
        return false;
    }
    face_ = opened;
    setPixelSize(pixelSize);
    return true;
}

void Font::setPixelSize(int32_t size)
{
    if (face_ != nullptr) {
        // FreeType takes sizes up to 0xFFFF; a failure keeps the previous size and is ignored.
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::clamp<int32_t>(size, 0, 0xFFFF)));
    }
    pixelSize_ = size;
}

void Font::measure(const char* text, int32_t& width, int32_t& height) const
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0) {
        return;
    }
    int64_t totalWidth = 0;
    int64_t tallest = 0;
    walkText(face_, text, length, [&](FT_GlyphSlot glyph) {
        totalWidth += wholePixels(glyph->advance.x);
        tallest = std::max(tallest, 2 * int64_t{pixelSize_} - wholePixels(glyph->metrics.horiBearingY));
    });
    width = clampToInt32(totalWidth);
    height = clampToInt32(tallest);
}

void Font::render(const char* text, uint8_t* coverage, const Rect& area) const
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0 || coverage == nullptr) {
        return;
    }
    int64_t pen = 0;
    walkText(face_, text, length, [&](FT_GlyphSlot glyph) {
        copyGlyph(glyph->bitmap, pen + wholePixels(glyph->metrics.horiBearingX),
                  int64_t{pixelSize_} - wholePixels(glyph->metrics.horiBearingY), coverage, area);
        pen += wholePixels(glyph->advance.x);
    });
}

int32_t Font::liveFontCount()
{
    return fontCount;
}

const FT_LibraryRec_* Font::libraryHandle()
{
    return library;
}

} // namespace swr
