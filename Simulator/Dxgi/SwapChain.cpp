#include "Simulator/Dxgi/SwapChain.h"

#include "Simulator/Dxgi/System.h"
#include "Simulator/Win32/KernelObject.h"

#include <limits>

namespace Dxgi {

namespace {

// The semaphore's own limit, as a kernel semaphore's count is a LONG.
constexpr int64_t WaitableMaximum = std::numeric_limits<LONG>::max();

bool MadeWaitable(const DXGI_SWAP_CHAIN_DESC1& desc)
{
    return (desc.Flags & DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT) != 0;
}

} // namespace

SwapChain::SwapChain(std::string name, System& dxgi, D3D12::CommandQueue& queue, HWND window,
                     const DXGI_SWAP_CHAIN_DESC1& desc)
    : ComObject(std::move(name)),
      Window(window),
      Address(dxgi.NextSwapChainAddress()),
      Dxgi(dxgi),
      Queue(queue),
      Desc(desc),
      MaxLatency(MadeWaitable(desc) ? 1 : DefaultFrameLatency),
      Waitable(MadeWaitable(desc) ? std::make_shared<Win32::Semaphore>(MaxLatency, WaitableMaximum) : nullptr)
{
    MakeBuffers(desc.Width, desc.Height);
    dxgi.Add(*this);
}

HRESULT STDMETHODCALLTYPE SwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc)
{
    constexpr const char* Call = "IDXGISwapChain::GetDesc";
    Enter(Call);
    CheckAlive(Call);
    if (!pDesc)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::NullArgument, "a null description");
    *pDesc = DXGI_SWAP_CHAIN_DESC{};
    pDesc->BufferDesc.Width = Desc.Width;
    pDesc->BufferDesc.Height = Desc.Height;
    pDesc->BufferDesc.Format = Desc.Format;
    pDesc->SampleDesc = Desc.SampleDesc;
    pDesc->BufferUsage = Desc.BufferUsage;
    pDesc->BufferCount = Desc.BufferCount;
    pDesc->OutputWindow = Window;
    pDesc->Windowed = TRUE;
    pDesc->SwapEffect = Desc.SwapEffect;
    pDesc->Flags = Desc.Flags;
    return S_OK;
}

// Statistics are about the last present that reached the screen: all counts are zero until one has.
HRESULT STDMETHODCALLTYPE SwapChain::GetFrameStatistics(DXGI_FRAME_STATISTICS* pStats)
{
    constexpr const char* Call = "IDXGISwapChain::GetFrameStatistics";
    System& dxgi = Enter(Call);
    CheckAlive(Call);
    if (!pStats)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::NullArgument, "a null statistics record");
    if (dxgi.Machine.Fails("GetFrameStatistics"))
        return Com::Failed(Call, E_FAIL, "PLAINPANE_SIM_FAIL");
    if (Disjoint) {
        Disjoint = false;
        return DXGI_ERROR_FRAME_STATISTICS_DISJOINT;
    }
    *pStats = DXGI_FRAME_STATISTICS{};
    if (PresentsShown == 0)
        return S_OK;
    pStats->PresentCount = PresentsShown;
    pStats->PresentRefreshCount = static_cast<UINT>(LastShownAt.Count);
    pStats->SyncRefreshCount = static_cast<UINT>(LastShownAt.Count);
    pStats->SyncQPCTime.QuadPart = LastShownAt.Time;
    return S_OK;
}

// Raising the latency lets the program queue more presents at once: the waitable object gets the
// difference. Lowering it would take signals back, which the simulator does not model. Only a swap
// chain with the waitable object takes the call, as on the platform.
HRESULT STDMETHODCALLTYPE SwapChain::SetMaximumFrameLatency(UINT MaxLatency)
{
    constexpr const char* Call = "IDXGISwapChain2::SetMaximumFrameLatency";
    Enter(Call);
    CheckAlive(Call);
    if (MaxLatency < 1 || MaxLatency > MaxFrameLatency)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::ArgumentOutOfRange,
                            "a maximum frame latency of " + std::to_string(MaxLatency) + " (1 to " +
                                std::to_string(MaxFrameLatency) + ")");
    if (!Waitable)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::NoWaitableObject,
                            Name() + " was made without the frame-latency waitable object");
    if (MaxLatency < this->MaxLatency)
        Sim::Unsupported(Call, "lowering the maximum frame latency");
    Waitable->Release(MaxLatency - this->MaxLatency);
    this->MaxLatency = MaxLatency;
    return S_OK;
}

// Every call gives the program a handle of its own to the one semaphore; a swap chain made without
// it gives none, as the platform does.
HANDLE STDMETHODCALLTYPE SwapChain::GetFrameLatencyWaitableObject()
{
    constexpr const char* Call = "IDXGISwapChain2::GetFrameLatencyWaitableObject";
    System& dxgi = Enter(Call);
    CheckAlive(Call);
    if (!Waitable) {
        Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::NoWaitableObject,
                     Name() + " was made without the frame-latency waitable object");
        return nullptr;
    }
    if (dxgi.Machine.Fails("GetFrameLatencyWaitableObject"))
        return nullptr;
    return dxgi.Win32.Handles.Add(Waitable);
}

UINT STDMETHODCALLTYPE SwapChain::GetCurrentBackBufferIndex()
{
    constexpr const char* Call = "IDXGISwapChain3::GetCurrentBackBufferIndex";
    Enter(Call);
    CheckAlive(Call);
    return Current;
}

} // namespace Dxgi
