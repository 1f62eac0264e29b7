#include "Simulator/Host/PacingHistory.h"

#include <algorithm>
#include <cmath>

namespace Host {

namespace {

// The nearest-rank percentile of the first `count` values, which it reorders.
double Percentile(double* values, size_t count, double fraction)
{
    size_t rank = std::max<size_t>(1, static_cast<size_t>(std::ceil(fraction * static_cast<double>(count))));
    std::nth_element(values, values + rank - 1, values + count);
    return values[rank - 1];
}

} // namespace

void PacingHistory::Add(const Sim::RefreshRecord& refresh, const Sim::TraceFigures& totals)
{
    PacingSample sample;
    sample.Time = refresh.Time;
    sample.New = refresh.New;
    sample.Blank = refresh.Present == 0;
    if (refresh.New) {
        const Sim::PresentRecord& shown = totals.LastShown;
        sample.MsToPhoton = Sim::ToMilliseconds(refresh.Time - shown.CallTime);
        if (LastChange >= 0)
            sample.MsSinceChange = Sim::ToMilliseconds(refresh.Time - LastChange);
        if (shown.PreviousCall)
            sample.MsFrameTime = Sim::ToMilliseconds(shown.CallTime - *shown.PreviousCall);
        sample.MsGpu = Sim::ToMilliseconds(shown.GpuBusy);
        sample.MsReady = Sim::ToMilliseconds(refresh.Time - shown.GpuDone.value_or(refresh.Time));
        if (shown.InputRead)
            sample.MsInputToPhoton = Sim::ToMilliseconds(refresh.Time - *shown.InputRead);
        LastChange = refresh.Time;
    }
    sample.Presents = totals.Presents;
    sample.Refused = totals.Refused;
    sample.Discarded = totals.Discarded;
    Ring[Next] = sample;
    Next = (Next + 1) % Capacity;
    Count = std::min(Count + 1, Capacity);
}

const PacingSample& PacingHistory::FromNewest(size_t age) const
{
    return Ring[(Next + Capacity - 1 - age) % Capacity];
}

SecondFigures PacingHistory::LastSecond() const
{
    SecondFigures figures;
    if (Count == 0)
        return figures;
    const PacingSample& newest = FromNewest(0);
    size_t shown = 0;
    size_t age = 0;
    for (; age < Count && FromNewest(age).Time > newest.Time - Window; ++age) {
        const PacingSample& sample = FromNewest(age);
        figures.Refreshes += 1;
        if (!sample.New)
            continue;
        figures.NewFrames += 1;
        figures.LongestWithoutNewMs = std::max(figures.LongestWithoutNewMs, sample.MsSinceChange.value_or(0.0));
        Scratch[shown++] = sample.MsToPhoton;
    }
    // The stretch still open at the newest refresh counts too.
    if (LastChange >= 0)
        figures.LongestWithoutNewMs = std::max(figures.LongestWithoutNewMs,
                                               Sim::ToMilliseconds(newest.Time - LastChange));
    PacingSample before = age < Count ? FromNewest(age) : PacingSample{};
    figures.Presents = newest.Presents - before.Presents;
    figures.Refused = newest.Refused - before.Refused;
    figures.Dropped = newest.Discarded - before.Discarded;
    figures.AnyShown = shown > 0;
    if (shown == 0)
        return figures;
    figures.MedianToPhotonMs = Percentile(Scratch.data(), shown, 0.5);
    figures.P99ToPhotonMs = Percentile(Scratch.data(), shown, 0.99);
    auto frame = [](const PacingSample& s) { return s.MsFrameTime; };
    figures.MedianFrameMs = OfShown(age, 0.5, frame).value_or(0.0);
    figures.P99FrameMs = OfShown(age, 0.99, frame).value_or(0.0);
    figures.MedianGpuMs = *OfShown(age, 0.5, [](const PacingSample& s) { return std::optional(s.MsGpu); });
    figures.MedianReadyMs = *OfShown(age, 0.5, [](const PacingSample& s) { return std::optional(s.MsReady); });
    figures.MedianInputToPhotonMs = OfShown(age, 0.5, [](const PacingSample& s) { return s.MsInputToPhoton; });
    return figures;
}

template <class Value>
std::optional<double> PacingHistory::OfShown(size_t count, double fraction, Value value) const
{
    size_t found = 0;
    for (size_t age = 0; age < count; ++age)
        if (const PacingSample& sample = FromNewest(age); sample.New)
            if (std::optional<double> v = value(sample))
                Scratch[found++] = *v;
    if (found == 0)
        return std::nullopt;
    return Percentile(Scratch.data(), found, fraction);
}

} // namespace Host
