#include "Engine/Presentation/PresentScheduling.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"

#include <cmath>

namespace {

// Without a prediction the waits come in 1 ms slices; this many make the frame give up.
constexpr int MaxUnpredictedSlices = 1000;

double NowTicks()
{
    return static_cast<double>(Now());
}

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

// The wait phase: true once the swap chain is ready (or was already waited for) before the
// predicted time of `target`, with `candidate` and `pred` on the last refresh considered; false
// when the frame is to be dropped, also when a wait renumbered the refreshes.
bool WaitForSwapChain(Renderer& renderer, Presenter& presenter, const FrameTarget& frame, int32_t& candidate,
                      double& pred)
{
    int32_t target = frame.Refresh;
    double now = NowTicks();
    for (int unpredicted = 0; unpredicted < MaxUnpredictedSlices && SameNumbering(presenter, frame);) {
        if (now >= pred) {
            if (target <= candidate)
                return false;
            candidate += 1;
            pred = PredictRefreshTime(&presenter, candidate);
            continue;
        }
        if (renderer.LatencyWaitDone)
            return true;
        if (std::isnan(pred))
            ++unpredicted;
        if (TakeLatencyWait(&presenter, SliceTimeout(pred, now)))
            return true;
        now = NowTicks();
    }
    return false;
}

// The frame's command list may run only against the back buffers it was recorded for.
bool Executable(const Renderer& renderer, const Presenter& presenter)
{
    return renderer.RecordedDrawable && renderer.RecordedGeneration == presenter.BufferGeneration;
}

// A frame that must not run is dropped at the time it would have been shown, not at once: the main
// loop would otherwise make frame after frame without ever waiting.
void DropAtPrediction(double pred)
{
    double now = NowTicks();
    PumpingSleep(pred > now ? static_cast<int32_t>(SliceTimeout(pred, now)) : 1);
}

// Executes the frame and presents it; true when the swap chain took the present, even if reading
// its statistics afterwards failed: the frame is on its way to the screen and aims at its target.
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

} // namespace

uint32_t WaitSliceMilliseconds(double remainingMilliseconds)
{
    return remainingMilliseconds > 0 ? static_cast<uint32_t>(static_cast<int32_t>(remainingMilliseconds) + 1) : 1;
}

void PresentFrame(const FrameTarget& frame, bool& presentedLate)
{
    Renderer& renderer = *GlobalRenderer;
    Presenter& presenter = *renderer.Presenter;
    int32_t target = frame.Refresh;
    bool restart = frame.Restart;
    presentedLate = false;
    // A frame aimed in an older numbering is dropped; the next one aims in the new numbering.
    if (!SameNumbering(presenter, frame))
        return;
    int32_t candidate = RefreshAfter(renderer.LastPresentedRefresh);
    double pred = PredictRefreshTime(&presenter, candidate);
    if (!restart) {
        if (!WaitForSwapChain(renderer, presenter, frame, candidate, pred))
            return;
        if (!SameNumbering(presenter, frame))
            return;
        if (target != candidate)
            pred = PredictRefreshTime(&presenter, target);
        // The target's time has come: the frame is dropped. Without a prediction it is presented
        // as soon as the swap chain is ready, since only presents can give the model its samples.
        if (!(pred > NowTicks()) && !std::isnan(pred))
            return;
    } else {
        // The late present this frame replaces may have reached the screen already, and earned a
        // signal that the restart would otherwise forget. Should this frame then be dropped, the
        // signal is the next present's: nothing may signal again until a present is made.
        TakeLatencyWait(&presenter, 0);
    }
    if (!Executable(renderer, presenter)) {
        DropAtPrediction(pred);
        return;
    }
    if (!ExecuteAndPresent(renderer, presenter, restart))
        return;
    // A present that rebuilt the timing model renumbered the refreshes: its target means nothing now.
    renderer.LastPresentedRefresh = SameNumbering(presenter, frame) ? target : -1;
    if (!(pred > NowTicks()))
        presentedLate = true;
}
