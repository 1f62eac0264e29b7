#include "Lab/AdaptiveLead.h"

#include <algorithm>
#include <cmath>

double AdaptiveLead::LeadMs(const Timing& timing) const
{
    Longest longest = LongestAt(timing);
    if (!longest.Any)
        return InitialMs;
    if (Fits(longest, timing))
        return longest.WorkMs + Jitter.MarginMs(timing.RefreshMs);
    return timing.RefreshMs + longest.CpuMs + CpuMarginMs;
}

double AdaptiveLead::WorkMs(const Timing& timing) const
{
    Longest longest = LongestAt(timing);
    return longest.Any ? longest.WorkMs : InitialMs;
}

bool AdaptiveLead::WorkFits(const Timing& timing) const
{
    Longest longest = LongestAt(timing);
    return longest.Any && Fits(longest, timing);
}

AdaptiveLead::Longest AdaptiveLead::LongestAt(const Timing& timing) const
{
    double untimed = -INFINITY; // the CPU's part outside the ticks
    double whole = -INFINITY;   // that and the GPU's
    double gpu = -INFINITY;
    double tick = 0.0;
    auto take = [&](const Work& frame) {
        untimed = std::max(untimed, frame.CpuMs - frame.TicksMs);
        whole = std::max(whole, frame.CpuMs - frame.TicksMs + frame.GpuMs);
        gpu = std::max(gpu, frame.GpuMs);
        if (frame.Ticks > 0)
            tick = std::max(tick, frame.TicksMs / frame.Ticks);
    };
    for (int32_t k = 0; k < FrameCount; ++k)
        if (timing.NowMs - Frames[static_cast<size_t>(k)].AtMs <= WorkWindowMs)
            take(Frames[static_cast<size_t>(k)]);
    // After a pause in the frames (a stall, a minimized window) the last one measured still tells
    // more than the initial guess.
    if (std::isinf(whole) && FrameCount > 0)
        take(Frames[static_cast<size_t>((NextFrame + FrameCapacity - 1) % FrameCapacity)]);
    if (std::isinf(whole))
        return Longest{};
    double ticks = std::ceil(timing.RefreshMs / timing.TickMs) * tick;
    return Longest{true, whole + ticks, untimed + ticks, gpu};
}

void AdaptiveLead::AddWork(const Work& work)
{
    Frames[static_cast<size_t>(NextFrame)] = work;
    NextFrame = (NextFrame + 1) % FrameCapacity;
    FrameCount = std::min(FrameCount + 1, FrameCapacity);
}
