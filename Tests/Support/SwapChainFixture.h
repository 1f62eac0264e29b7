// A machine with the program's window and swap chain, made the way the program makes them: a
// 512 x 512 client area, a direct queue, the flip-discard description with the frame-latency
// waitable object, and a maximum frame latency of 1.
#pragma once

#include "Tests/Support/MachineFixture.h"

#include "Simulator/Win32/KernelObject.h"

#include <windows.h>
#include <dxgi1_6.h>

#include <string>

inline DXGI_SWAP_CHAIN_DESC1 ProgramSwapChainDescription()
{
    DXGI_SWAP_CHAIN_DESC1 desc{};
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = DXGI_SAMPLE_DESC{1, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 2;
    desc.Scaling = DXGI_SCALING_STRETCH;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    desc.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
    return desc;
}

inline DXGI_SWAP_CHAIN_FULLSCREEN_DESC ProgramFullscreenDescription()
{
    return DXGI_SWAP_CHAIN_FULLSCREEN_DESC{DXGI_RATIONAL{0, 1}, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                                           DXGI_MODE_SCALING_UNSPECIFIED, TRUE};
}

class SwapChainTest : public MachineTest {
protected:
    static constexpr UINT Restart = DXGI_PRESENT_DO_NOT_WAIT | DXGI_PRESENT_RESTART;

    // `waitable` false: the swap chain is made without the waitable object, at the default latency.
    void Start(const Sim::Settings& settings = Virtual(), bool waitable = true)
    {
        Boot(settings);
        Window = MakeWindow(512, 512);
        ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(&Factory)), S_OK);
        Device = MakeDevice();
        Queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        DXGI_SWAP_CHAIN_DESC1 desc = ProgramSwapChainDescription();
        if (!waitable)
            desc.Flags = 0;
        DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen = ProgramFullscreenDescription();
        IDXGISwapChain1* first = nullptr;
        ASSERT_EQ(Factory->CreateSwapChainForHwnd(Queue, Window, &desc, &fullscreen, nullptr, &first), S_OK);
        ASSERT_EQ(first->QueryInterface(IID_PPV_ARGS(&Chain)), S_OK);
        first->Release();
        if (!waitable)
            return;
        ASSERT_EQ(Chain->SetMaximumFrameLatency(1), S_OK);
        Waitable = Chain->GetFrameLatencyWaitableObject();
        ASSERT_NE(Waitable, nullptr);
    }

    HWND MakeWindow(LONG clientWidth, LONG clientHeight)
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Swap chain test";
        RegisterClassExW(&windowClass);
        HWND window = CreateWindowExW(0, L"Swap chain test", L"Test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                      nullptr, windowClass.hInstance, nullptr);
        SetClientSize(window, clientWidth, clientHeight);
        return window;
    }

    static void SetClientSize(HWND window, LONG width, LONG height)
    {
        RECT rect{0, 0, width, height};
        AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        MoveWindow(window, 0, 0, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    }

    // The waitable object's count, seen from inside the machine.
    int64_t WaitableCount() { return Session().Win32().Handles.FindAs<Win32::Semaphore>(Waitable)->CurrentCount(); }
    bool Ready(DWORD milliseconds = 0) { return WaitForSingleObject(Waitable, milliseconds) == WAIT_OBJECT_0; }
    HRESULT Present(UINT flags = DXGI_PRESENT_DO_NOT_WAIT) { return Chain->Present(1, flags); }

    const Sim::Trace& Trace() { return Session().Trace(); }
    const Sim::PresentRecord& PresentNumber(uint32_t number) { return Trace().Presents().at(number - 1); }
    // The first refresh after `time`, from the trace: run far enough first.
    const Sim::RefreshRecord& FirstRefreshAfter(Sim::Ticks time)
    {
        for (const Sim::RefreshRecord& refresh : Trace().Refreshes())
            if (refresh.Time > time)
                return refresh;
        ADD_FAILURE() << "no refresh after " << time;
        return Trace().Refreshes().back();
    }
    void RunToNextRefresh()
    {
        size_t seen = Trace().Refreshes().size();
        Machine().RunUntil(Sim::Never, [&] { return Trace().Refreshes().size() > seen; });
    }

    HWND Window = nullptr;
    IDXGIFactory2* Factory = nullptr;
    ID3D12Device4* Device = nullptr;
    ID3D12CommandQueue* Queue = nullptr;
    IDXGISwapChain3* Chain = nullptr;
    HANDLE Waitable = nullptr;
};
