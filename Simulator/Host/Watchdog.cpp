#include "Simulator/Host/Watchdog.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Machine.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/time.h>
#include <unistd.h>

namespace Sim {

namespace {

constexpr int SecondsWithoutProgress = 10;
// How long the machine has to take the watchdog's word before the signal ends the process.
constexpr int SecondsToStop = 2;

// Atomic, because the handler may run as the watchdog stops (valgrind, for one, delivers a signal
// that came before setitimer disarmed the timer later, at a system call).
std::atomic<Machine*> Watched = nullptr;
uint64_t LastCount = 0;
int IdleSeconds = 0;
// What the hang was, written before the timer starts: the handler may not format text.
char HangReason[64] = "";

void Write(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Runs in the signal handler: only async-signal-safe work.
void Check(int)
{
    Machine* watched = Watched.load();
    if (!watched)
        return;
    uint64_t count = watched->CallCount();
    // A stall is the machine's own doing: the program's time starts again when it ends.
    IdleSeconds = count == LastCount && !watched->Stalling() ? IdleSeconds + 1 : 0;
    LastCount = count;
    if (IdleSeconds == SecondsWithoutProgress)
        watched->ReportHang(HangReason);
    if (IdleSeconds < SecondsWithoutProgress + SecondsToStop || watched->HangTaken())
        return;
    Write("simulator: the program hung: ");
    Write(HangReason);
    Write("; its last platform call was ");
    Write(watched->LastCall());
    Write("; it did not come back to the machine, so neither the trace nor the summary line was written\n");
    _exit(static_cast<int>(ExitCode::Hung));
}

void SetTimer(long seconds)
{
    itimerval timer{};
    timer.it_interval.tv_sec = seconds;
    timer.it_value.tv_sec = seconds;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

} // namespace

void StartWatchdog(Machine& machine)
{
    std::snprintf(HangReason, sizeof HangReason, "no platform call for %d s of host time", SecondsWithoutProgress);
    Watched = &machine;
    LastCount = machine.CallCount();
    struct sigaction action {};
    action.sa_handler = Check;
    action.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &action, nullptr);
    SetTimer(1);
}

void StopWatchdog()
{
    SetTimer(0);
    Watched = nullptr;
}

} // namespace Sim
