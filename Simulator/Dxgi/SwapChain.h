// A flip-model swap chain for a window: two buffers, a queue of presents and, when it is made with
// the flag, a frame-latency waitable object.
//
// A present reaches the screen at the first vblank after the GPU has finished everything
// submitted to the swap chain's queue before it, one present per vblank, and stays at least until
// the next one. The waitable object is a semaphore that starts at the maximum frame latency and is
// released once for every present that reaches the screen. A present would block while the
// presents queued and not yet shown number at least the maximum frame latency (1 at first with
// the waitable object, the platform's 3 without, and then fixed); a restarting present discards
// those first, and they release nothing. The swap chain holds the buffers of its queued presents
// and of the one on screen, so that they outlive a ResizeBuffers.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/D3D12/CommandQueue.h"
#include "Simulator/Display/Monitor.h"
#include "Simulator/Machine/FixedQueue.h"
#include "Simulator/Machine/Timeline.h"
#include "Simulator/Machine/Trace.h"

#include <dxgi1_6.h>

#include <array>
#include <memory>
#include <optional>

namespace D3D12 {
class CommandQueue;
class Resource;
} // namespace D3D12

namespace Win32 {
class Semaphore;
} // namespace Win32

namespace Dxgi {

class System;

class SwapChain final : public Com::ComObject<IDXGISwapChain3, IDXGISwapChain2, IDXGISwapChain1, IDXGISwapChain,
                                              IDXGIDeviceSubObject, IDXGIObject, IUnknown> {
public:
    static constexpr const char* Kind = "IDXGISwapChain";
    static constexpr UINT BufferCount = 2;
    static constexpr UINT MaxFrameLatency = 16;
    // Present takes sync intervals 0 to this; the simulator runs only 1.
    static constexpr UINT MaxSyncInterval = 4;
    // The maximum frame latency of a swap chain made without the waitable object.
    static constexpr UINT DefaultFrameLatency = 3;

    // `desc` has its size resolved. The swap chain adds itself to `dxgi`.
    SwapChain(std::string name, System& dxgi, D3D12::CommandQueue& queue, HWND window,
              const DXGI_SWAP_CHAIN_DESC1& desc);

    HRESULT STDMETHODCALLTYPE Present(UINT SyncInterval, UINT Flags) override;
    HRESULT STDMETHODCALLTYPE GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) override;
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                                            UINT SwapChainFlags) override;
    HRESULT STDMETHODCALLTYPE GetFrameStatistics(DXGI_FRAME_STATISTICS* pStats) override;
    HRESULT STDMETHODCALLTYPE SetMaximumFrameLatency(UINT MaxLatency) override;
    HANDLE STDMETHODCALLTYPE GetFrameLatencyWaitableObject() override;
    UINT STDMETHODCALLTYPE GetCurrentBackBufferIndex() override;

    // From the display, through DXGI's system.
    void Vblank(const Display::Vblank& vblank);
    void TimingChanged() { Disjoint = true; }

    // A side of the buffers of a window whose client area is empty.
    static constexpr UINT EmptyWindowSide = 8;

    // The client size of a window, for a width or height of 0.
    static std::pair<UINT, UINT> ResolveSize(System& dxgi, HWND window, UINT width, UINT height, const char* call);

    const HWND Window;
    const uint64_t Address; // what the trace reports

private:
    // A present the swap chain took and has not shown yet. Shared with the queue's mark, which
    // may come after a restart discarded it.
    struct Queued {
        uint32_t Number = 0;
        D3D12::Resource* Buffer = nullptr;
        std::optional<Sim::Ticks> GpuDone;
        std::optional<Sim::ProbeReading> Probe; // of its frame
        Sim::Ticks InPresent = 0;               // a time inside its Present call, where its timeline flows start
        Sim::Timeline::OpenId GpuFlow = 0;      // on the timeline, when it records
        Sim::Timeline::OpenId ShownFlow = 0;
    };
    struct Shown {
        uint32_t Number = 0;
        D3D12::Resource* Buffer = nullptr;
    };

    bool HasRoom() const { return Pending.size() < MaxLatency; }
    HRESULT TakePresent(UINT syncInterval, UINT flags, Sim::Ticks calledAt);
    void Take(UINT syncInterval, UINT flags, Sim::Ticks calledAt);
    void Discard();
    void RecordGpuFlow(const Queued& present, const D3D12::CommandQueue::MarkReached& reached);
    void Show(const Queued& present, const Display::Vblank& vblank);
    void MakeBuffers(UINT width, UINT height);
    static void Enqueue(D3D12::Resource& buffer);
    static void Dequeue(D3D12::Resource& buffer);

    System& Dxgi;
    D3D12::CommandQueue& Queue;
    DXGI_SWAP_CHAIN_DESC1 Desc;
    std::array<D3D12::Resource*, BufferCount> Buffers{};
    UINT Current = 0;
    UINT MaxLatency;
    std::shared_ptr<Win32::Semaphore> Waitable;                        // null for a swap chain made without the flag
    Sim::FixedQueue<std::shared_ptr<Queued>, MaxFrameLatency> Pending; // never more than MaxLatency
    std::optional<Shown> OnScreen;
    UINT PresentsShown = 0;
    Display::Vblank LastShownAt; // the vblank at which the last shown present appeared
    std::optional<Sim::Ticks> LastPresentCall;
    bool Disjoint = true; // the statistics report a discontinuity once after creation
};

} // namespace Dxgi
