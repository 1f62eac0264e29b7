// The engine's own pumping waits on the thread that runs the program: what they dispatch, what
// they leave queued, and what a WM_QUIT met inside one does.
#include "Tests/Conformance/Cases.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"

namespace Conformance {

namespace {

constexpr Role W1 = Role::W1;

int32_t ExitCode = 0;

HANDLE NewEvent()
{
    return CreateEventExW(nullptr, nullptr, CREATE_EVENT_MANUAL_RESET, SYNCHRONIZE | EVENT_MODIFY_STATE);
}

// A posted message wakes the wait, is dispatched, and the wait goes on to its time.
void WaitDispatchesAndGoesOn(Checker& checker)
{
    OpenLikeProgram(W1);
    HANDLE event = NewEvent();
    PostMessageW(WindowOf(W1), WM_USER + 3, 5, 6);
    StartRecording();
    LARGE_INTEGER start = CounterNow();
    checker.Check(!PumpingWait(event, 50), "PumpingWait on an unsignalled event returned true");
    double elapsed = MillisecondsSince(start);
    checker.Sequence("PumpingWait(50)", {
                                            {W1, WM_USER + 3, Direct, "wParam=5 lParam=6"},
                                        });
    checker.Check(elapsed >= 45, "the wait ended " + std::to_string(elapsed) + " ms in, before its time");
    SetEvent(event);
    checker.Check(PumpingWait(event, 50), "PumpingWait on a signalled event returned false");
    CloseHandle(event);
    CloseCase();
}

// A wait of 0 ms only polls the handle: the posted message is neither dispatched nor taken.
void ZeroWaitDispatchesNothing(Checker& checker)
{
    OpenLikeProgram(W1);
    HANDLE event = NewEvent();
    PostMessageW(WindowOf(W1), WM_USER + 4, 0, 0);
    StartRecording();
    checker.Check(!PumpingWait(event, 0), "PumpingWait(0) on an unsignalled event returned true");
    checker.Sequence("PumpingWait(0)", {});
    PumpAll();
    checker.Sequence("the plain pump", {
                                           {W1, WM_USER + 4, Peeked, ""},
                                           {W1, WM_USER + 4, Direct, ""},
                                       });
    SetEvent(event);
    checker.Check(PumpingWait(event, 0), "PumpingWait(0) on a signalled event returned false");
    CloseHandle(event);
    CloseCase();
}

// Keyboard input neither ends the waits nor is dispatched by them: it stays for the main loop.
void KeyboardDuringWaits(Checker& checker)
{
    OpenLikeProgram(W1);
    HANDLE event = NewEvent();
    StartRecording();
    TypeRightArrow(true);
    LARGE_INTEGER start = CounterNow();
    PumpingSleep(40);
    double elapsed = MillisecondsSince(start);
    checker.Check(!PumpingWait(event, 20), "PumpingWait returned true for keyboard input");
    checker.Sequence("PumpingSleep(40) and PumpingWait(20)", {});
    checker.Check(elapsed >= 35, "keyboard input ended the sleep " + std::to_string(elapsed) + " ms in");
    PumpAll();
    checker.Sequence("the plain pump", RightArrowPumped());
    CloseHandle(event);
    CloseCase();
}

// A WM_QUIT met in a sleep while the window is active: its code is stored, the active window is
// destroyed from the wait, and the sleep runs on to its end.
void QuitInWaitWithActiveWindow(Checker& checker)
{
    OpenLikeProgram(W1);
    ExitCode = 0;
    PostQuitMessage(4);
    StartRecording();
    LARGE_INTEGER start = CounterNow();
    PumpingSleep(30);
    double elapsed = MillisecondsSince(start);
    checker.Sequence("PumpingSleep(30)", ActiveWindowDestroyed(Direct));
    checker.Check(ExitCode == 4, "the exit code is " + std::to_string(ExitCode) + ", not 4");
    checker.Check(!IsWindow(WindowOf(W1)), "the active window was not destroyed");
    checker.Check(elapsed >= 25, "the sleep ended " + std::to_string(elapsed) + " ms in, before its time");
    checker.Check(PumpFiltered() == 0, "the WM_QUIT is still queued");
    CloseCase();
}

// The same WM_QUIT with no active window: the code is stored, the program's own window is
// destroyed instead (hidden, it goes with WM_DESTROY and WM_NCDESTROY alone), and the message is gone.
void QuitInWaitWithoutActiveWindow(Checker& checker)
{
    HWND hidden = CreateLikeProgram(W1);
    checker.Check(GetActiveWindow() == nullptr, "a window is active before the case");
    ProgramWindow = &hidden;
    ExitCode = 0;
    PostQuitMessage(6);
    StartRecording();
    PumpingSleep(10);
    checker.Sequence("PumpingSleep(10)", {
                                             {W1, WM_DESTROY, Direct, ""},
                                             {W1, WM_NCDESTROY, Direct, ""},
                                         });
    ProgramWindow = nullptr;
    checker.Check(ExitCode == 6, "the exit code is " + std::to_string(ExitCode) + ", not 6");
    checker.Check(!IsWindow(hidden), "the program's window was not destroyed");
    checker.Check(PumpFiltered() == 0, "the WM_QUIT is still queued");
    CloseCase();
}

} // namespace

void StartEngineClock()
{
    StartClock();
    MainThreadId = GetCurrentThreadId();
    ExitCodeTarget = &ExitCode;
}

const std::vector<Case>& WaitCases()
{
    static const std::vector<Case> cases = {
        {"wait-dispatches-and-goes-on", WaitDispatchesAndGoesOn},
        {"zero-wait-dispatches-nothing", ZeroWaitDispatchesNothing},
        {"keyboard-during-waits", KeyboardDuringWaits},
        {"quit-in-wait-with-active-window", QuitInWaitWithActiveWindow},
        {"quit-in-wait-without-active-window", QuitInWaitWithoutActiveWindow},
    };
    return cases;
}

} // namespace Conformance
