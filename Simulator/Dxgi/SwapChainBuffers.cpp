// The swap chain's buffers: handing them out, and remaking them at a new size.
#include "Simulator/D3D12/Resource.h"
#include "Simulator/Dxgi/SwapChain.h"
#include "Simulator/Dxgi/System.h"

namespace Dxgi {

// A side of 0 takes the client area's; when that is empty too (a minimized window), the buffers
// get the smallest size DXGI gives them, and the call succeeds.
std::pair<UINT, UINT> SwapChain::ResolveSize(System& dxgi, HWND window, UINT width, UINT height, const char* call)
{
    Win32::Window* found = dxgi.Win32.Windows.Find(window);
    if (!found)
        Sim::Unsupported(call, "a window that does not exist");
    auto resolve = [](UINT given, LONG client) {
        if (given)
            return given;
        return client > 0 ? static_cast<UINT>(client) : EmptyWindowSide;
    };
    return {resolve(width, found->ClientWidth()), resolve(height, found->ClientHeight())};
}

// The swap chain holds its buffers for as long as they are its buffers.
void SwapChain::MakeBuffers(UINT width, UINT height)
{
    for (D3D12::Resource*& buffer : Buffers) {
        if (buffer)
            buffer->Unhold();
        buffer = &D3D12::Resource::MakeBackBuffer(width, height);
        buffer->Hold();
    }
    Desc.Width = width;
    Desc.Height = height;
    Current = 0;
}

// A buffer the program released is handed out again by GetBuffer: it is the swap chain's still.
HRESULT STDMETHODCALLTYPE SwapChain::GetBuffer(UINT Buffer, REFIID riid, void** ppSurface)
{
    constexpr const char* Call = "IDXGISwapChain::GetBuffer";
    System& dxgi = Enter(Call);
    CheckAlive(Call);
    if (!ppSurface)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::NullArgument, "a null output pointer");
    *ppSurface = nullptr;
    if (Buffer >= BufferCount)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::ArgumentOutOfRange,
                            "buffer " + std::to_string(Buffer) + " of a swap chain of " + std::to_string(BufferCount));
    if (dxgi.Machine.Fails("GetBuffer"))
        return Com::Failed(Call, E_FAIL, "PLAINPANE_SIM_FAIL");
    Buffers[Buffer]->Revive();
    return Buffers[Buffer]->HandOut(riid, ppSurface);
}

// Presents queued before a resize still reach the screen: they hold their old buffers.
HRESULT STDMETHODCALLTYPE SwapChain::ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                                                   UINT SwapChainFlags)
{
    constexpr const char* Call = "IDXGISwapChain::ResizeBuffers";
    System& dxgi = Enter(Call);
    CheckAlive(Call);
    if (BufferCount != 0 && BufferCount != SwapChain::BufferCount)
        Sim::Unsupported(Call, std::to_string(BufferCount) + " buffers (only " +
                                   std::to_string(SwapChain::BufferCount) + ")");
    if (NewFormat != DXGI_FORMAT_UNKNOWN && NewFormat != Desc.Format)
        Sim::Unsupported(Call, "a change of format to " + std::to_string(NewFormat));
    if (SwapChainFlags != Desc.Flags)
        Sim::Unsupported(Call, "a change of the swap chain's flags to " + std::to_string(SwapChainFlags));
    if (dxgi.Machine.Fails("ResizeBuffers"))
        return Com::Failed(Call, E_FAIL, "PLAINPANE_SIM_FAIL");
    for (D3D12::Resource* buffer : Buffers)
        if (buffer->References() > 0)
            return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::BuffersStillHeld,
                                "the program still holds " + buffer->Name());
    // The program can destroy its window inside a wait of its own resize (a close dispatched while
    // it waits for the GPU): the swap chain then has no client area to take its size from.
    if (!dxgi.Win32.Windows.Find(Window))
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::DestroyedWindow,
                            Name() + "'s window was destroyed; it has no client area to take the size of");
    auto [width, height] = ResolveSize(dxgi, Window, Width, Height, Call);
    MakeBuffers(width, height);
    return S_OK;
}

} // namespace Dxgi
