// The virtual clock: the counter starts an hour in, every platform call costs a little time, a
// scripted stall delays the next call, and waits jump from event to event.
#include "Tests/Support/MachineFixture.h"

#include <windows.h>

namespace Sim {
namespace {

using TestSupport::StartSession;

Ticks Counter()
{
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

TEST(ClockTest, TheCounterRunsAtTenMegahertzFromAnHourAfterBoot)
{
    auto session = StartSession();
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(frequency.QuadPart, 10'000'000);
    // Two calls have run so far, each costing the default microsecond.
    EXPECT_EQ(Counter(), 3600 * TicksPerSecond + 2 * TicksPerMicrosecond);
}

TEST(ClockTest, EveryPlatformCallCostsTheConfiguredCpuTime)
{
    auto session = StartSession({{"PLAINPANE_SIM_CALL_US", "2.5"}});
    Ticks first = Counter();
    GetCurrentThreadId();
    EXPECT_EQ(Counter() - first, 2 * 25);
    EXPECT_EQ(session->Machine().CallCount(), 3u);
    EXPECT_STREQ(session->Machine().LastCall(), "QueryPerformanceCounter");
}

TEST(ClockTest, AScriptedStallDelaysTheNextPlatformCallOnly)
{
    auto session = StartSession({{"PLAINPANE_SIM_SCRIPT", "5ms stall 20"}});
    Machine& machine = session->Machine();
    machine.RunUntil(BootCount + 6 * TicksPerMillisecond, [] { return false; });
    Ticks before = machine.Now();
    Ticks stalled = Counter();
    EXPECT_EQ(stalled - before, 20 * TicksPerMillisecond + TicksPerMicrosecond);
    EXPECT_EQ(Counter() - stalled, TicksPerMicrosecond);
}

// The machine's devices go on while the CPU is busy: what falls due during a stall happens at its
// own time, in order, not all at once when the stall ends.
TEST(ClockTest, EventsDuringAStallHappenAtTheirOwnTimes)
{
    auto session = StartSession({{"PLAINPANE_SIM_SCRIPT", "5ms stall 20"}});
    Machine& machine = session->Machine();
    machine.RunUntil(BootCount + 6 * TicksPerMillisecond, [] { return false; });
    std::vector<Ticks> seen;
    for (Ticks at : {7, 12, 25})
        machine.Schedule(BootCount + at * TicksPerMillisecond, [&] { seen.push_back(machine.Now()); });
    Counter();
    EXPECT_EQ(seen, (std::vector<Ticks>{BootCount + 7 * TicksPerMillisecond, BootCount + 12 * TicksPerMillisecond,
                                        BootCount + 25 * TicksPerMillisecond}));
}

TEST(ClockTest, AWaitJumpsToTheEventThatEndsIt)
{
    auto session = StartSession();
    Machine& machine = session->Machine();
    bool done = false;
    machine.Schedule(BootCount + 7 * TicksPerSecond, [&] { done = true; });
    EXPECT_TRUE(machine.RunUntil(Never, [&] { return done; }));
    EXPECT_EQ(machine.Now(), BootCount + 7 * TicksPerSecond);
    EXPECT_FALSE(machine.RunUntil(machine.Now() + 5, [] { return false; }));
    EXPECT_EQ(machine.SinceStart(), 7 * TicksPerSecond + 5);
}

TEST(ClockDeathTest, APlatformCallFromInsideAnEventStopsTheRun)
{
    auto session = StartSession();
    Machine& machine = session->Machine();
    machine.Schedule(machine.Now(), [] { GetCurrentThreadId(); });
    EXPECT_EXIT(machine.RunDueEvents(), testing::ExitedWithCode(71),
                "GetCurrentThreadId was called from inside a machine event");
}

} // namespace
} // namespace Sim
