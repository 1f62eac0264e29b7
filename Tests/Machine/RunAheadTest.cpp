// A real-time machine whose program waits: with nothing outside watching, the events before the
// wait's end run without a wake of the host each, at their own times, and the host sleeps once, to
// the event that ends the wait or to the wait's end; watched, it wakes for every event. The host's
// clock here is a value that its sleeps move.
#include "Simulator/Machine/Machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Sim {
namespace {

constexpr Ticks Ms = TicksPerMillisecond;

class TestHost final : public HostClock {
public:
    explicit TestHost(bool watched) : IsWatched(watched) {}
    Ticks Now() override { return Time; }
    void SleepUntil(Ticks until) override
    {
        Sleeps.push_back(until);
        Time = std::max(Time, until);
    }
    void TakeInput(Ticks) override {}
    bool Watched() const override { return IsWatched; }

    const bool IsWatched;
    Ticks Time = 0; // the machine starts at host time 0
    std::vector<Ticks> Sleeps;
};

// Events at these milliseconds of the machine's life; what each saw as the time.
struct Recorder {
    Recorder(Machine& machine, std::vector<Ticks> at) : At(std::move(at))
    {
        for (Ticks ms : At)
            machine.Schedule(BootCount + ms * Ms, [this, &machine] { Seen.push_back(machine.Now() - BootCount); });
    }
    std::vector<Ticks> At;
    std::vector<Ticks> Seen;
};

std::vector<Ticks> InMs(std::vector<Ticks> ticks)
{
    for (Ticks& t : ticks)
        t /= Ms;
    return ticks;
}

TEST(RunAheadTest, AWaitNobodyWatchesSleepsOnceAndItsEventsSeeTheirOwnTimes)
{
    for (bool watched : {false, true}) {
        TestHost host(watched);
        Machine machine(Settings{}, &host);
        Recorder events(machine, {2, 5, 9});
        EXPECT_FALSE(machine.RunUntil(BootCount + 16 * Ms, [] { return false; }));
        EXPECT_EQ(InMs(events.Seen), (std::vector<Ticks>{2, 5, 9})) << "watched " << watched;
        std::vector<Ticks> wakes = watched ? std::vector<Ticks>{2, 5, 9, 16} : std::vector<Ticks>{16};
        EXPECT_EQ(InMs(host.Sleeps), wakes);
        EXPECT_EQ(machine.SinceStart(), 16 * Ms);
    }
}

// The program must not run before the time it was woken at: the host sleeps until the event that
// ended the wait, and the later ones wait for their time.
TEST(RunAheadTest, TheEventThatEndsTheWaitIsWhereTheHostSleepsTo)
{
    TestHost host(false);
    Machine machine(Settings{}, &host);
    Recorder events(machine, {2, 5, 9});
    EXPECT_TRUE(machine.RunUntil(BootCount + 16 * Ms, [&] { return events.Seen.size() == 2; }));
    EXPECT_EQ(InMs(host.Sleeps), (std::vector<Ticks>{5}));
    EXPECT_EQ(machine.SinceStart(), 5 * Ms);
    EXPECT_EQ(events.Seen.size(), 2u);
}

// How far ahead events may run is bounded: for one later than that the host wakes first.
TEST(RunAheadTest, AnEventFarAheadOfTheHostWaitsForAWake)
{
    TestHost host(false);
    Machine machine(Settings{}, &host);
    Recorder events(machine, {50, 300, 350});
    EXPECT_FALSE(machine.RunUntil(BootCount + 400 * Ms, [] { return false; }));
    EXPECT_EQ(InMs(events.Seen), (std::vector<Ticks>{50, 300, 350}));
    EXPECT_EQ(InMs(host.Sleeps), (std::vector<Ticks>{300, 400}));
}

} // namespace
} // namespace Sim
