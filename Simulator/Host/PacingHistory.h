// The last seconds of the display's refreshes, as the pacing view draws them, and the figures of
// the last second, which the view and the once-a-second line print. Its size is fixed: a day-long
// run keeps no more than a minute-long one.
#pragma once

#include "Simulator/Machine/Trace.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Sim {

// One refresh and what the trace had counted by then.
struct PacingSample {
    Ticks Time = 0;
    bool New = false;           // a present reached the screen at this refresh
    bool Blank = false;         // nothing had been shown yet: neither new nor repeated
    double MsToPhoton = 0.0;    // that present's time from its Present call; when New
    double MsSinceChange = 0.0; // since the previous refresh that showed a new frame; when New
    uint64_t Presents = 0;      // the trace's totals after this refresh
    uint64_t Refused = 0;
    uint64_t Discarded = 0;
};

// What the last second, up to the newest refresh, showed.
struct SecondFigures {
    uint64_t Refreshes = 0;
    uint64_t NewFrames = 0;
    uint64_t Presents = 0;
    uint64_t Refused = 0;
    uint64_t Dropped = 0;             // presents a restart discarded
    double LongestWithoutNewMs = 0.0; // the longest stretch between new frames, up to the newest refresh
    bool AnyShown = false;            // whether the percentiles below mean anything
    double MedianToPhotonMs = 0.0;
    double P99ToPhotonMs = 0.0;
};

class PacingHistory {
public:
    // Refreshes kept: more than eight seconds at 1000 Hz, the fastest display the machine has.
    static constexpr size_t Capacity = 8192;
    static constexpr Ticks Window = TicksPerSecond;

    void Add(const RefreshRecord& refresh, const TraceFigures& totals);

    size_t Size() const { return Count; }
    // Age 0 is the newest refresh; ages up to Size() - 1.
    const PacingSample& FromNewest(size_t age) const;
    SecondFigures LastSecond() const;

private:
    std::array<PacingSample, Capacity> Ring{};
    size_t Next = 0;
    size_t Count = 0;
    Ticks LastChange = -1; // the time of the newest refresh that showed a new frame; -1 for none
    mutable std::array<double, Capacity> Scratch{}; // for the percentiles, without allocating
};

} // namespace Sim
