#include "Engine/Presentation/LeadPolicy.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Presentation/TimingModel.h"

#include <algorithm>
#include <utility>

namespace {

double NowTicks()
{
    return static_cast<double>(Now());
}

} // namespace

double LeadPolicy::LeadTicks() const
{
    return (Measured ? Measurement.LeadMs() : FixedMs) * GlobalClock.TicksPerMillisecond;
}

void LeadPolicy::Recorded(const FrameTarget& target, double predicted, double deadline, int64_t begun,
                          int64_t lastTickTime)
{
    if (!Measured)
        return;
    // The last tick was waited for in this frame when it lies past the previous frame's deadline.
    bool tickedNow = static_cast<double>(lastTickTime) >= Deadline;
    Target = target;
    Deadline = deadline;
    // A frame the loop came to only after its deadline was held up by what came before it: the
    // frame before, waited for until its GPU work was done (which a lead longer than a refresh
    // makes wait for the swap chain), or the presents that first fed the timing model. That time
    // is not the frame's own, and the lead need not cover it: a later deadline would have found
    // the loop free. Counted, it held the lead up for as long as the first frames stayed among
    // the samples.
    if (static_cast<double>(begun) > deadline)
        WorkStart = static_cast<double>(begun);
    else
        WorkStart = tickedNow ? static_cast<double>(lastTickTime) : deadline;
    RecordedAt = NowTicks();
    LeadAtDeadline = LeadTicks();
    Predictions[static_cast<size_t>(NextPrediction)] = Prediction{target.Refresh, target.Numbering, predicted};
    NextPrediction = (NextPrediction + 1) % PendingPredictions;
}

// A presented frame is timed as if its last tick had been due just before its deadline, the worst
// place the deadline can fall between ticks: first the work before the GPU could start, from that
// tick's scheduled time (the overshoot of its wait, the tick, the recording; from the deadline
// when no tick was waited for; from when the loop came to the frame when that was after its
// deadline), then the GPU's own time, from when the frame had been recorded or when the swap chain
// could have taken it (the refresh before the one the lead aims at), whichever came later. A wait
// for the swap chain made before that refresh is not the frame's work: a later deadline would not
// have made it longer. A frame the GPU had not finished before its target's predicted time, or
// that was late before it was presented, missed. Only a frame presented after one this policy
// waited for, aimed at an earlier refresh of the same numbering, is measured: the presents made before
// (those that fed the timing model, or those of an older numbering) may hold the swap chain until
// the very refresh the frame aims at, and such a frame, waiting for it, misses whatever its lead.
void LeadPolicy::After(Presenter& presenter, FrameOutcome outcome)
{
    if (!Measured)
        return;
    CompareReportedRefresh(presenter);
    double predicted = PredictRefreshTime(&presenter, Target.Refresh);
    double refresh = predicted - PredictRefreshTime(&presenter, Target.Refresh - 1);
    if (std::isnan(predicted) || Target.Numbering != presenter.TimingResets || outcome == FrameOutcome::Dropped)
        return;
    bool finished = outcome != FrameOutcome::Late && WaitForGpuUntil(&presenter, predicted);
    double done = NowTicks();
    double swapChainFree = Deadline + LeadAtDeadline - refresh;
    double work = (RecordedAt - WorkStart) + (done - std::max(RecordedAt, swapChainFree));
    double tpm = GlobalClock.TicksPerMillisecond;
    FrameTarget previous = std::exchange(Previous, Target);
    if (previous.Numbering != Target.Numbering || previous.Refresh < 0 || previous.Refresh >= Target.Refresh)
        return;
    Measurement.AddFrame(work / tpm, !finished || done >= predicted, refresh / tpm);
}

// The error of a prediction is what the lead's margin must cover: the refresh came that much
// earlier or later than the frame aimed at it expected.
void LeadPolicy::CompareReportedRefresh(Presenter& presenter)
{
    int32_t index = -1;
    int64_t time = 0;
    if (!LastSyncRefresh(&presenter, index, time))
        return;
    for (Prediction& prediction : Predictions) {
        if (prediction.Refresh != index || prediction.Numbering != presenter.TimingResets)
            continue;
        Measurement.AddRefreshError((static_cast<double>(time) - prediction.Time) / GlobalClock.TicksPerMillisecond);
        prediction.Refresh = -1;
    }
}
