// Waitable timers: kernel objects that the timer's interrupts signal. A due time relative to the
// call, no period, no completion routine; a timer expires at the first interrupt at or after its
// due time, as a wait's time-out does.
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/System.h"

#include <windows.h>

#include <memory>
#include <string>

namespace {

// Stops a timer that is still due; its signal stays as it is.
void Stop(Win32::System& system, Win32::WaitableTimer& timer)
{
    if (timer.Expiry != 0)
        system.Machine.Cancel(timer.Expiry);
    timer.Expiry = 0;
}

} // namespace

HANDLE WINAPI CreateWaitableTimerExW(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD desiredAccess)
{
    constexpr const char* Call = "CreateWaitableTimerExW";
    Win32::System& system = Win32::Enter(Call);
    if (attributes)
        Sim::Unsupported(Call, "security attributes");
    if (name)
        Sim::Unsupported(Call, "a named timer");
    if (flags & CREATE_WAITABLE_TIMER_HIGH_RESOLUTION)
        Sim::Unsupported(Call, "a high-resolution timer, whose precision no document gives");
    if (flags & ~DWORD(CREATE_WAITABLE_TIMER_MANUAL_RESET))
        Sim::Unsupported(Call, "flags " + std::to_string(flags));
    if (desiredAccess & ~DWORD(TIMER_ALL_ACCESS))
        Sim::Unsupported(Call, "access rights " + std::to_string(desiredAccess));
    if (system.Machine.Fails(Call)) {
        Win32::SetThreadError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return system.Handles.Add(
        std::make_shared<Win32::WaitableTimer>((flags & CREATE_WAITABLE_TIMER_MANUAL_RESET) != 0));
}

BOOL WINAPI SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG period, PTIMERAPCROUTINE completion,
                             LPVOID argument, BOOL resume)
{
    constexpr const char* Call = "SetWaitableTimer";
    Win32::System& system = Win32::Enter(Call);
    Win32::WaitableTimer* found = Win32::FindOrRefuse<Win32::WaitableTimer>(system, Call, timer, "waitable timer");
    if (!found)
        return FALSE;
    if (!dueTime || period < 0) {
        Sim::InvalidUse(!dueTime ? Sim::Rule::NullArgument : Sim::Rule::ArgumentOutOfRange,
                        std::string(Call) + (!dueTime ? ": a null due time" : ": a negative period"));
        Win32::SetThreadError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dueTime->QuadPart >= 0)
        Sim::Unsupported(Call, "an absolute due time (only one relative to the call, a negative count)");
    if (period > 0)
        Sim::Unsupported(Call, "a periodic timer");
    if (completion || argument)
        Sim::Unsupported(Call, "a completion routine");
    if (resume)
        Sim::Unsupported(Call, "resuming a suspended system");
    // Setting a timer stops it if it is due and takes its signal back.
    Stop(system, *found);
    *found->Signal = false;
    // The counter runs at 10 MHz, the due time's 100 ns unit.
    Sim::Ticks due = system.Machine.Now() - dueTime->QuadPart;
    found->Expiry = system.Machine.Schedule(system.Machine.FirstInterruptFrom(due),
                                            [signal = found->Signal] { *signal = true; });
    return TRUE;
}

BOOL WINAPI CancelWaitableTimer(HANDLE timer)
{
    Win32::System& system = Win32::Enter("CancelWaitableTimer");
    Win32::WaitableTimer* found = Win32::FindOrRefuse<Win32::WaitableTimer>(system, "CancelWaitableTimer", timer,
                                                                            "waitable timer");
    if (!found)
        return FALSE;
    Stop(system, *found);
    return TRUE;
}
