#include "Simulator/Host/Watchdog.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Machine.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace Host {

namespace {

WatchdogLimits Limits;

// Atomic, because the handler may run as the watchdog stops (valgrind, for one, delivers a signal
// that came before setitimer disarmed the timer later, at a system call).
std::atomic<Sim::Machine*> Watched = nullptr;
uint64_t LastCount = 0;
int IdleSeconds = 0;
// What the hang was, written before the timer starts: the handler may not format text.
char HangReason[64] = "";

// Host work under way (its depth), and how many pieces have begun: the same piece seen at two
// checks has lasted the second between them. Written on the machine's thread, read by the handler.
std::atomic<int> HostDepth = 0;
std::atomic<uint64_t> HostPieces = 0;
uint64_t StalledPiece = 0;
int HostSeconds = 0;
char StallReason[192] = "";
std::atomic<bool> Broken = false;

// The connections to shut down; -1 for a free slot.
std::array<std::atomic<int>, 4> Connections = {-1, -1, -1, -1};

void Write(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// A write to a connection shut down raises SIGPIPE, which would end the process before the
// failure could stop the run.
void BreakConnections()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    Broken.store(true);
    for (std::atomic<int>& connection : Connections)
        if (int descriptor = connection.load(); descriptor >= 0)
            shutdown(descriptor, SHUT_RDWR);
}

// One piece of host work that has lasted since the last check counts a second more; none, or a
// new one, starts the count again.
bool HostStalling()
{
    uint64_t piece = HostPieces.load();
    bool same = HostDepth.load() > 0 && piece == StalledPiece;
    StalledPiece = piece;
    HostSeconds = same ? HostSeconds + 1 : 0;
    return HostDepth.load() > 0;
}

[[noreturn]] void EndFromTheSignal(const char* what, const char* reason, const char* call, Sim::ExitCode code)
{
    Write(what);
    Write(reason);
    Write("; its last platform call was ");
    Write(call);
    Write("; it did not come back to the machine, so neither the trace nor the summary line was written\n");
    _exit(static_cast<int>(code));
}

// Runs in the signal handler: only async-signal-safe work.
void Check(int)
{
    Sim::Machine* watched = Watched.load();
    if (!watched)
        return;
    uint64_t count = watched->CallCount();
    // A stall is the machine's own doing and host work the host's: the program's time starts
    // again when they end.
    bool host = HostStalling();
    IdleSeconds = count == LastCount && !watched->Stalling() && !host ? IdleSeconds + 1 : 0;
    LastCount = count;
    if (HostSeconds == Limits.HostStalled)
        BreakConnections();
    if (HostSeconds >= Limits.HostStalled + Limits.ToStop)
        EndFromTheSignal("simulator: host failure: ", StallReason, watched->LastCall(), Sim::ExitCode::HostFailure);
    if (IdleSeconds == Limits.WithoutProgress)
        watched->ReportHang(HangReason);
    if (IdleSeconds >= Limits.WithoutProgress + Limits.ToStop && !watched->HangTaken())
        EndFromTheSignal("simulator: the program hung: ", HangReason, watched->LastCall(), Sim::ExitCode::Hung);
}

void SetTimer(long seconds)
{
    itimerval timer{};
    timer.it_interval.tv_sec = seconds;
    timer.it_value.tv_sec = seconds;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

} // namespace

void StartWatchdog(Sim::Machine& machine, WatchdogLimits limits)
{
    Limits = limits;
    std::snprintf(HangReason, sizeof HangReason, "no platform call for %d s of host time", Limits.WithoutProgress);
    std::snprintf(StallReason, sizeof StallReason,
                  "the host's calls to the X server have not returned for %d s: the server does not answer "
                  "(another client holds it, as some window managers do while a new window is placed by hand)",
                  Limits.HostStalled);
    IdleSeconds = 0;
    HostSeconds = 0;
    Broken.store(false);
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

HostWork::HostWork()
{
    if (HostDepth.load(std::memory_order_relaxed) == 0)
        HostPieces.store(HostPieces.load(std::memory_order_relaxed) + 1);
    HostDepth.store(HostDepth.load(std::memory_order_relaxed) + 1);
}

HostWork::~HostWork()
{
    HostDepth.store(HostDepth.load(std::memory_order_relaxed) - 1);
}

void BreakWhenHostStalls(int descriptor)
{
    for (std::atomic<int>& connection : Connections) {
        int free = -1;
        if (connection.compare_exchange_strong(free, descriptor))
            return;
    }
    Sim::SimulatorFault("the watchdog watches " + std::to_string(Connections.size()) +
                        " connections of the host already");
}

void ForgetConnection(int descriptor)
{
    for (std::atomic<int>& connection : Connections) {
        int held = descriptor;
        connection.compare_exchange_strong(held, -1);
    }
}

const char* HostStall()
{
    return Broken.load() ? StallReason : nullptr;
}

} // namespace Host
