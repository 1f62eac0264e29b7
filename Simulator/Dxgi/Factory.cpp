#include "Simulator/Dxgi/Factory.h"

#include "Simulator/Dxgi/Adapter.h"
#include "Simulator/Dxgi/System.h"

HRESULT WINAPI CreateDXGIFactory2(UINT Flags, REFIID riid, void** ppFactory)
{
    constexpr const char* Call = "CreateDXGIFactory2";
    Dxgi::System& dxgi = Dxgi::Enter(Call);
    if (Flags != 0)
        Sim::Unsupported(Call, "flags " + std::to_string(Flags));
    if (!ppFactory)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::NullArgument, "a null output pointer");
    return dxgi.Objects.Create<Dxgi::Factory>(Call, riid, ppFactory);
}

namespace Dxgi {

// Each call hands out a new adapter object; past the last adapter the list ends with NOT_FOUND.
HRESULT STDMETHODCALLTYPE Factory::EnumAdapterByGpuPreference(UINT Adapter, DXGI_GPU_PREFERENCE GpuPreference,
                                                              REFIID riid, void** ppvAdapter)
{
    constexpr const char* Call = "IDXGIFactory6::EnumAdapterByGpuPreference";
    System& dxgi = Enter(Call);
    CheckAlive(Call);
    if (GpuPreference != DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE)
        Sim::Unsupported(Call, "GPU preference " + std::to_string(GpuPreference) + " (only high performance)");
    if (!ppvAdapter)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::NullArgument, "a null output pointer");
    *ppvAdapter = nullptr;
    if (Adapter >= dxgi.D3D12.Adapters.size())
        return Com::Failed(Call, DXGI_ERROR_NOT_FOUND,
                           "adapter " + std::to_string(Adapter) + " of " + std::to_string(dxgi.D3D12.Adapters.size()));
    if (dxgi.Machine.Fails("EnumAdapterByGpuPreference"))
        return Com::Failed(Call, E_FAIL, "PLAINPANE_SIM_FAIL");
    return dxgi.Objects.Make<Dxgi::Adapter>(dxgi.D3D12.Adapters[Adapter]).HandOut(riid, ppvAdapter);
}

} // namespace Dxgi
