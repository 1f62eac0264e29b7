// Presenting the current back buffer, and waiting for the GPU.
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"

namespace {

// A discontinuity the swap chain keeps reporting, or a display that keeps showing presents without
// giving refresh counts, ends the rebuilding as a failure instead of looping on.
constexpr int MaxDisjointReports = 16;
constexpr int MaxRebuildingPresents = 240;
// Rebuilding presents; a discontinuity reported again in the middle of it rebuilds again, this deep.
constexpr int MaxRebuildNesting = 4;
int RebuildNesting = 0;

bool ModelFedSinceReset(const Presenter* presenter)
{
    return presenter->RefreshCountOffset != 0 && presenter->LastSyncRefreshCount != 0;
}

// Folds the statistics into the model; when the model starts again from them (their refresh and
// the one before belong to different timings), the last presented refresh, numbered before, is
// forgotten, as after a reset.
void FeedTiming(Presenter* presenter, const DXGI_FRAME_STATISTICS& statistics)
{
    uint32_t resets = presenter->TimingResets;
    UpdateTiming(presenter, statistics);
    if (presenter->TimingResets != resets)
        GlobalRenderer->LastPresentedRefresh = -1;
}

// After a discontinuity: resets the model until the statistics stop reporting it, then presents
// once per signal of the frame-latency object until a sample with refresh counts has been taken.
bool RebuildTiming(Presenter* presenter)
{
    DXGI_FRAME_STATISTICS statistics{};
    HRESULT result = DXGI_ERROR_FRAME_STATISTICS_DISJOINT;
    for (int n = 0; result == DXGI_ERROR_FRAME_STATISTICS_DISJOINT; ++n) {
        if (n == MaxDisjointReports)
            return false;
        ResetTiming(presenter);
        // The last presented refresh was numbered before the reset: it is forgotten, so that the
        // next frame aims at the refresh after the one under way, as a first frame does.
        GlobalRenderer->LastPresentedRefresh = -1;
        statistics = DXGI_FRAME_STATISTICS{};
        result = presenter->SwapChain->GetFrameStatistics(&statistics);
    }
    if (FAILED(result))
        return false;
    if (statistics.PresentRefreshCount != 0 && statistics.SyncRefreshCount != 0) {
        FeedTiming(presenter, statistics);
        if (ModelFedSinceReset(presenter))
            return true;
    }
    for (int round = 0; round < MaxRebuildingPresents; ++round) {
        // Without the waitable object the present itself waits for room.
        if (FrameLatencyWaitable && !TakeLatencyWait(presenter, NoTimeLimit))
            return false;
        // Presents the back buffer that is current now: it holds no new frame.
        if (!Present(presenter, false))
            return false;
        if (ModelFedSinceReset(presenter))
            return true;
    }
    return false;
}

// The rebuilding, unless it is nested too deep already (its presents meet the report again).
bool RebuildTimingNested(Presenter* presenter)
{
    if (RebuildNesting == MaxRebuildNesting)
        return false;
    ++RebuildNesting;
    bool rebuilt = RebuildTiming(presenter);
    --RebuildNesting;
    return rebuilt;
}

} // namespace

bool TakeLatencyWait(Presenter* presenter, uint32_t milliseconds)
{
    if (!PumpingWait(presenter->FrameLatencyWaitable, milliseconds))
        return false;
    LatencyWaitTaken(presenter);
    return true;
}

void LatencyWaitTaken(Presenter* presenter)
{
    presenter->PendingWaits -= 1;
    GlobalRenderer->LatencyWaitDone = true;
}

bool PeekFrameStatistics(Presenter* presenter, DXGI_FRAME_STATISTICS& statistics)
{
    if (presenter->DisjointOwed)
        return false;
    statistics = DXGI_FRAME_STATISTICS{};
    HRESULT result = presenter->SwapChain->GetFrameStatistics(&statistics);
    presenter->DisjointOwed = result == DXGI_ERROR_FRAME_STATISTICS_DISJOINT;
    return SUCCEEDED(result);
}

bool Present(Presenter* presenter, bool restart)
{
    UINT flags = (FrameLatencyWaitable ? DXGI_PRESENT_DO_NOT_WAIT : 0) | (restart ? DXGI_PRESENT_RESTART : 0);
    if (FAILED(presenter->SwapChain->Present(1, flags)))
        return false;
    presenter->BackBufferIndex = presenter->BackBufferIndex + 1 < BackBufferCount ? presenter->BackBufferIndex + 1 : 0;
    if (!FrameLatencyWaitable)
        presenter->PendingWaits = 0; // nothing to wait on
    else if (restart)
        presenter->PendingWaits = 1;
    else
        presenter->PendingWaits += 1;
    // Whoever presented, the wait made for the next present has now been used.
    GlobalRenderer->LatencyWaitDone = false;
    presenter->FenceValue += 1;
    presenter->CommandQueue->Signal(presenter->Fence, presenter->FenceValue);
    DXGI_FRAME_STATISTICS statistics{};
    HRESULT result = presenter->DisjointOwed ? DXGI_ERROR_FRAME_STATISTICS_DISJOINT
                                             : presenter->SwapChain->GetFrameStatistics(&statistics);
    presenter->DisjointOwed = false;
    if (SUCCEEDED(result)) {
        FeedTiming(presenter, statistics);
        return true;
    }
    if (result != DXGI_ERROR_FRAME_STATISTICS_DISJOINT)
        return false;
    return RebuildTimingNested(presenter);
}

bool RebuildTimingIfInterrupted(Presenter* presenter)
{
    // A discontinuity a peek at the statistics already took is owed to this rebuild too.
    DXGI_FRAME_STATISTICS statistics{};
    if (!presenter->DisjointOwed &&
        presenter->SwapChain->GetFrameStatistics(&statistics) != DXGI_ERROR_FRAME_STATISTICS_DISJOINT)
        return false;
    presenter->DisjointOwed = false;
    RebuildTimingNested(presenter);
    return true;
}

namespace {

// Wakes of one wait for the GPU that find the fence short of its value: a signal handed on by a
// wait inside this one, or left by a completion whose waiter had gone. More than this, and the
// fence is taken never to get there.
constexpr int MaxGpuWakes = 64;
// Waits on the fence's event in progress. A resize dispatched inside one waits for the GPU on the
// same auto-reset event, and its wait can take the signal that the outer wait is owed.
int GpuWaitDepth = 0;

// False when the event could not be set or the wait failed.
bool WaitForFenceEvent(Presenter* presenter, uint64_t value)
{
    if (FAILED(presenter->Fence->SetEventOnCompletion(value, presenter->FenceEvent)))
        return false;
    ++GpuWaitDepth;
    bool signalled = PumpingWait(presenter->FenceEvent, NoTimeLimit);
    --GpuWaitDepth;
    return signalled;
}

// A wait that ran inside another (a resize dispatched in the other's wait) and woke may have taken
// the signal that one waits for; the GPU has got at least as far, so it is handed on.
void HandOnTakenSignal(Presenter* presenter, int wakes)
{
    if (wakes > 0 && GpuWaitDepth > 0)
        SetEvent(presenter->FenceEvent);
}

} // namespace

bool WaitForGpu(Presenter* presenter)
{
    uint64_t value = presenter->FenceValue;
    int wakes = 0;
    presenter->GpuWasBusy = false;
    for (; presenter->Fence->GetCompletedValue() < value; ++wakes) {
        presenter->GpuWasBusy = true;
        if (wakes == MaxGpuWakes || !WaitForFenceEvent(presenter, value))
            return false;
    }
    HandOnTakenSignal(presenter, wakes);
    return true;
}
