#include "Simulator/Dxgi/Adapter.h"

#include "Simulator/Dxgi/System.h"

#include <algorithm>

namespace Dxgi {

namespace {

// The simulated adapters' made-up identity.
constexpr UINT VendorId = 0x5050;
constexpr SIZE_T VideoMemory = SIZE_T{256} << 20;

DXGI_ADAPTER_FLAG3 Flags(const D3D12::Adapter& adapter)
{
    DXGI_ADAPTER_FLAG3 flags = DXGI_ADAPTER_FLAG3_NONE;
    if (adapter.Software)
        flags |= DXGI_ADAPTER_FLAG3_SOFTWARE;
    if (adapter.MonitoredFences)
        flags |= DXGI_ADAPTER_FLAG3_SUPPORT_MONITORED_FENCES;
    return flags;
}

} // namespace

HRESULT STDMETHODCALLTYPE Adapter::GetDesc3(DXGI_ADAPTER_DESC3* pDesc)
{
    constexpr const char* Call = "IDXGIAdapter4::GetDesc3";
    System& dxgi = Enter(Call);
    CheckAlive(Call);
    if (!pDesc)
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::NullArgument, "a null description");
    if (dxgi.Machine.Fails("GetDesc3"))
        return Com::Failed(Call, E_FAIL, "PLAINPANE_SIM_FAIL");
    *pDesc = DXGI_ADAPTER_DESC3{};
    size_t length = std::min(Physical.Description.size(), std::size(pDesc->Description) - 1);
    std::copy_n(Physical.Description.begin(), length, pDesc->Description);
    pDesc->VendorId = VendorId;
    pDesc->DeviceId = 0x0100 + static_cast<UINT>(Physical.Kind);
    pDesc->DedicatedVideoMemory = Physical.Software ? 0 : VideoMemory;
    pDesc->SharedSystemMemory = VideoMemory;
    pDesc->AdapterLuid = LUID{0x1000 + Physical.Index, 0};
    pDesc->Flags = Flags(Physical);
    pDesc->GraphicsPreemptionGranularity = DXGI_GRAPHICS_PREEMPTION_DMA_BUFFER_BOUNDARY;
    pDesc->ComputePreemptionGranularity = DXGI_COMPUTE_PREEMPTION_DMA_BUFFER_BOUNDARY;
    return S_OK;
}

} // namespace Dxgi
