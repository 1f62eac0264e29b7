#include "Engine/Platform/PumpingWait.h"

#include "Engine/Platform/Clock.h"

namespace {

// The messages a wait takes: exactly the kinds of PumpingWakeMask. Not PM_QS_POSTMESSAGE, which would
// also take hot-key and timer messages.
constexpr UINT PeekFlags = PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE | (QS_POSTMESSAGE << 16);

// More messages than a queue can hold means something keeps posting as fast as they are taken;
// the wait then goes back to waiting, and the next wake takes the rest.
constexpr int MaxMessagesPerPump = 10000;

bool OnMainThread()
{
    return GetCurrentThreadId() == MainThreadId;
}

// The remaining time of a wait of `total` ms that began at `start`, rounded to the nearest
// millisecond; 0 once the time is used up.
DWORD Remaining(double total, int64_t start)
{
    double elapsed = static_cast<double>(Now() - start) / GlobalClock.TicksPerMillisecond;
    if (!(total > elapsed))
        return 0;
    return static_cast<DWORD>(static_cast<int64_t>(total - elapsed + 0.5));
}

} // namespace

HWND* ProgramWindow = nullptr;

void PumpMessages()
{
    MSG message{};
    for (int n = 0; n < MaxMessagesPerPump && PeekMessageW(&message, nullptr, 0, 0, PeekFlags); ++n) {
        if (message.message != WM_QUIT) {
            DispatchMessageW(&message);
            continue;
        }
        // The WM_QUIT is consumed here: the wait goes on.
        if (ExitCodeTarget)
            *ExitCodeTarget = static_cast<int32_t>(message.wParam);
        // Without the activation (another program has it, or the window is minimized) the quit
        // still ends the program, as the main loop's does: its own window goes instead.
        HWND window = GetActiveWindow();
        if (!window && ProgramWindow)
            window = *ProgramWindow;
        if (window)
            DestroyWindow(window);
    }
}

bool PumpingWait(HANDLE handle, uint32_t milliseconds)
{
    DWORD timeout = milliseconds == NoTimeLimit ? INFINITE : milliseconds;
    if (!OnMainThread())
        return WaitForSingleObject(handle, timeout) == WAIT_OBJECT_0;
    double total = static_cast<double>(timeout);
    int64_t start = Now();
    DWORD wait = timeout;
    while (true) {
        DWORD result = wait != 0 ? MsgWaitForMultipleObjects(1, &handle, FALSE, wait, PumpingWakeMask)
                                 : WaitForSingleObject(handle, 0);
        if (result == WAIT_OBJECT_0)
            return true;
        if (wait == 0 || result != WAIT_OBJECT_0 + 1)
            return false;
        PumpMessages();
        if (timeout != INFINITE)
            wait = Remaining(total, start);
    }
}

void PumpingSleep(int32_t milliseconds)
{
    DWORD n = milliseconds > 1 ? static_cast<DWORD>(milliseconds) : 1;
    if (n == NoTimeLimit)
        n = INFINITE;
    if (!OnMainThread()) {
        Sleep(n);
        return;
    }
    double total = static_cast<double>(n);
    int64_t start = Now();
    DWORD wait = n;
    while (true) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, PumpingWakeMask) != WAIT_OBJECT_0)
            return;
        PumpMessages();
        if (n == INFINITE)
            continue;
        wait = Remaining(total, start);
        if (wait == 0)
            return;
    }
}
