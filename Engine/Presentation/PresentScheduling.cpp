#include "Engine/Presentation/PresentScheduling.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Without a prediction the waits come in 1 ms slices; this many make the frame give up.
constexpr int MaxUnpredictedSlices = 1000;

DWORD SliceTimeout(double pred, double now)
{
    return WaitSliceMilliseconds((pred - now) / GlobalClock.TicksPerMillisecond);
}

// Whether the frame's target still names a refresh: a reset of the timing model (a resize or a
// change of rate dispatched inside one of the frame's waits) renumbers the refreshes.
bool SameNumbering(const Presenter& presenter, const FrameTarget& target)
{
    return target.Numbering == presenter.TimingResets;
}

// Steps of the walk over refreshes whose time has come that are taken one by one.
constexpr int StepsOneByOne = 4;

// The candidate after `candidate`, never beyond `target`. The walk takes refreshes one by one for a
// short gap; after a longer one (a stall, frames dropped for many refreshes) it jumps past every
// refresh already under way, so that its cost does not grow with the gap: with each step costing
// calls, a slow program would otherwise fall further behind with every frame.
int32_t NextCandidate(const RefreshClock& clock, int32_t target, int32_t candidate, double now, int steps)
{
    if (steps <= StepsOneByOne)
        return candidate + 1;
    int64_t next = int64_t{clock.UnderWay(static_cast<int64_t>(now))} + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(next, int64_t{candidate} + 1, target));
}

// A frame's way through the wait phase, in clock ticks: when it came to be presented, when it began
// to wait for the swap chain, and when the swap chain was ready or the frame was given up; NaN for
// what did not happen.
struct WaitTimes {
    double CameAt = std::numeric_limits<double>::quiet_NaN();
    double WaitedFrom = std::numeric_limits<double>::quiet_NaN();
    double EndedAt = std::numeric_limits<double>::quiet_NaN();
};

// The wait phase: Presented when the frame may go out, the swap chain being ready (or already waited
// for) before the predicted time of its target, with `candidate` and `pred` on the last refresh
// considered; otherwise the frame is to be dropped, also when a wait renumbered the refreshes, and
// Late when its target's time had come before it waited at all. The frame's way through is written
// to `times`.
FrameOutcome WaitForSwapChain(Renderer& renderer, Presenter& presenter, const RefreshClock& clock,
                              const FrameTarget& frame, int32_t& candidate, double& pred, WaitTimes& times)
{
    int32_t target = frame.LatestRefresh();
    double now = NowTicks();
    times.CameAt = now;
    double& waitedFrom = times.WaitedFrom;
    int steps = 0;
    for (int unpredicted = 0; unpredicted < MaxUnpredictedSlices && SameNumbering(presenter, frame);) {
        if (now >= pred) {
            if (target <= candidate) {
                times.EndedAt = now;
                return std::isnan(waitedFrom) ? FrameOutcome::Late : FrameOutcome::Dropped;
            }
            candidate = NextCandidate(clock, target, candidate, now, ++steps);
            pred = clock.Predict(candidate);
            continue;
        }
        if (renderer.LatencyWaitDone)
            return FrameOutcome::Presented;
        if (std::isnan(pred))
            ++unpredicted;
        if (std::isnan(waitedFrom))
            waitedFrom = now;
        if (TakeLatencyWait(&presenter, SliceTimeout(pred, now)))
            return FrameOutcome::Presented;
        now = NowTicks();
    }
    return FrameOutcome::Dropped;
}

// What the frame's wait for the swap chain showed of the last present; `afterLast` is the
// predicted time of the refresh after the one the last present aimed at. With a maximum frame
// latency of 1 the swap chain is ready exactly when the last present is shown. It was shown before
// its refresh when the swap chain was ready a quarter of a refresh before that refresh's predicted
// time; at it or later when the frame waited from before then and the swap chain was not ready by
// then; after it when the wait began before `afterLast` and ended at it or later, which is told only
// of a present the program made late (LastPresentProgramLate). A wait that ends at once tells only
// that the swap chain was ready by then, perhaps long before. `refresh` is the length of a refresh.
LastPresentSeen SeenOfTheLastPresent(const Renderer& renderer, double afterLast, double refresh, const WaitTimes& times)
{
    if (renderer.LastPresentedRefresh < 0 || std::isnan(times.WaitedFrom))
        return LastPresentSeen::Unknown;
    double early = renderer.LastPresentPredicted - refresh / 4;
    if (times.EndedAt < early)
        return LastPresentSeen::BeforeItsRefresh;
    if (renderer.LastPresentProgramLate && times.WaitedFrom < afterLast && times.EndedAt >= afterLast)
        return LastPresentSeen::AfterItsRefresh;
    return times.WaitedFrom < early ? LastPresentSeen::AtItsRefreshOrLater : LastPresentSeen::Unknown;
}

// Whether the program made the frame it presents for a refresh predicted at `pred` late: the frame
// came to be presented less than half a refresh before that refresh (`refresh` its length), its
// recording not having waited for the GPU. A frame that came earlier, or whose recording waited for
// the GPU's work on the frame before, was held up by the GPU or the screen if it was late.
bool ProgramMadeItLate(const Presenter& presenter, double pred, double refresh, double cameAt)
{
    return !presenter.GpuWasBusy && cameAt >= pred - refresh / 2;
}

// A frame that must not run is dropped at the time it would have been shown, not at once: the main
// loop would otherwise make frame after frame without ever waiting.
void DropAtPrediction(double pred)
{
    double now = NowTicks();
    PumpingSleep(pred > now ? static_cast<int32_t>(SliceTimeout(pred, now)) : 1);
}

// A frame that replaces a late present goes out at once only when that present has reached the
// screen, as the signal it earned shows: until then the frame's back buffer is the one on screen
// (of the two buffers, the other is queued), and the restart would have the GPU draw into the
// image being shown. The signal is kept in `LatencyWaitDone`, so that a frame dropped after all
// leaves it to the next present; nothing signals again until a present is made.
bool LatePresentShown(Presenter& presenter)
{
    return TakeLatencyWait(&presenter, 0);
}

} // namespace

bool Executable(const Renderer& renderer, const Presenter& presenter)
{
    return renderer.RecordedDrawable && renderer.RecordedGeneration == presenter.BufferGeneration;
}

// When the swap chain refuses the present, nothing signals the fence after the executed work; it
// is signalled here, so that the next frame's wait for the GPU covers that work before the
// allocator and the list are reused.
bool ExecuteAndPresent(Renderer& renderer, Presenter& presenter, bool restart)
{
    ID3D12CommandList* lists[] = {renderer.CommandList};
    presenter.CommandQueue->ExecuteCommandLists(1, lists);
    uint64_t fenceBefore = presenter.FenceValue;
    Present(&presenter, restart);
    // Present signals the fence exactly when the swap chain took the present.
    if (presenter.FenceValue != fenceBefore)
        return true;
    presenter.FenceValue += 1;
    presenter.CommandQueue->Signal(presenter.Fence, presenter.FenceValue);
    return false;
}

uint32_t WaitSliceMilliseconds(double remainingMilliseconds)
{
    return remainingMilliseconds > 0 ? static_cast<uint32_t>(static_cast<int32_t>(remainingMilliseconds) + 1) : 1;
}

FrameOutcome PresentFrame(const FrameTarget& frame, bool& presentedLate, LastPresentSeen* lastSeen)
{
    return PresentFrame(frame, presentedLate, ModelClock(*GlobalRenderer->Presenter), lastSeen);
}

FrameOutcome PresentFrame(const FrameTarget& frame, bool& presentedLate, const RefreshClock& clock,
                          LastPresentSeen* lastSeen)
{
    Renderer& renderer = *GlobalRenderer;
    Presenter& presenter = *renderer.Presenter;
    int32_t target = frame.Refresh;
    presentedLate = false;
    if (lastSeen)
        *lastSeen = LastPresentSeen::Unknown;
    // A frame aimed in an older numbering is dropped; the next one aims in the new numbering.
    if (!SameNumbering(presenter, frame))
        return FrameOutcome::Dropped;
    int32_t candidate = RefreshAfter(renderer.LastPresentedRefresh);
    double pred = clock.Predict(candidate);
    double afterLast = pred;
    bool restart = frame.Restart && LatePresentShown(presenter);
    WaitTimes times;
    if (!restart) {
        bool readyBefore = renderer.LatencyWaitDone;
        FrameOutcome waited = WaitForSwapChain(renderer, presenter, clock, frame, candidate, pred, times);
        if (waited != FrameOutcome::Presented) {
            if (lastSeen)
                *lastSeen = SeenOfTheLastPresent(renderer, afterLast, frame.RefreshLength, times);
            return waited;
        }
        if (!SameNumbering(presenter, frame))
            return FrameOutcome::Dropped;
        target = std::max(target, candidate);
        if (target != candidate)
            pred = clock.Predict(target);
        double now = NowTicks();
        times.EndedAt = now;
        if (lastSeen)
            *lastSeen = SeenOfTheLastPresent(renderer, afterLast, frame.RefreshLength, times);
        // A frame whose own refresh came while it waited goes to a later one, up to its latest.
        for (int32_t latest = frame.LatestRefresh(); !(pred > now) && target < latest;)
            pred = clock.Predict(++target);
        // The target's time has come: the frame is dropped, late when it did not have to wait for
        // the swap chain. Without a prediction it is presented as soon as the swap chain is ready,
        // since only presents can give the model its samples.
        if (!(pred > now) && !std::isnan(pred))
            return readyBefore ? FrameOutcome::Late : FrameOutcome::Dropped;
    }
    if (!Executable(renderer, presenter)) {
        DropAtPrediction(pred);
        return FrameOutcome::Dropped;
    }
    if (!ExecuteAndPresent(renderer, presenter, restart))
        return FrameOutcome::Dropped;
    // A present that rebuilt the timing model renumbered the refreshes: its target means nothing now.
    renderer.LastPresentedRefresh = SameNumbering(presenter, frame) ? target : -1;
    double returned = NowTicks();
    // A restart went out at once: it came to be presented when it returned, give or take its calls.
    double came = restart ? returned : times.CameAt;
    renderer.LastPresentProgramLate = ProgramMadeItLate(presenter, pred, frame.RefreshLength, came);
    renderer.LastPresentSlowCalls = !restart && returned - times.EndedAt >= frame.RefreshLength / 4;
    renderer.LastPresentCameAt = came;
    renderer.LastPresentPredicted = pred;
    if (!(pred > returned))
        presentedLate = true;
    return FrameOutcome::Presented;
}
