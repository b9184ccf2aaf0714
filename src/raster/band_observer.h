#pragma once
// A window onto the binning of shared draws, for tools that show how a frame was made: an
// observer set on the device hears about every band of rows just before and just after a thread
// fills it. With no observer set the draw pays one test of a pointer per band, nothing per pixel.
#include <cstdint>

namespace swr {

struct BandFill {
    int band;         // 0 .. bands - 1, top to bottom
    int bands;        // the bands this draw's rows are divided into
    int32_t firstRow; // the band's rows are firstRow <= y < endRow
    int32_t endRow;
};

class BandObserver {
public:
    // Both are called on the thread that fills the band; different bands of one draw are filled
    // at the same time on different threads, but never the same rows.
    virtual void bandStarting(const BandFill& fill) = 0;
    virtual void bandFilled(const BandFill& fill) = 0;

protected:
    ~BandObserver() = default;
};

} // namespace swr
