// A program that stops making progress ends the run with 124, naming its last platform call.
#include "Simulator/Host/Watchdog.h"
#include "Tests/Support/MachineFixture.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <windows.h>
#include <timeapi.h>

#include <vector>

namespace Host {
namespace {

using TestSupport::StartSession;
using TestSupport::VirtualSettings;

TEST(WatchdogDeathTest, AProgramStillRunningFiveSecondsAfterTheWindowClosedHasHung)
{
    auto session = StartSession({{"PLAINPANE_SIM_DURATION", "1s"}});
    EXPECT_EXIT(
        {
            for (int i = 0; i < 1000; ++i)
                ::Sleep(100);
            std::exit(0);
        },
        testing::ExitedWithCode(124),
        "the program hung: it had not exited 5 s after the machine closed its window; its last platform call was Sleep");
}

TEST(WatchdogDeathTest, TheGraceIsFiveSecondsOfMachineTime)
{
    auto session = StartSession({{"PLAINPANE_SIM_DURATION", "1s"}});
    EXPECT_EXIT(
        {
            timeBeginPeriod(1);
            while (session->Machine().SinceStart() < 5'900 * Sim::TicksPerMillisecond)
                ::Sleep(10);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The script's stall keeps the program from responding: the grace starts again when it ends.
TEST(WatchdogDeathTest, TheGraceCountsFromTheEndOfAStall)
{
    auto session = StartSession({{"PLAINPANE_SIM_DURATION", "3s"}, {"PLAINPANE_SIM_SCRIPT", "1s stall 60000"}});
    EXPECT_EXIT(
        {
            timeBeginPeriod(1);
            while (session->Machine().SinceStart() < 65'900 * Sim::TicksPerMillisecond)
                ::Sleep(10);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 10'000; ++i)
                ::Sleep(10);
            std::exit(0);
        },
        testing::ExitedWithCode(124), "the program hung: it had not exited 5 s after the machine closed its window");
}

// What the host's watchdog reads: a platform call is serving a stall until the stall ends.
TEST(WatchdogTest, AStallIsVisibleWhileItLasts)
{
    auto session = StartSession({{"PLAINPANE_SIM_SCRIPT", "1s stall 500"}});
    Sim::Machine& machine = session->Machine();
    std::vector<bool> stalling;
    for (Sim::Ticks at : {900, 1100, 1600}) {
        machine.Schedule(Sim::BootCount + at * Sim::TicksPerMillisecond,
                         [&] { stalling.push_back(machine.Stalling()); });
    }
    timeBeginPeriod(1);
    while (machine.SinceStart() < 2 * Sim::TicksPerSecond)
        ::Sleep(10);
    EXPECT_EQ(stalling, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(machine.Stalling());
}

// The display refreshes for ever, so a wait without limit for an object nothing will signal does
// not run out of events: the end of the run catches it, naming the call it is stuck in.
TEST(WatchdogDeathTest, AWaitThatCanNeverEndHasHung)
{
    auto session = StartSession(VirtualSettings());
    HANDLE event = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE);
    EXPECT_EXIT(WaitForSingleObject(event, INFINITE), testing::ExitedWithCode(124),
                "the program hung: .*its last platform call was WaitForSingleObject");
}

// The host-time watchdog only gives its word from its signal; the machine stops the run at the
// program's next platform call, where the summary line (and the trace) can still be written.
TEST(WatchdogDeathTest, AHangTheWatchdogReportsStopsTheRunAtTheNextPlatformCall)
{
    auto session = StartSession({{"PLAINPANE_SIM_QUIET", "0"}});
    ::Sleep(20);
    EXPECT_FALSE(session->Machine().HangTaken());
    EXPECT_EXIT(
        {
            session->Machine().ReportHang("no platform call for 10 s of host time");
            ::Sleep(30);
            std::exit(0);
        },
        testing::ExitedWithCode(124),
        "simulator: the program hung: no platform call for 10 s of host time; its last platform call was Sleep\n"
        "simulator: exit code 124 \\(the machine stopped the run\\); ");
}

// A call of the host that waits on a socket, as Xlib waits for the X server's answer, until the
// socket is shut down; `known` says whether the watchdog knows it, to shut it down.
void HostCallWaitingOnASocket(bool known)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        std::exit(2);
    if (known)
        BreakWhenHostStalls(ends[0]);
    HostWork waiting;
    char byte = 0;
    if (read(ends[0], &byte, 1) != 0)
        std::exit(3);
}

// Host work that waits on the outside is the host's time, not the program's, however much longer
// than the program may go without a platform call it lasts. Once it has not returned for the
// host's limit the watchdog shuts its connection down, the call fails, and the failure stops the
// run as the host's (71) with its summary.
TEST(WatchdogDeathTest, AStalledHostIsNotTakenForAHungProgramAndItsRunStopsWithItsSummary)
{
    auto session = StartSession({{"PLAINPANE_SIM_QUIET", "0"}});
    EXPECT_EXIT(
        {
            StartWatchdog(session->Machine(), WatchdogLimits{1, 3, 1});
            HostCallWaitingOnASocket(true);
            // What the X connection's failure does once the watchdog has shut it down.
            if (const char* stall = HostStall())
                Sim::HostFailure(stall);
            std::exit(0);
        },
        testing::ExitedWithCode(71),
        "^simulator: host failure: the host's calls to the X server have not returned for 3 s: [^\n]*\n"
        "simulator: exit code 71 \\(the machine stopped the run\\); ");
}

// A stalled host whose call does not come back once its connections are shut down is ended from
// the watchdog's signal, saying so.
TEST(WatchdogDeathTest, AStalledHostThatDoesNotComeBackIsEndedFromTheSignal)
{
    auto session = StartSession(VirtualSettings());
    EXPECT_EXIT(
        {
            StartWatchdog(session->Machine(), WatchdogLimits{1, 1, 1});
            HostCallWaitingOnASocket(false);
            std::exit(10);
        },
        testing::ExitedWithCode(71),
        "^simulator: host failure: the host's calls to the X server have not returned for 1 s: .*; it did not come "
        "back to the machine");
}

// Without host work under way, a program that makes no platform call for the limit has hung.
TEST(WatchdogDeathTest, AProgramWithoutPlatformCallsForTheLimitHasHung)
{
    auto session = StartSession({{"PLAINPANE_SIM_QUIET", "0"}});
    EXPECT_EXIT(
        {
            ::Sleep(0);
            StartWatchdog(session->Machine(), WatchdogLimits{1, 1, 5});
            pause(); // the program's own work, outside the machine, until the watchdog's signal
            ::Sleep(0);
            std::exit(0);
        },
        testing::ExitedWithCode(124),
        "^simulator: the program hung: no platform call for 1 s of host time; its last platform call was Sleep\n"
        "simulator: exit code 124 \\(the machine stopped the run\\); ");
}

// The timer's signal can still come once the watchdog has stopped and its machine is gone.
TEST(WatchdogDeathTest, ASignalAfterTheWatchdogStoppedIsIgnored)
{
    EXPECT_EXIT(
        {
            {
                auto session = StartSession(VirtualSettings());
                StartWatchdog(session->Machine());
                StopWatchdog();
            }
            std::raise(SIGALRM);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Host
