// An adapter object: the program's handle on one of the machine's graphics adapters, which it
// describes and passes to D3D12CreateDevice.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/D3D12/Adapter.h"

#include <dxgi1_6.h>

namespace Dxgi {

class Adapter final : public Com::ComObject<IDXGIAdapter4, IDXGIAdapter3, IDXGIAdapter2, IDXGIAdapter1, IDXGIAdapter,
                                            IDXGIObject, IUnknown>,
                      public D3D12::AdapterSource {
public:
    static constexpr const char* Kind = "IDXGIAdapter";

    Adapter(std::string name, D3D12::Adapter& physical) : ComObject(std::move(name)), Physical(physical) {}

    HRESULT STDMETHODCALLTYPE GetDesc3(DXGI_ADAPTER_DESC3* pDesc) override;

    D3D12::Adapter& PhysicalAdapter() const override { return Physical; }

private:
    D3D12::Adapter& Physical;
};

} // namespace Dxgi
