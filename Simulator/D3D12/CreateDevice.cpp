// D3D12CreateDevice: the device of an adapter, at least of a feature level. Without an output it
// only says whether such a device can be made (S_FALSE). An adapter has one device: while the
// program holds it, asking again gives the same one.
#include "Simulator/Com/Results.h"
#include "Simulator/D3D12/Device.h"
#include "Simulator/D3D12/System.h"

#include <d3d12.h>
#include <dxgi.h>

namespace {

constexpr const char* Call = "D3D12CreateDevice";

D3D12::Adapter& ChosenAdapter(D3D12::System& system, IUnknown* pAdapter)
{
    if (!pAdapter) {
        if (system.Adapters.empty())
            Sim::Unsupported(Call, "the default adapter of a machine that has no adapter");
        return system.Adapters.front();
    }
    auto* source = dynamic_cast<D3D12::AdapterSource*>(pAdapter);
    if (!source)
        Sim::Unsupported(Call, "an adapter that the simulator did not make");
    dynamic_cast<Com::Object&>(*pAdapter).CheckAlive(Call);
    return source->PhysicalAdapter();
}

void CheckFeatureLevel(D3D_FEATURE_LEVEL level)
{
    if (level != D3D_FEATURE_LEVEL_11_0 && level != D3D_FEATURE_LEVEL_11_1 && level != D3D_FEATURE_LEVEL_12_0 &&
        level != D3D_FEATURE_LEVEL_12_1)
        Sim::Unsupported(Call, "minimum feature level " + std::to_string(level));
}

} // namespace

HRESULT WINAPI D3D12CreateDevice(IUnknown* pAdapter, D3D_FEATURE_LEVEL MinimumFeatureLevel, REFIID riid,
                                 void** ppDevice)
{
    D3D12::System& system = D3D12::Enter(Call);
    D3D12::Adapter& adapter = ChosenAdapter(system, pAdapter);
    CheckFeatureLevel(MinimumFeatureLevel);
    if (system.Machine.Fails(Call)) {
        if (ppDevice)
            *ppDevice = nullptr;
        return Com::Failed(Call, E_OUTOFMEMORY, "PLAINPANE_SIM_FAIL");
    }
    if (adapter.MaxFeatureLevel < MinimumFeatureLevel)
        return Com::Failed(Call, DXGI_ERROR_UNSUPPORTED,
                           "the adapter's feature level is below " + std::to_string(MinimumFeatureLevel));
    if (!ppDevice)
        return S_FALSE;
    if (!adapter.TheDevice || adapter.TheDevice->Released())
        adapter.TheDevice = &system.Objects.Make<D3D12::Device>(adapter);
    return adapter.TheDevice->HandOut(riid, ppDevice);
}
