// The last seconds of the display's refreshes, as the pacing view draws them, and the figures of
// the last second, which the view and the once-a-second line print. Its size is fixed: a day-long
// run keeps no more than a minute-long one.
#pragma once

#include "Simulator/Machine/Trace.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Host {

// One refresh and what the trace had counted by then.
struct PacingSample {
    Sim::Ticks Time = 0;
    bool New = false;   // a present reached the screen at this refresh
    bool Blank = false; // nothing had been shown yet: neither new nor repeated
    // When New, of the present that reached the screen: the machine sees the program's calls, not
    // its deadlines, so each is a time between two things it saw.
    double MsToPhoton = 0.0;               // from its Present call to this refresh
    std::optional<double> MsSinceChange;   // since the previous refresh that showed a new frame
    std::optional<double> MsFrameTime;     // from the swap chain's previous present's call to its own
    double MsGpu = 0.0;                    // the GPU time of its frame
    double MsReady = 0.0;                  // from its GPU work's end to this refresh: how early it was ready
    std::optional<double> MsInputToPhoton; // from the program's last keyboard read before its call
    uint64_t Presents = 0;                 // the trace's totals after this refresh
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
    // Of the shown frames that have one, as the view prints them; 0 when none has.
    double MedianFrameMs = 0.0;
    double P99FrameMs = 0.0; // the slowest in a hundred: its rate is the "1 % low"
    double MedianGpuMs = 0.0;
    double MedianReadyMs = 0.0;
    std::optional<double> MedianInputToPhotonMs;
};

class PacingHistory {
public:
    // Refreshes kept: more than eight seconds at 1000 Hz, the fastest display the machine has.
    static constexpr size_t Capacity = 8192;
    static constexpr Sim::Ticks Window = Sim::TicksPerSecond;

    void Add(const Sim::RefreshRecord& refresh, const Sim::TraceFigures& totals);

    size_t Size() const { return Count; }
    // Age 0 is the newest refresh; ages up to Size() - 1.
    const PacingSample& FromNewest(size_t age) const;
    SecondFigures LastSecond() const;

private:
    std::array<PacingSample, Capacity> Ring{};
    size_t Next = 0;
    size_t Count = 0;
    Sim::Ticks LastChange = -1; // the time of the newest refresh that showed a new frame; -1 for none
    // The nearest-rank percentile of what `value` gives for the shown frames of the last second.
    template <class Value>
    std::optional<double> OfShown(size_t count, double fraction, Value value) const;

    mutable std::array<double, Capacity> Scratch{}; // for the percentiles, without allocating
};

} // namespace Host
