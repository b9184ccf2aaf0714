#pragma once
// Four (or however many) consecutive floats as one lane vector and back, for code that works on
// one vertex's floats side by side rather than on one float of several vertices.
#include <cstring>

#include "raster/lanes.h"

namespace swr {

// from[0] in lane 0, from[1] in lane 1, ...; from needs no particular alignment.
template <typename Lane>
inline Lane loadLanes(const float* from)
{
    return fromLanes<Lane>([&](int j) { return from[j]; });
}

// Lane j to to[j].
template <typename Lane>
inline void storeLanes(Lane value, float* to)
{
    const auto lanes = toArray(value);
    std::memcpy(to, lanes.data(), sizeof(lanes));
}

} // namespace swr
