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
    // A refresh further the frame goes to when the present before it takes its target, or -1: a
    // frame trying to aim a refresh nearer than the present before finds it out only then.
    int32_t Fallback = -1;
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
