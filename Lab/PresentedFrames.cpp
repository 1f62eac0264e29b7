#include "Lab/PresentedFrames.h"

#include "Engine/Platform/Clock.h"

void PresentedFrames::Add(const PresentedFrame& frame)
{
    Frames[static_cast<size_t>(Next)] = frame;
    Next = (Next + 1) % Capacity;
}

void PresentedFrames::GpuDone(uint64_t fenceValue, double time)
{
    for (PresentedFrame& frame : Frames) {
        if (frame.Refresh < 0 || frame.FenceValue != fenceValue || !std::isnan(frame.DoneAt))
            continue;
        frame.DoneAt = time;
        if (frame.Measured)
            Lead.AddWork(AdaptiveLead::Work{ToMilliseconds(frame.GpuFrom), frame.CpuMs,
                                            ToMilliseconds(time - frame.GpuFrom), frame.Ticks, frame.TicksMs});
    }
}

// Every frame aimed at that refresh or an earlier one is judged and forgotten; so is every frame
// of an older numbering, whose refresh will never be reported.
void PresentedFrames::Reported(int32_t index, uint32_t numbering, double time)
{
    for (PresentedFrame& frame : Frames) {
        if (frame.Refresh < 0 || (frame.Numbering == numbering && frame.Refresh > index))
            continue;
        if (frame.Numbering == numbering) {
            if (frame.Refresh == index)
                Lead.Jitter.AddError(ToMilliseconds(time - frame.Predicted));
            Judge(frame, frame.Refresh == index);
        }
        frame = PresentedFrame{};
    }
}

// Judged by the slack its work really left before the predicted refresh.
void PresentedFrames::Judge(const PresentedFrame& frame, bool shown)
{
    if (frame.Fitted && frame.DoneAt < frame.Predicted)
        Lead.Jitter.AddJudgement(ToMilliseconds(frame.Predicted - frame.DoneAt), !shown);
}
