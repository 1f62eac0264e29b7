// What the machine's trace says about pacing over a stretch of a run, in seconds since the
// machine started.
#pragma once

#include "Simulator/Machine/Trace.h"

#include <dxgi1_6.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// What a refresh must show to count: any present new at it, or a new frame with its drawing
// (creation's and resizes' presents draw nothing).
enum class Showing : uint8_t { AnyPresent, DrawnFrame };

inline bool Between(Sim::Ticks time, double fromSeconds, double toSeconds)
{
    double at = Sim::ToSeconds(time - Sim::BootCount);
    return at >= fromSeconds && at < toSeconds;
}

// The refreshes of the stretch that did not show what counts.
inline std::vector<uint64_t> RefreshesWithoutANewFrame(const Sim::Trace& trace, double fromSeconds,
                                                       double toSeconds = 1e9, Showing counts = Showing::AnyPresent)
{
    std::vector<uint64_t> stale;
    for (const Sim::RefreshRecord& refresh : trace.Refreshes()) {
        bool shown = refresh.New && (counts == Showing::AnyPresent || refresh.Probe.has_value());
        if (Between(refresh.Time, fromSeconds, toSeconds) && !shown)
            stale.push_back(refresh.Count);
    }
    return stale;
}

inline size_t RefreshesBetween(const Sim::Trace& trace, double fromSeconds, double toSeconds = 1e9)
{
    size_t count = 0;
    for (const Sim::RefreshRecord& refresh : trace.Refreshes())
        count += Between(refresh.Time, fromSeconds, toSeconds);
    return count;
}

// The presents from number `first` (counted from 0) on that were made before the one before them
// had reached the screen, restarts apart: with a maximum frame latency of 1, each present waits
// for the signal that the one before it gives when it is shown.
inline std::vector<size_t> PresentsThatDidNotWait(const Sim::Trace& trace, size_t first)
{
    const std::vector<Sim::PresentRecord>& presents = trace.Presents();
    std::vector<size_t> hasty;
    for (size_t i = std::max<size_t>(first, 1); i < presents.size(); ++i) {
        const Sim::PresentRecord& before = presents[i - 1];
        bool waited = before.ShownAt && presents[i].CallTime >= before.ShownTime;
        if (!(presents[i].Flags & DXGI_PRESENT_RESTART) && !waited)
            hasty.push_back(i);
    }
    return hasty;
}
