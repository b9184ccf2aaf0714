#include <gtest/gtest.h>

#include "app/frame_times.h"

namespace swr {
namespace {

TEST(FrameTimes, MedianAndSpreadOfTheKeptFrames)
{
    FrameTimes times(4);
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(times.medianMilliseconds(), 0.0);
    EXPECT_EQ(times.framesPerSecond(), 0.0);

    for (double ms : {5.0, 1.0, 3.0}) {
        times.add(ms);
    }
    EXPECT_EQ(times.medianMilliseconds(), 3.0);
    EXPECT_EQ(times.minimumMilliseconds(), 1.0);
    EXPECT_EQ(times.maximumMilliseconds(), 5.0);

    times.add(4.0); // four kept: the median is the mean of the middle two
    EXPECT_EQ(times.medianMilliseconds(), 3.5);

    // The oldest frame (5 ms) drops out first.
    times.add(2.0);
    EXPECT_EQ(times.count(), 4u);
    EXPECT_EQ(times.maximumMilliseconds(), 4.0);
    EXPECT_EQ(times.medianMilliseconds(), 2.5);
    EXPECT_EQ(times.framesPerSecond(), 400.0);
}

} // namespace
} // namespace swr
