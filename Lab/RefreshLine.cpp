#include "Lab/RefreshLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The median of the first `count` values, which it reorders.
double Median(std::array<double, RefreshLine::Capacity>& values, int32_t count)
{
    auto middle = values.begin() + count / 2;
    std::nth_element(values.begin(), middle, values.begin() + count);
    return *middle;
}

} // namespace

void RefreshLine::Report(int32_t index, uint32_t numbering, double time)
{
    // A report a quarter of a refresh off the line belongs to another rate.
    bool offTheLine = numbering == Numbering && Count >= 2 && std::fabs(time - Predict(index)) > Period / 4.0;
    if (numbering != Numbering || offTheLine) {
        Numbering = numbering;
        Count = 0;
        Next = 0;
        SinceFit = 0;
    }
    const Sample& last = Samples[static_cast<size_t>((Next + Capacity - 1) % Capacity)];
    if (Count > 0 && index <= last.Index)
        return;
    Samples[static_cast<size_t>(Next)] = Sample{index, time};
    Next = (Next + 1) % Capacity;
    Count = Count < Capacity ? Count + 1 : Capacity;
    // The line changes little from one report to the next: it is fitted again every few reports,
    // and from the second on, so that a change of rate is seen from the start.
    if (Count == 2 || (Count > 2 && ++SinceFit >= ReportsBetweenFits))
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

// A robust line: the period is the median of the slopes between each report and the one half the
// reports later, and the line's place the mean of where the reports put it, leaving out those a
// quarter of a refresh from their median, so that a few reports from before a change of rate do not
// bend it.
void RefreshLine::Fit()
{
    SinceFit = 0;
    std::array<Sample, Capacity> inOrder{};
    for (int32_t k = 0; k < Count; ++k)
        inOrder[static_cast<size_t>(k)] = Samples[static_cast<size_t>((Next - Count + k + Capacity) % Capacity)];
    const Sample& newest = inOrder[static_cast<size_t>(Count - 1)];
    int32_t half = std::max(1, Count / 2);
    std::array<double, Capacity> values{};
    int32_t slopes = 0;
    for (int32_t k = 0; k + half < Count; ++k) {
        const Sample& early = inOrder[static_cast<size_t>(k)];
        const Sample& late = inOrder[static_cast<size_t>(k + half)];
        values[static_cast<size_t>(slopes++)] = (late.Time - early.Time) /
                                                static_cast<double>(late.Index - early.Index);
    }
    Period = Median(values, slopes);
    for (int32_t k = 0; k < Count; ++k) {
        const Sample& sample = inOrder[static_cast<size_t>(k)];
        values[static_cast<size_t>(k)] = sample.Time -
                                         Period * static_cast<double>(int64_t{sample.Index} - newest.Index);
    }
    // The mean of the places is the more precise; the median keeps the places from another rate out.
    std::array<double, Capacity> places = values;
    double median = Median(values, Count);
    double sum = 0.0;
    int32_t near = 0;
    for (int32_t k = 0; k < Count; ++k) {
        if (std::fabs(places[static_cast<size_t>(k)] - median) > Period / 4.0)
            continue;
        sum += places[static_cast<size_t>(k)];
        ++near;
    }
    AnchorIndex = newest.Index;
    AnchorTime = sum / near;
}
