// The histogram's percentiles against the exact nearest-rank values of the same times.
#include "Simulator/Machine/TimeHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace Sim {
namespace {

Ticks ExactPercentile(std::vector<Ticks> times, double fraction)
{
    std::sort(times.begin(), times.end());
    auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(times.size())));
    return times[std::max<size_t>(rank, 1) - 1];
}

const double Fractions[] = {0.0, 0.01, 0.25, 0.5, 0.9, 0.99, 0.999, 1.0};

TEST(TimeHistogramTest, CountsNothingAsZero)
{
    TimeHistogram histogram;
    EXPECT_EQ(histogram.Count(), 0u);
    EXPECT_EQ(histogram.Percentile(0.5), 0);
    EXPECT_EQ(histogram.Least(), 0);
    EXPECT_EQ(histogram.Greatest(), 0);
}

TEST(TimeHistogramTest, IsExactForShortTimes)
{
    TimeHistogram histogram;
    std::vector<Ticks> times;
    for (Ticks t = 1023; t >= 0; t -= 3) {
        histogram.Add(t);
        times.push_back(t);
    }
    for (double fraction : Fractions)
        EXPECT_EQ(histogram.Percentile(fraction), ExactPercentile(times, fraction)) << fraction;
}

TEST(TimeHistogramTest, IsExactWhenEveryTimeIsTheSame)
{
    TimeHistogram histogram;
    for (int n = 0; n < 1000; ++n)
        histogram.Add(166'666);
    for (double fraction : Fractions)
        EXPECT_EQ(histogram.Percentile(fraction), 166'666) << fraction;
}

// Times spread over eleven orders of magnitude, and times crowded near one refresh interval.
TEST(TimeHistogramTest, StaysWithinOnePartIn2048OfTheExactValue)
{
    std::mt19937_64 random(7);
    std::vector<std::vector<Ticks>> samples(2);
    std::lognormal_distribution<double> spread(12.0, 5.0);
    std::normal_distribution<double> nearRefresh(166'666.0, 500.0);
    for (int n = 0; n < 100'000; ++n) {
        samples[0].push_back(std::min<Ticks>(static_cast<Ticks>(spread(random)), Ticks{1} << 50));
        samples[1].push_back(static_cast<Ticks>(nearRefresh(random)));
    }
    for (const std::vector<Ticks>& times : samples) {
        TimeHistogram histogram;
        for (Ticks t : times)
            histogram.Add(t);
        EXPECT_EQ(histogram.Count(), times.size());
        for (double fraction : Fractions) {
            Ticks exact = ExactPercentile(times, fraction);
            EXPECT_LE(std::abs(histogram.Percentile(fraction) - exact), exact / 2048) << fraction;
        }
    }
}

TEST(TimeHistogramTest, TakesTheWholeRangeOfTimes)
{
    TimeHistogram histogram;
    histogram.Add(-5);
    histogram.Add(Never);
    EXPECT_EQ(histogram.Least(), 0) << "a negative time counts as 0";
    EXPECT_EQ(histogram.Percentile(0.5), 0);
    EXPECT_EQ(histogram.Percentile(1.0), Never);
}

} // namespace
} // namespace Sim
