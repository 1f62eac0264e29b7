#include "Lab/AdaptiveLead.h"

#include <algorithm>
#include <cmath>

AdaptiveLead::Estimate AdaptiveLead::At(const Timing& timing) const
{
    Longest longest = LongestAt(timing);
    if (!longest.Any) {
        double initial = std::min(InitialMs, timing.RefreshMs);
        return Estimate{initial, initial, true};
    }
    if (Fits(longest, timing))
        return Estimate{longest.WorkMs + Jitter.MarginMs(timing.RefreshMs), longest.WorkMs, true};
    return Estimate{timing.RefreshMs + longest.CpuMs + CpuMarginMs, longest.WorkMs, false};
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
    // From the newest back, as far as the window goes: the frames come in the order they ended.
    for (int32_t k = 0; k < FrameCount; ++k) {
        const Work& frame = Frames[static_cast<size_t>((NextFrame - 1 - k + FrameCapacity) % FrameCapacity)];
        if (timing.NowMs - frame.AtMs > WorkWindowMs)
            break;
        take(frame);
    }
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
