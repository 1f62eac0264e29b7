#include "Lab/RefreshLine.h"

#include <cmath>
#include <limits>

void RefreshLine::Report(int32_t index, uint32_t numbering, double time)
{
    // A report half a refresh off the line belongs to another rate.
    bool offTheLine = Ready(numbering) && std::fabs(time - Predict(index)) > Period / 2.0;
    if (numbering != Numbering || offTheLine) {
        Numbering = numbering;
        Count = 0;
        Next = 0;
    }
    const Sample& last = Samples[static_cast<size_t>((Next + Capacity - 1) % Capacity)];
    if (Count > 0 && index <= last.Index)
        return;
    Samples[static_cast<size_t>(Next)] = Sample{index, time};
    Next = (Next + 1) % Capacity;
    Count = Count < Capacity ? Count + 1 : Capacity;
    if (Count >= MinReports)
        Fit();
}

double RefreshLine::Predict(int32_t index) const
{
    return AnchorTime + Period * static_cast<double>(int64_t{index} - AnchorIndex);
}

int32_t RefreshLine::UnderWay(double time) const
{
    double refreshes = std::floor((time - AnchorTime) / Period) + AnchorIndex;
    constexpr double Highest = std::numeric_limits<int32_t>::max();
    return refreshes < 0.0 ? -1 : static_cast<int32_t>(std::fmin(refreshes, Highest));
}

// The sums are taken about the newest report, so that they stay small whatever the times.
void RefreshLine::Fit()
{
    const Sample& newest = Samples[static_cast<size_t>((Next + Capacity - 1) % Capacity)];
    double n = 0.0, sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumXY = 0.0;
    for (int32_t k = 0; k < Count; ++k) {
        const Sample& sample = Samples[static_cast<size_t>(k)];
        double x = static_cast<double>(sample.Index - newest.Index);
        double y = sample.Time - newest.Time;
        n += 1.0;
        sumX += x;
        sumY += y;
        sumXX += x * x;
        sumXY += x * y;
    }
    double spread = n * sumXX - sumX * sumX;
    if (!(spread > 0.0))
        return;
    Period = (n * sumXY - sumX * sumY) / spread;
    AnchorIndex = newest.Index;
    AnchorTime = newest.Time + (sumY - Period * sumX) / n;
}
