// The timing model's arithmetic, case by case, with no machine: the numbers are worked out by hand.
#include "Engine/Presentation/TimingArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t Lowest = std::numeric_limits<int32_t>::min();
constexpr int32_t Highest = std::numeric_limits<int32_t>::max();

TEST(TimingArithmetic, TruncatesTowardZeroAndSaturates)
{
    struct Case {
        double Value;
        int32_t Index;
    };
    const Case cases[] = {
        {0.0, 0},
        {0.999, 0},
        {-0.999, 0},
        {3.5, 3},
        {-3.5, -3},
        {-2147483647.5, -2147483647},
        {2147483647.9, Highest},
        {2147483648.0, Highest}, // the first value that does not fit
        {1e300, Highest},
        {INFINITY, Highest},
        {-2147483648.0, Lowest},
        {-1e300, Lowest},
        {-INFINITY, Lowest},
        {NAN, Lowest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateToIndex(c.Value), c.Index) << c.Value;
}

TEST(TimingArithmetic, FoldsASampleIntoTheRunningMean)
{
    struct Case {
        double Mean;
        int32_t Samples; // with the new one
        double Sample;
        double Folded;
    };
    const Case cases[] = {
        {0.0, 1, 166667.0, 166667.0},                          // the first sample is the mean
        {166667.0, 2, 166665.0, 166666.0},                     // halfway
        {100.0, 4, 200.0, 125.0},                              // a quarter of the way
        {-50.0, 5, 50.0, -30.0},           {7.0, 3, 7.0, 7.0}, // a sample at the mean moves nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldIntoMean(c.Mean, c.Samples, c.Sample), c.Folded) << c.Mean << " + " << c.Sample;
}

TEST(TimingArithmetic, SharesTheTimeBetweenSamplesOutAmongTheirRefreshes)
{
    struct Case {
        int64_t Elapsed;
        uint32_t Refreshes;
        double Interval;
    };
    const Case cases[] = {
        {166667, 1, 166667.0},
        {500001, 3, 166667.0},
        {333333, 2, 166666.5},
        {-100, 1, -100.0}, // a clock that went back is passed on as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntervalPerRefresh(c.Elapsed, c.Refreshes), c.Interval) << c.Elapsed << " / " << c.Refreshes;
}

} // namespace
