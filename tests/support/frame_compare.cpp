/*
 * Compares two surfaces row by row and counts the pixels that differ, keeping the position and
 * both values of the first difference in row-major order. describe turns that result into a
 * one-line failure message.
 */
#include "frame_compare.h"

#include <cstdio>

namespace swr::test {

FrameDifference compareFrames(const Surface& expected, const Surface& actual)
{
    FrameDifference difference;
    // On a size mismatch it returns at once with differingPixels still 0, so callers must check
    // sameSize before treating zero as equal.
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        difference.sameSize = false;
        return difference;
    }
    for (int y = 0; y < expected.height(); ++y) {
        // Rows are reached through rowAddress, so any padding past the last pixel of a row is
        // never compared.
        const Pixel16* e = expected.rowAddress(y);
        const Pixel16* a = actual.rowAddress(y);
        for (int x = 0; x < expected.width(); ++x) {
            if (e[x] != a[x]) {
                // Only the first difference is recorded; later ones just raise the count. For
                // example, with differences at (3, 0) and (1, 2), first is (3, 0).
                if (difference.differingPixels == 0) {
                    difference.firstX = x;
                    difference.firstY = y;
                    difference.expected = e[x];
                    difference.actual = a[x];
                }
                ++difference.differingPixels;
            }
        }
    }
    return difference;
}

std::string describe(const FrameDifference& difference)
{
    if (!difference.sameSize) {
        return "frames differ in size";
    }
    if (difference.differingPixels == 0) {
        return "frames are identical";
    }
    // snprintf truncates a message that is too long instead of writing past the buffer. Pixel16 is
    // promoted to an int for %04X.
    char text[160];
    std::snprintf(text, sizeof(text), "%ld pixels differ; first at (%d, %d): expected 0x%04X, got 0x%04X",
                  difference.differingPixels, difference.firstX, difference.firstY, difference.expected,
                  difference.actual);
    return text;
}

} // namespace swr::test
