// How long before the predicted time of its refresh an adaptive frame is due: the longest work of
// the frames measured lately (from a frame's sample of the input until its GPU work was done,
// without the time it waited for the GPU or the swap chain), plus a margin for refreshes that come
// earlier than predicted (JitterMargin). The ticks a frame runs are counted apart: as many as a
// refresh can hold, each as long as the longest tick measured lately, so that the frames with the
// most ticks, which may come at a fixed interval, are covered whether or not one fell in the
// window. A lead longer than a refresh and the CPU's part gains nothing, and is never asked for:
// the GPU cannot start a frame before the refresh that frees the swap chain. Pure arithmetic on
// milliseconds: the loop measures and feeds it.
#pragma once

#include "Lab/JitterMargin.h"

#include <array>
#include <cmath>
#include <cstdint>

class AdaptiveLead {
public:
    // The frames remembered, and how far back the longest of them is taken.
    static constexpr int32_t FrameCapacity = 256;
    static constexpr double WorkWindowMs = 250.0;
    // When the GPU must wait for the refresh that frees the swap chain, what the CPU's part is
    // given beyond its longest.
    static constexpr double CpuMarginMs = 0.1;

    explicit AdaptiveLead(double initialMs) : InitialMs(initialMs) {}

    // The timing a frame is made at: now on the loop's clock, the refresh period and the tick's.
    struct Timing {
        double NowMs;
        double RefreshMs;
        double TickMs;
    };

    // What a frame made at `timing` is given: the lead; the longest work alone, the lead without
    // the margin; and whether the lead is the work and the margin, rather than a refresh and the
    // CPU's part: the frame's GPU work can start as soon as its list is executed, and end a margin
    // before the refresh. Until a frame is measured, both are the initial lead, at most a refresh,
    // and it fits: aimed further, a first frame would go through a swap chain that holds nothing
    // yet a refresh before its target, and the frame after it would leave that target bare.
    struct Estimate {
        double LeadMs;
        double WorkMs;
        bool Fits;
    };
    Estimate At(const Timing& timing) const;

    // One frame's work, measured at `atMs`. The CPU's part, from its sample until it was recorded,
    // of which `ticks` ticks took `ticksMs`; the GPU's, from when it could start (once recorded and
    // the swap chain free) until its work was done.
    struct Work {
        double AtMs = 0.0;
        double CpuMs = 0.0;
        double GpuMs = 0.0;
        int32_t Ticks = 0;
        double TicksMs = 0.0;
    };
    void AddWork(const Work& work);

    // What the margin is set by: the errors of the refresh predictions, the frames' slacks, and
    // the frames judged.
    JitterMargin Jitter;

private:
    // The longest work, CPU part and GPU part of a frame made at `timing`, from the frames in the
    // window, or the last frame measured when the window holds none.
    struct Longest {
        bool Any = false;
        double WorkMs = 0.0;
        double CpuMs = 0.0;
        double GpuMs = 0.0;
    };
    Longest LongestAt(const Timing& timing) const;
    // Whether the GPU's part and the margin fit in a refresh: otherwise the GPU cannot start before
    // the refresh that frees the swap chain, and the frame's CPU part must be done by then.
    bool Fits(const Longest& longest, const Timing& timing) const
    {
        return longest.GpuMs + Jitter.MarginMs(timing.RefreshMs) <= timing.RefreshMs;
    }

    std::array<Work, FrameCapacity> Frames{};
    int32_t NextFrame = 0;
    int32_t FrameCount = 0;
    double InitialMs;
};
