// The refresh a frame is meant for, chosen by the main loop at the start of every frame.
#pragma once

#include <cstdint>
#include <limits>

struct FrameTarget {
    int32_t Refresh;
    bool Restart; // the frame replaces the last present, which returned late
    // The numbering of the refreshes that Refresh belongs to: the timing model's reset count when
    // the target was chosen. A reset renumbers the refreshes, and a target of an older numbering
    // names no refresh at all.
    uint32_t Numbering = 0;
    // The latest refresh the frame may go to when its own time has come before the swap chain
    // could take it; none but its own when not after it.
    int32_t Latest = -1;
    // The length of a refresh in clock ticks as the timing model had it when the frame's target's
    // time was predicted; NaN when not known.
    double RefreshLength = std::numeric_limits<double>::quiet_NaN();

    // The last refresh the frame may go to: its own, or Latest when that is after it.
    int32_t LatestRefresh() const { return Refresh > Latest ? Refresh : Latest; }
};

// The refresh after n; the last index stands for every refresh beyond it, so that the count can
// never run past the top of the range.
inline int32_t RefreshAfter(int32_t n)
{
    return n < std::numeric_limits<int32_t>::max() ? n + 1 : n;
}

// The later of the refresh after the last presented one and the refresh after the one under way:
// a frame never aims at a refresh an earlier present already aims at, nor at one that has begun.
// When the last present aimed at the refresh now under way and returned late, this frame replaces
// it; with no present of ours in this numbering (-1) there is nothing to replace.
inline FrameTarget ChooseTarget(int32_t lastPresented, int32_t current, bool presentedLate)
{
    int32_t candidate = RefreshAfter(lastPresented);
    int32_t next = RefreshAfter(current);
    if (candidate > next)
        return FrameTarget{candidate, false};
    if (candidate == next)
        return FrameTarget{candidate, presentedLate && lastPresented >= 0};
    return FrameTarget{next, false};
}

// Whether the last present's target belongs to another numbering of the refreshes: it lies further
// past the refresh under way than any frame aims. A timing model whose estimates moved far without
// a reset (samples that span a change of rate) renumbers the refreshes under it, and a frame aimed
// after that target would wait for ticks until a refresh far in the future.
inline bool FromAnotherNumbering(int32_t lastPresented, int32_t current, int32_t aimedFurther)
{
    return current >= 0 && int64_t{lastPresented} > int64_t{current} + 2 + aimedFurther;
}
