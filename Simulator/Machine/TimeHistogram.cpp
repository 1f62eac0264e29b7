#include "Simulator/Machine/TimeHistogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Sim {

void TimeHistogram::Add(Ticks time)
{
    time = std::max<Ticks>(time, 0);
    auto value = static_cast<uint64_t>(time);
    int shift = std::max(static_cast<int>(std::bit_width(value)) - 1 - SubBucketBits, -1);
    size_t row = static_cast<size_t>(shift + 1);
    size_t column = static_cast<size_t>(shift < 0 ? value : (value >> shift) - RowSize);
    if (Rows[row].empty())
        Rows[row].resize(RowSize);
    Rows[row][column] += 1;
    Lowest = Total == 0 ? time : std::min(Lowest, time);
    Highest = Total == 0 ? time : std::max(Highest, time);
    Total += 1;
}

Ticks TimeHistogram::Percentile(double fraction) const
{
    if (Total == 0)
        return 0;
    double wanted = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(Total));
    uint64_t rank = std::clamp<uint64_t>(static_cast<uint64_t>(wanted), 1, Total);
    if (rank == Total)
        return Highest;
    uint64_t seen = 0;
    for (size_t row = 0; row < RowCount; ++row) {
        for (size_t column = 0; column < Rows[row].size(); ++column) {
            seen += Rows[row][column];
            if (seen < rank)
                continue;
            uint64_t width = row == 0 ? 1 : uint64_t{1} << (row - 1);
            uint64_t lowest = row == 0 ? column : (RowSize + column) << (row - 1);
            return std::clamp(static_cast<Ticks>(lowest + (width - 1) / 2), Lowest, Highest);
        }
    }
    return Highest; // not reached: the rows hold Total times
}

} // namespace Sim
