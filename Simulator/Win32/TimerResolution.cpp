// The system timer's resolution: waits expire on its interrupts, 64 a second until a program asks
// for a finer period with timeBeginPeriod.
#include "Simulator/Win32/System.h"

#include <windows.h>
#include <timeapi.h>

#include <algorithm>

namespace {

constexpr UINT PeriodMin = 1;
constexpr UINT PeriodMax = 1000000;

void ApplyRequests(Win32::System& system)
{
    Sim::Ticks period = Sim::Machine::DefaultTimerPeriod;
    if (!system.TimerRequests.empty())
        period = std::min<Sim::Ticks>(period, Sim::Ticks(*system.TimerRequests.begin()) * Sim::TicksPerMillisecond);
    system.Machine.SetTimerPeriod(period);
}

} // namespace

MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS caps, UINT sizeOfCaps)
{
    Win32::System& system = Win32::Enter("timeGetDevCaps");
    if (!caps || sizeOfCaps != sizeof(TIMECAPS) || system.Machine.Fails("timeGetDevCaps"))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = PeriodMin;
    caps->wPeriodMax = PeriodMax;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI timeBeginPeriod(UINT period)
{
    Win32::System& system = Win32::Enter("timeBeginPeriod");
    if (period < PeriodMin || period > PeriodMax || system.Machine.Fails("timeBeginPeriod"))
        return TIMERR_NOCANDO;
    system.TimerRequests.insert(period);
    ApplyRequests(system);
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeEndPeriod(UINT period)
{
    Win32::System& system = Win32::Enter("timeEndPeriod");
    auto found = system.TimerRequests.find(period);
    if (found == system.TimerRequests.end())
        return TIMERR_NOCANDO;
    system.TimerRequests.erase(found);
    ApplyRequests(system);
    return TIMERR_NOERROR;
}
