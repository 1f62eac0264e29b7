// A tiny program for the tests of the process entry: it shows a window and takes its messages
// until the window is gone, then returns 7. When the window cannot be made it waits for an event
// that nothing sets, as a hung program would.
#include <windows.h>

namespace {

void WaitForever()
{
    HANDLE never = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE);
    WaitForSingleObject(never, INFINITE);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"Tiny";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, L"Tiny", L"Tiny", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window)
        WaitForever();
    ShowWindow(window, showCommand);
    while (IsWindow(window)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return 7;
}
