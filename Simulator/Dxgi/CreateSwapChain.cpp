// CreateSwapChainForHwnd: a flip-model swap chain on a direct queue, exactly as the program
// describes it. Anything else stops the run.
#include "Simulator/D3D12/CommandQueue.h"
#include "Simulator/Dxgi/Factory.h"
#include "Simulator/Dxgi/SwapChain.h"
#include "Simulator/Dxgi/System.h"

namespace {

constexpr const char* Call = "IDXGIFactory2::CreateSwapChainForHwnd";

void Require(bool accepted, const std::string& what)
{
    if (!accepted)
        Sim::Unsupported(Call, what);
}

void CheckDescription(const DXGI_SWAP_CHAIN_DESC1& desc)
{
    Require(desc.Format == DXGI_FORMAT_R8G8B8A8_UNORM, "format " + std::to_string(desc.Format));
    Require(!desc.Stereo, "stereo buffers");
    Require(desc.SampleDesc.Count == 1 && desc.SampleDesc.Quality == 0, "multisampled buffers");
    Require(desc.BufferUsage == DXGI_USAGE_RENDER_TARGET_OUTPUT, "buffer usage " + std::to_string(desc.BufferUsage));
    Require(desc.BufferCount == Dxgi::SwapChain::BufferCount, std::to_string(desc.BufferCount) + " buffers");
    Require(desc.Scaling == DXGI_SCALING_STRETCH, "scaling " + std::to_string(desc.Scaling));
    Require(desc.SwapEffect == DXGI_SWAP_EFFECT_FLIP_DISCARD, "swap effect " + std::to_string(desc.SwapEffect));
    Require(desc.AlphaMode == DXGI_ALPHA_MODE_UNSPECIFIED, "alpha mode " + std::to_string(desc.AlphaMode));
    Require(desc.Flags == DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT || desc.Flags == 0,
            "flags " + std::to_string(desc.Flags) + " (only the frame-latency waitable object, or none)");
}

void CheckFullscreenDescription(const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc)
{
    if (!desc)
        return;
    Require(desc->Windowed, "a full-screen swap chain");
    Require(desc->RefreshRate.Numerator == 0, "a refresh rate for a windowed swap chain");
    Require(desc->ScanlineOrdering == DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
            "scanline ordering " + std::to_string(desc->ScanlineOrdering));
    Require(desc->Scaling == DXGI_MODE_SCALING_UNSPECIFIED, "mode scaling " + std::to_string(desc->Scaling));
}

} // namespace

namespace Dxgi {

HRESULT STDMETHODCALLTYPE Factory::CreateSwapChainForHwnd(IUnknown* pDevice, HWND hWnd,
                                                          const DXGI_SWAP_CHAIN_DESC1* pDesc,
                                                          const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* pFullscreenDesc,
                                                          IDXGIOutput* pRestrictToOutput, IDXGISwapChain1** ppSwapChain)
{
    System& dxgi = Enter(Call);
    CheckAlive(Call);
    if (!pDesc || !ppSwapChain)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::NullArgument,
                            "a null description or output pointer");
    auto& queue = D3D12::Ours<D3D12::CommandQueue>(Call, pDevice);
    Require(queue.Type == D3D12_COMMAND_LIST_TYPE_DIRECT, "a swap chain on a queue that is not direct");
    if (!dxgi.Win32.Windows.Find(hWnd))
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::InvalidHandle,
                            "the window handle names no window");
    CheckDescription(*pDesc);
    CheckFullscreenDescription(pFullscreenDesc);
    Require(!pRestrictToOutput, "restricting the swap chain to an output");
    Require(!dxgi.SwapChainOf(hWnd), "a second swap chain for a window");
    DXGI_SWAP_CHAIN_DESC1 desc = *pDesc;
    std::tie(desc.Width, desc.Height) = SwapChain::ResolveSize(dxgi, hWnd, desc.Width, desc.Height, Call);
    return dxgi.Objects.Create<SwapChain>("CreateSwapChainForHwnd", __uuidof(IDXGISwapChain1),
                                          reinterpret_cast<void**>(ppSwapChain), dxgi, queue, hWnd, desc);
}

} // namespace Dxgi
