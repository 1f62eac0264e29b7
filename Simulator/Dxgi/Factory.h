// The factory: it lists the machine's adapters in high-performance order and makes swap chains
// for windows (CreateSwapChain.cpp).
#pragma once

#include "Simulator/Com/ComObject.h"

#include <dxgi1_6.h>

namespace Dxgi {

class Factory final : public Com::ComObject<IDXGIFactory6, IDXGIFactory5, IDXGIFactory4, IDXGIFactory3, IDXGIFactory2,
                                            IDXGIFactory1, IDXGIFactory, IDXGIObject, IUnknown> {
public:
    static constexpr const char* Kind = "IDXGIFactory";

    explicit Factory(std::string name) : ComObject(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE EnumAdapterByGpuPreference(UINT Adapter, DXGI_GPU_PREFERENCE GpuPreference, REFIID riid,
                                                         void** ppvAdapter) override;
    HRESULT STDMETHODCALLTYPE CreateSwapChainForHwnd(IUnknown* pDevice, HWND hWnd, const DXGI_SWAP_CHAIN_DESC1* pDesc,
                                                     const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* pFullscreenDesc,
                                                     IDXGIOutput* pRestrictToOutput,
                                                     IDXGISwapChain1** ppSwapChain) override;
};

} // namespace Dxgi
