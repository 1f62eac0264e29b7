// A stand-in for the presenter's swap chain: it passes every call on to the machine's swap chain,
// except that its presents may take longer and its frame statistics may misbehave in ways the
// machine's display never does, to show what the presenter makes of that.
#pragma once

#include "Simulator/Machine/Machine.h"

#include <dxgi1_6.h>

#include <cstdint>

class SwapChainDouble final : public IDXGISwapChain3 {
public:
    enum class Statistics : uint8_t {
        Real,
        AlwaysDisjoint,         // every read reports a discontinuity
        DisjointThenZeroCounts, // then every read succeeds without refresh counts, as if nothing
                                // had reached the screen
        FailFirst,              // the first read fails outright, the others are real
        DisjointFirst,          // the first read reports a discontinuity, the others are real
    };
    // A misbehaving swap chain gives up after this many reads and then answers as the real one,
    // so that a presenter without a bound of its own ends instead of hanging the test.
    static constexpr int ReadsBeforeGivingUp = 300;

    explicit SwapChainDouble(IDXGISwapChain3* real) : Real(real) {}

    Sim::Ticks PresentTakes = 0; // extra time each Present takes, as if the CPU were busy in it
    Statistics Reads = Statistics::Real;
    int StatisticsReads = 0;
    int Presents = 0;

    HRESULT STDMETHODCALLTYPE Present(UINT SyncInterval, UINT Flags) override
    {
        ++Presents;
        Sim::Machine::Current().Stall(PresentTakes);
        return Real->Present(SyncInterval, Flags);
    }
    HRESULT STDMETHODCALLTYPE GetFrameStatistics(DXGI_FRAME_STATISTICS* pStats) override
    {
        ++StatisticsReads;
        if (Reads == Statistics::FailFirst)
            return StatisticsReads == 1 ? DXGI_ERROR_INVALID_CALL : Real->GetFrameStatistics(pStats);
        if (Reads == Statistics::DisjointFirst)
            return StatisticsReads == 1 ? DXGI_ERROR_FRAME_STATISTICS_DISJOINT : Real->GetFrameStatistics(pStats);
        if (Reads == Statistics::Real || StatisticsReads > ReadsBeforeGivingUp)
            return Real->GetFrameStatistics(pStats);
        if (Reads == Statistics::AlwaysDisjoint || StatisticsReads == 1)
            return DXGI_ERROR_FRAME_STATISTICS_DISJOINT;
        *pStats = DXGI_FRAME_STATISTICS{};
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return Real->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return Real->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return Real->Release(); }
    HRESULT STDMETHODCALLTYPE GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) override
    {
        return Real->GetBuffer(Buffer, riid, ppSurface);
    }
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) override { return Real->GetDesc(pDesc); }
    HRESULT STDMETHODCALLTYPE ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                                            UINT SwapChainFlags) override
    {
        return Real->ResizeBuffers(BufferCount, Width, Height, NewFormat, SwapChainFlags);
    }
    HRESULT STDMETHODCALLTYPE SetMaximumFrameLatency(UINT MaxLatency) override
    {
        return Real->SetMaximumFrameLatency(MaxLatency);
    }
    HANDLE STDMETHODCALLTYPE GetFrameLatencyWaitableObject() override { return Real->GetFrameLatencyWaitableObject(); }
    UINT STDMETHODCALLTYPE GetCurrentBackBufferIndex() override { return Real->GetCurrentBackBufferIndex(); }

private:
    IDXGISwapChain3* const Real;
};
