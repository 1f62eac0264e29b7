// The application's start-up and teardown, and the demo application's share of them: its start-up
// steps before the window, and the end of its main loop on WM_QUIT (whichever loop the program links).
#include "Engine/Memory/Allocator.h"
#include "Engine/Platform/Application.h"
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/DemoApp.h"

#include <windows.h>

Application::~Application()
{
    if (QuitEvent) {
        HANDLE event = QuitEvent;
        QuitEvent = nullptr;
        CloseHandle(event);
    }
    if (MemoryBlock) {
        void* block = MemoryBlock;
        MemoryBlock = nullptr;
        VirtualFree(block, 0, MEM_RELEASE);
    }
}

bool InitializePlatform(Application& app, const LaunchParams& params, int32_t* exitCode)
{
    if (!app.Initialize(params, exitCode))
        return false;
    app.QuitEvent = CreateEventExW(nullptr, nullptr, CREATE_EVENT_MANUAL_RESET, SYNCHRONIZE | EVENT_MODIFY_STATE);
    if (!app.QuitEvent)
        return false;
    int64_t size = app.GetMemorySize(exitCode);
    if (size < 0)
        return false;
    app.MemoryBlock = VirtualAlloc(nullptr, static_cast<SIZE_T>(size), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!app.MemoryBlock)
        return false;
    // The application allocator lives only for this call: Startup takes what it needs during it.
    LinearAllocator allocator(app.MemoryBlock, size);
    if (!StartClock())
        return false;
    ExitCodeTarget = &app.ExitCode;
    MainThreadId = GetCurrentThreadId();
    return app.Startup(params, allocator, exitCode);
}

DemoApp::~DemoApp() = default;

bool DemoApp::Initialize(const LaunchParams& params, int32_t*)
{
    Instance = params.Instance;
    return true;
}

int64_t DemoApp::GetMemorySize(int32_t*)
{
    return MemorySize;
}

int32_t DemoApp::Quit(const MSG& message)
{
    QuitRequested = 1;
    if (!SetEvent(QuitEvent))
        GetLastError(); // read and otherwise ignored
    if (Window)
        DestroyWindow(Window);
    return static_cast<int32_t>(message.wParam);
}
