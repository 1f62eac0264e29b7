// A program that stops making progress ends the run with 124, naming its last platform call.
#include "Simulator/Host/Watchdog.h"
#include "Tests/Machine/VirtualSession.h"

#include <csignal>

#include <timeapi.h>
#include <windows.h>

namespace Sim {
namespace {

using Testing::StartSession;
using Testing::VirtualSettings;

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

// The display refreshes for ever, so a wait without limit for an object nothing will signal does
// not run out of events: the end of the run catches it, naming the call it is stuck in.
TEST(WatchdogDeathTest, AWaitThatCanNeverEndHasHung)
{
    auto session = StartSession(VirtualSettings());
    HANDLE event = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE);
    EXPECT_EXIT(WaitForSingleObject(event, INFINITE), testing::ExitedWithCode(124),
                "the program hung: .*its last platform call was WaitForSingleObject");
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
