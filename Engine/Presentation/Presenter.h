// The presenter: everything that connects the renderer to the window's display. The direct
// command queue on which frames run, the flip-model swap chain with its two back buffers and their
// render-target views, the frame-latency waitable object that says when the swap chain can take the
// next frame, the fence that says when the GPU has finished what was submitted, and the model of
// the display's refresh timing. Used on the main thread only.
#pragma once

#include "Engine/Presentation/FrameLatency.h"

#include <windows.h>
#include <d3d12.h>
#include <dxgi1_6.h>

#include <cstdint>

// The swap chain's buffers: one on screen or queued, one drawn into.
constexpr int BackBufferCount = 2;

struct Presenter {
    int8_t BackBufferIndex = -1; // the buffer the next frame is drawn into; -1 (0xFF): none
    int8_t PendingWaits = 0;     // signals of the frame-latency object owed and not yet taken
    IDXGISwapChain3* SwapChain = nullptr;
    ID3D12CommandQueue* CommandQueue = nullptr;
    ID3D12Resource* BackBuffers[BackBufferCount] = {nullptr, nullptr};
    ID3D12DescriptorHeap* RtvHeap = nullptr; // the view of buffer i at descriptor i
    HANDLE FrameLatencyWaitable = nullptr;
    ID3D12Fence* Fence = nullptr; // signalled on CommandQueue after every present
    HANDLE FenceEvent = nullptr;
    uint64_t FenceValue = 0; // the last value signalled on Fence

    // The display timing model, guarded by TimingLock.
    double RefreshPeriod = 0.0;
    int32_t PeriodSamples = 0;
    double RefreshPhase = 0.0;
    int32_t PhaseSamples = 0;
    int64_t LastSyncTime = 0;
    uint32_t BaseSyncRefreshCount = 0;
    uint32_t LastSyncRefreshCount = 0;
    uint32_t RefreshCountOffset = 0;
    SRWLOCK TimingLock = SRWLOCK_INIT;

    int16_t Width = 0; // the back buffers' size
    int16_t Height = 0;

    // How often the model has been reset: refresh indices from before a reset mean nothing after it.
    uint32_t TimingResets = 0;
    // A discontinuity the statistics reported between presents, owed to the next present.
    bool DisjointOwed = false;
    // How often the back buffers have been released by a resize: a frame recorded against the
    // buffers of an earlier generation must not be executed.
    uint32_t BufferGeneration = 0;
    // The last WaitForGpu found the GPU short of FenceValue and waited for it.
    bool GpuWasBusy = false;
    // Resizes in a row that failed part-way, and the clock time from which the next try is due.
    int32_t ResizeFailures = 0;
    int64_t NextResizeTry = 0;
};

// Creates the queue, the swap chain, its waitable object, the fence and its event; makes the first
// present (which gives the timing model its first samples) and the back buffers' views.
bool CreateSwapChain(Presenter* presenter, HWND window);
bool CreateBackBufferViews(Presenter* presenter);
// Brings the back buffers to the window's client size; a failed step leaves the state it reached,
// and the resize is tried again later.
void ResizeSwapChain(Presenter* presenter);
// Tries a failed resize again once it is due: at first a refresh after each failure, then less and
// less often, up to once a second. Does nothing while the last resize succeeded.
void RetryFailedResize(Presenter* presenter);

// Presents the current back buffer, keeps the bookkeeping in step and feeds the timing model;
// rebuilds the model when the statistics report a discontinuity. The present never blocks in a swap
// chain with the frame-latency waitable object; in one without, it waits there for room.
bool Present(Presenter* presenter, bool restart);
// Reads the frame statistics between presents only to learn whether the display's timing was
// interrupted (a change of rate) since they were last read, or a peek took such a report: then
// rebuilds the model as a present that met the report does, which renumbers the refreshes, and
// returns true. A sample it reads is not taken: the next present reads it again.
bool RebuildTimingIfInterrupted(Presenter* presenter);
// The swap chain's statistics between presents, for a loop that asks what reached the screen. A
// discontinuity they report is left to the next present, which rebuilds the model as if it had read
// it itself; false then, and when the call fails.
bool PeekFrameStatistics(Presenter* presenter, DXGI_FRAME_STATISTICS& statistics);
// Waits on the frame-latency object, dispatching messages, for at most `milliseconds`. A signal
// taken is one fewer owed, and leaves a wait made for the next present until a present uses it: a
// present the swap chain then refuses does not lose it.
bool TakeLatencyWait(Presenter* presenter, uint32_t milliseconds);
// A wait of the caller's own on the frame-latency object took its signal: the bookkeeping of a
// wait taken, as above.
void LatencyWaitTaken(Presenter* presenter);
// Waits, dispatching messages, until the GPU has reached FenceValue.
bool WaitForGpu(Presenter* presenter);
