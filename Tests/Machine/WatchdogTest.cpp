// A program that stops making progress ends the run with 124, naming its last platform call.
#include "Simulator/Host/Watchdog.h"
#include "Tests/Support/MachineFixture.h"

#include <csignal>

#include <windows.h>
#include <timeapi.h>

#include <vector>

namespace Sim {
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
            while (session->Machine().SinceStart() < 5'900 * TicksPerMillisecond)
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
            while (session->Machine().SinceStart() < 65'900 * TicksPerMillisecond)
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
    Machine& machine = session->Machine();
    std::vector<bool> stalling;
    for (Ticks at : {900, 1100, 1600}) {
        machine.Schedule(BootCount + at * TicksPerMillisecond, [&] { stalling.push_back(machine.Stalling()); });
    }
    timeBeginPeriod(1);
    while (machine.SinceStart() < 2 * TicksPerSecond)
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
} // namespace Sim
