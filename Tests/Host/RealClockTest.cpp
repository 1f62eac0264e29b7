// The real clock's input: a program that never waits still gets its input, looked for at most once
// a millisecond of host time, from a descriptor or come with a signal; and whether anything outside
// watches the machine. The host's time here is a value the test sets.
#include "Simulator/Host/RealClock.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace Host {
namespace {

Sim::Ticks HostTime = 0;

Sim::Ticks TestTime()
{
    return HostTime;
}

// A pipe with a byte in it is always readable; each Take counts and leaves the byte there.
class ReadablePipe final : public InputSource {
public:
    ReadablePipe()
    {
        EXPECT_EQ(pipe(Ends), 0);
        EXPECT_EQ(write(Ends[1], "x", 1), 1);
    }
    ~ReadablePipe() override
    {
        close(Ends[0]);
        close(Ends[1]);
    }
    int Descriptor() const override { return Ends[0]; }
    void Take() override { ++Takes; }

    int Takes = 0;

private:
    int Ends[2] = {-1, -1};
};

// Input that came with a signal, as Ctrl-C's does: it stays pending; each Take counts.
class PendingSignal final : public InputSource {
public:
    int Descriptor() const override { return SignalOnly; }
    bool Buffered() const override { return true; }
    void Take() override { ++Takes; }

    int Takes = 0;
};

template <typename Source>
class RealClockTest : public testing::Test {
};

using Sources = testing::Types<ReadablePipe, PendingSignal>;
TYPED_TEST_SUITE(RealClockTest, Sources);

TYPED_TEST(RealClockTest, InputIsTakenAtTheFirstCallAndThenOnceAMillisecondAtMost)
{
    HostTime = 1'000'000;
    RealClock clock(TestTime);
    TypeParam source;
    clock.Listen(source);
    const struct {
        Sim::Ticks After; // since the start
        int Takes;        // all told, after TakeInput at that time
    } steps[] = {
        {0, 1},
        {0, 1},
        {RealClock::InputInterval - 1, 1},
        {RealClock::InputInterval, 2},
        {RealClock::InputInterval + 1, 2},
        {5 * RealClock::InputInterval, 3},
    };
    for (const auto& step : steps) {
        HostTime = 1'000'000 + step.After;
        clock.TakeInput(HostTime);
        EXPECT_EQ(source.Takes, step.Takes) << "at " << step.After << " ticks";
    }
    clock.Forget(source);
}

// A sleep that ends looks at the input, so the next call need not.
TYPED_TEST(RealClockTest, ASleepCountsAsALookForInput)
{
    HostTime = 1'000'000;
    RealClock clock(TestTime);
    TypeParam source;
    clock.Listen(source);
    clock.SleepUntil(HostTime + 10 * Sim::TicksPerMillisecond); // input is there: it returns at once
    EXPECT_EQ(source.Takes, 1);
    clock.TakeInput(HostTime);
    EXPECT_EQ(source.Takes, 1);
    clock.Forget(source);
}

// Ctrl-C comes with a signal, which no one outside sees the machine through; a window's
// connection is a descriptor, and with one the machine is watched.
TEST(RealClockWatchTest, OnlyASourceWithADescriptorWatchesTheMachine)
{
    RealClock clock(TestTime);
    EXPECT_FALSE(clock.Watched());
    PendingSignal signal;
    clock.Listen(signal);
    EXPECT_FALSE(clock.Watched());
    ReadablePipe window;
    clock.Listen(window);
    EXPECT_TRUE(clock.Watched());
    clock.Forget(window);
    EXPECT_FALSE(clock.Watched());
    clock.Forget(signal);
}

} // namespace
} // namespace Host
