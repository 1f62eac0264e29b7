// The program's one window: its class, its creation with a 512 x 512 client area, and the handling
// of the three messages the program cares about (creation, destruction, a change of position or
// size). Everything visible in it is drawn by the renderer through the swap chain.
#include "Engine/Memory/Allocate.h"
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/DemoApp.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"

#include <windows.h>

namespace {

constexpr LONG ClientSize = 512;
constexpr int64_t RendererMemorySize = 0x100001; // one byte for the handle and 1 MiB behind it

bool RegisterMainClass(DemoApp& app)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = 0;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = app.Instance;
    windowClass.lpszClassName = L"Ostemar Main Window Class";
    app.ClassAtom = RegisterClassExW(&windowClass);
    return app.ClassAtom != 0;
}

// Keeps the frame, caption and borders as they are and makes the client area 512 x 512, whatever
// frame sizes and display scaling the system uses; the default position stays.
bool SizeClientArea(HWND window)
{
    RECT outer{};
    RECT client{};
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client))
        return false;
    int width = (outer.right - outer.left) - client.right + ClientSize;
    int height = (outer.bottom - outer.top) - client.bottom + ClientSize;
    return MoveWindow(window, outer.left, outer.top, width, height, TRUE) != FALSE;
}

} // namespace

bool DemoApp::Startup(const LaunchParams& params, Allocator& allocator, int32_t*)
{
    if (!RegisterMainClass(*this))
        return false;
    // A WM_QUIT met in a wait while no window is active destroys this one.
    ProgramWindow = &Window;
    // WM_NCCREATE attaches this application to the window and sets Window.
    HWND window = CreateWindowExW(WS_EX_OVERLAPPEDWINDOW, MAKEINTATOM(ClassAtom), L"Main Window", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  Instance, this);
    if (!window || !SizeClientArea(Window))
        return false;
    ShowWindow(Window, params.ShowCommand);
    // Not tested: the block always has room, and a null base makes renderer creation fail.
    void* memory = AllocateBytes(allocator, RendererMemorySize, 8);
    RendererDesc desc{static_cast<uint8_t*>(memory), RendererMemorySize, Window};
    ::RendererHandle* handle = CreateRenderer(&desc, &RendererHandle);
    if (!handle)
        return false;
    if (!RendererHandle)
        RendererHandle = handle;
    int64_t now = Now();
    StartTime = now;
    LastTickTime = now;
    TimeScale = 1.0;
    return true;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        if (!lParam)
            return 0;
        auto* app = static_cast<DemoApp*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        return app ? app->HandleMessage(window, message, wParam, lParam) : 0;
    }
    if (!window)
        return DefWindowProcW(window, message, wParam, lParam);
    SetLastError(0);
    LONG_PTR data = GetWindowLongPtrW(window, GWLP_USERDATA);
    if (data)
        return reinterpret_cast<DemoApp*>(data)->HandleMessage(window, message, wParam, lParam);
    // A 0 with an error is a failed read; without one there is no application attached (messages
    // before WM_NCCREATE and after WM_NCDESTROY).
    if (GetLastError() != 0)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT DemoApp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        SetLastError(0);
        // 0 with no error is the normal case: the previous value was 0.
        if (SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this)) == 0 && GetLastError() != 0)
            return FALSE; // the system ends the creation
        Window = window;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY: {
        QuitRequested = 1;
        SetEvent(QuitEvent);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        Window = nullptr; // the main loop ends when it sees this
        return result;
    }
    case WM_WINDOWPOSCHANGED: {
        // Never passed on: the program has no use for the WM_SIZE and WM_MOVE it would bring.
        const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position->flags & SWP_NOSIZE)
            return 0;
        // No renderer yet (the MoveWindow of Startup), or no presenter yet (its own creation).
        if (!RendererHandle || !GlobalRenderer || !GlobalRenderer->Presenter)
            return 0;
        ResizeSwapChain(GlobalRenderer->Presenter);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
