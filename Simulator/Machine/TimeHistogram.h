// How often each length of time occurred, in bounded memory however many are counted: a
// log-linear histogram. Times below 2^10 ticks (102.4 µs) each have a bucket of their own; above,
// every power of two is split into 2^10 equal buckets, so a bucket is at most 1/1024 of the times
// it holds wide. A percentile is the middle of the bucket that holds the nearest-rank time, kept
// within the least and greatest time counted: within 1/2048 (0.05 %) of the exact value, and
// exact for the greatest time, and where the times are shorter than 102.4 µs or all equal. A row of buckets (8 KiB) is made
// when the first time in its power of two is counted, so the usual few rows are all there is.
#pragma once

#include "Simulator/Machine/Time.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sim {

class TimeHistogram {
public:
    static constexpr int SubBucketBits = 10;

    // A negative time counts as 0.
    void Add(Ticks time);

    uint64_t Count() const { return Total; }
    Ticks Least() const { return Lowest; }     // 0 when nothing is counted
    Ticks Greatest() const { return Highest; } // 0 when nothing is counted
    // The time at or below which `fraction` (0 to 1) of the times lie, by nearest rank, to the
    // precision above; 0 when nothing is counted.
    Ticks Percentile(double fraction) const;

private:
    static constexpr uint64_t RowSize = uint64_t{1} << SubBucketBits;
    // Row 0 holds the times below 2^10, one tick a bucket; row r from 1 the times from 2^(9 + r)
    // up to 2^(10 + r), 2^(r - 1) ticks a bucket. The last row ends at 2^63.
    static constexpr size_t RowCount = 63 - SubBucketBits + 1;

    std::array<std::vector<uint64_t>, RowCount> Rows;
    uint64_t Total = 0;
    Ticks Lowest = 0;
    Ticks Highest = 0;
};

} // namespace Sim
