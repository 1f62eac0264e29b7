// The timing model's arithmetic, apart from its state and its lock: plain functions of numbers, so
// that each rule can be checked case by case.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncation toward zero, saturating where the index would not fit (a degenerate period).
inline int32_t TruncateToIndex(double value)
{
    if (!(value > -2147483648.0))
        return std::numeric_limits<int32_t>::min();
    if (!(value < 2147483648.0))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// The running mean of `samples` values, the last of them `sample`, from the mean of the others.
inline double FoldIntoMean(double mean, int32_t samples, double sample)
{
    return mean + (sample - mean) / samples;
}

// One refresh's share of the time between two samples `refreshes` refreshes apart.
inline double IntervalPerRefresh(int64_t elapsed, uint32_t refreshes)
{
    double d = static_cast<double>(elapsed);
    return refreshes != 1 ? d / static_cast<double>(refreshes) : d;
}

// Whether the time between the first two samples after a reset, `refreshes` refreshes apart, is at
// odds with the compositor's period `seed`: it differs from that many periods by more than a
// quarter of one. The first sample then came from a refresh of the timing before a change, whose
// refreshes the display's new ones need not continue.
inline bool AtOddsWithTheSeed(double seed, int64_t elapsed, uint32_t refreshes)
{
    return !(std::abs(static_cast<double>(elapsed) - static_cast<double>(refreshes) * seed) <= seed / 4.0);
}
