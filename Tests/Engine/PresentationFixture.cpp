#include "Tests/Engine/PresentationFixture.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/TimingModel.h"
#include "Simulator/D3D12/CommandAllocator.h"
#include "Simulator/Win32/KernelObject.h"

#include <windows.h>

#include <cmath>

void PresentationFixture::BuildWindow(const std::map<std::string, std::string>& settings)
{
    ASSERT_NO_FATAL_FAILURE(StartMachine(settings));
    ASSERT_TRUE(StartClock());
    MainThreadId = GetCurrentThreadId();
    ExitCodeTarget = &App.ExitCode;
    ASSERT_NO_FATAL_FAILURE(MakeWindow());
}

void PresentationFixture::MakeWindow()
{
    App.Instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = App.Instance;
    windowClass.lpszClassName = L"Presentation test";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    // WM_NCCREATE attaches the application and sets its Window.
    Window = CreateWindowExW(WS_EX_OVERLAPPEDWINDOW, L"Presentation test", L"Main Window", WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, App.Instance,
                             &App);
    ASSERT_NE(Window, nullptr);
    SetClientSize(512, 512);
    ShowWindow(Window, SW_SHOWDEFAULT);
}

void PresentationFixture::Build(const std::map<std::string, std::string>& settings)
{
    ASSERT_NO_FATAL_FAILURE(BuildWindow(settings));
    ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_12_0, IID_PPV_ARGS(&Renderer.Device)), S_OK);
    Renderer.RtvDescriptorSize = Renderer.Device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    Renderer.Window = Window;
    // As during initialisation: the presenter's creation reaches the device through it.
    GlobalRenderer = &Renderer;
    ASSERT_TRUE(CreateSwapChain(&Presenter, Window));
    Renderer.Presenter = &Presenter;
    // From here on the window's size changes resize the swap chain.
    App.RendererHandle = &Handle;
    ASSERT_EQ(Renderer.Device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                      IID_PPV_ARGS(&Renderer.CommandAllocator)),
              S_OK);
    ASSERT_EQ(Renderer.Device->CreateCommandList1(0, D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_LIST_FLAG_NONE,
                                                  IID_PPV_ARGS(&Renderer.CommandList)),
              S_OK);
}

void PresentationFixture::SetClientSize(LONG width, LONG height)
{
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_OVERLAPPEDWINDOW);
    RECT now{};
    GetWindowRect(Window, &now);
    MoveWindow(Window, now.left, now.top, outer.right - outer.left, outer.bottom - outer.top, TRUE);
}

void PresentationFixture::MoveTo(LONG x, LONG y)
{
    RECT now{};
    GetWindowRect(Window, &now);
    MoveWindow(Window, x, y, now.right - now.left, now.bottom - now.top, TRUE);
}

void PresentationFixture::RecordEmptyFrame()
{
    // The generation is taken before the wait, as RecordFrame takes it: a resize inside the wait
    // releases the buffers the frame was meant for.
    uint32_t generation = Presenter.BufferGeneration;
    WaitForGpu(&Presenter);
    Renderer.CommandAllocator->Reset();
    Renderer.CommandList->Reset(Renderer.CommandAllocator, nullptr);
    Renderer.CommandList->Close();
    Renderer.RecordedGeneration = generation;
    Renderer.RecordedDrawable = Presenter.RtvHeap != nullptr;
}

bool PresentationFixture::PresentFrameNow(int32_t target, bool restart)
{
    bool presentedLate = true; // PresentFrame must write it on every path
    FrameTarget frame{target, restart, Presenter.TimingResets};
    PredictRefreshTime(&Presenter, target, frame.RefreshLength);
    PresentFrame(frame, presentedLate, &LastSeen);
    return presentedLate;
}

void PresentationFixture::MainLoopFrame()
{
    FrameTarget target = ChooseTarget(Renderer.LastPresentedRefresh, RefreshUnderWay(&Presenter, Now()), PresentedLate);
    RecordEmptyFrame();
    PresentedLate = PresentFrameNow(target.Refresh, target.Restart);
}

void PresentationFixture::RunFramesUntil(double seconds)
{
    Sim::Ticks end = Sim::BootCount + static_cast<Sim::Ticks>(seconds * Sim::TicksPerSecond);
    for (int frame = 0; frame < MaxFrames && Session().Machine().Now() < end; ++frame)
        MainLoopFrame();
    ASSERT_GE(Session().Machine().Now(), end) << "more than " << MaxFrames << " frames";
}

int64_t PresentationFixture::WaitableCount()
{
    return Session().Win32().Handles.FindAs<Win32::Semaphore>(Presenter.FrameLatencyWaitable)->CurrentCount();
}

uint32_t PresentationFixture::ExecutionsRunning()
{
    return dynamic_cast<D3D12::CommandAllocator&>(*Renderer.CommandAllocator).Executing;
}

const Sim::RefreshRecord* PresentationFixture::RefreshAt(uint64_t vblank)
{
    for (const Sim::RefreshRecord& refresh : Trace().Refreshes())
        if (refresh.Count == vblank)
            return &refresh;
    return nullptr;
}

double PresentationFixture::EngineTime(int64_t counter) const
{
    return static_cast<double>(counter - GlobalClock.StartCount);
}

void PresentationFixture::RunUntilEngineTime(double engineTime)
{
    Sim::Ticks counter = static_cast<Sim::Ticks>(std::ceil(engineTime)) + GlobalClock.StartCount;
    Session().Machine().RunUntil(counter, [] { return false; });
}

void PresentationFixture::RunIntoRefresh(int32_t refresh, double ms)
{
    RunUntilEngineTime(PredictRefreshTime(&Presenter, refresh) + ms * GlobalClock.TicksPerMillisecond);
}

void PresentationFixture::RunIntoNextRefresh()
{
    RunIntoRefresh(RefreshUnderWay(&Presenter, Now()) + 1);
}

void PresentationFixture::RunUntilMachineTime(double seconds)
{
    Session().Machine().RunUntil(Sim::BootCount + static_cast<Sim::Ticks>(seconds * Sim::TicksPerSecond),
                                 [] { return false; });
}
