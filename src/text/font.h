#pragma once
// A font face opened from a file through FreeType, at one pixel size, that measures and
// renders code-page-949 text into 8-bit coverage for the painter (text coordinates as in
// surface/text_face.h). Glyphs are loaded without hinting and rendered again on every call;
// nothing is cached.
//
// A character is skipped (no advance, no ink) when its bytes do not decode, when the face has
// no glyph for it, or when FreeType cannot load it. A face's glyph 0 is the "missing glyph"
// box, which is therefore never drawn.
#include <cstdint>

#include "surface/rect.h"
#include "surface/text_face.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace swr {

class Font : public TextFace {
public:
    // The first living font initialises the process-wide FreeType library, the last one
    // destroyed releases it.
    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Closes any open face, then opens face 0 of the file at path and sets the pixel size.
    // false (and no face) when FreeType cannot open it.
    bool load(const char* path, int32_t pixelSize);
    // The em height in pixels; the width follows it.
    void setPixelSize(int32_t size);

    bool hasFace() const { return face_ != nullptr; }
    int32_t pixelSize() const { return pixelSize_; }

    // width = the sum of the advances, height = the largest (2 * pixel size - bearing above
    // the baseline) over the glyphs, i.e. one em below the highest glyph top, not the height
    // of the ink. An empty string leaves both unchanged.
    void measure(const char* text, int32_t& width, int32_t& height) const override;
    // Writes the coverage (0 none .. 255 full) of the part of text inside area, a rectangle
    // in text coordinates, into coverage: area.w * area.h bytes, rows top to bottom, zeroed by
    // the caller. Each glyph overwrites its box, so a later glyph replaces an earlier one where
    // they overlap.
    void render(const char* text, uint8_t* coverage, const Rect& area) const override;

    // Process-wide state, for diagnostics: the number of living fonts and the library handle
    // (null while none lives).
    static int32_t liveFontCount();
    static const FT_LibraryRec_* libraryHandle();

private:
    FT_FaceRec_* face_;
    int32_t pixelSize_;
};

} // namespace swr
