// Waitable timers: a relative due time expires at the first timer interrupt at or after it; a
// synchronization timer's signal is taken by the wait that sees it, a manual-reset timer's only by
// setting it again; cancelling stops a timer and keeps its signal.
#include "Tests/Support/ProvokedRules.h"
#include "Tests/Win32/Win32Fixture.h"

#include <timeapi.h>

namespace Win32::Testing {
namespace {

constexpr Sim::Ticks Millisecond = Sim::TicksPerMillisecond;

class WaitableTimerTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        timeBeginPeriod(1);
    }

    HANDLE MakeTimer(DWORD flags = 0) { return CreateWaitableTimerExW(nullptr, nullptr, flags, TIMER_ALL_ACCESS); }

    // Sets the timer `ticks` from now (100 ns each).
    static BOOL SetIn(HANDLE timer, Sim::Ticks ticks)
    {
        LARGE_INTEGER due{};
        due.QuadPart = -ticks;
        return SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    }

    // Waits for the timer without limit; the machine's time when it was signalled.
    Sim::Ticks WaitFor(HANDLE timer)
    {
        EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
        return Machine().Now();
    }

    // The machine's time moved to `offset` past a whole millisecond, the timer's interrupts.
    void MoveToPhase(Sim::Ticks offset)
    {
        Sleep(1);
        Sim::Ticks interrupt = Machine().Now() / Millisecond * Millisecond;
        while (Machine().Now() < interrupt + offset)
            QueryPerformanceCounter(&Scratch);
    }

    LARGE_INTEGER Scratch{};
};

struct DueCase {
    const char* Name;
    Sim::Ticks SetAtPhase; // where between two interrupts the timer is set
    Sim::Ticks DueIn;
    Sim::Ticks ExpiresAfterInterrupts; // counted from the interrupt before the call
};

void PrintTo(const DueCase& c, std::ostream* out)
{
    *out << c.Name;
}

class TimerDue : public WaitableTimerTest, public testing::WithParamInterface<DueCase> {};

TEST_P(TimerDue, ExpiresAtTheFirstInterruptAtOrAfterTheDueTime)
{
    const DueCase& c = GetParam();
    HANDLE timer = MakeTimer();
    MoveToPhase(c.SetAtPhase);
    Sim::Ticks interruptBefore = Machine().Now() / Millisecond * Millisecond;
    ASSERT_TRUE(SetIn(timer, c.DueIn));
    EXPECT_EQ(WaitFor(timer) - interruptBefore, c.ExpiresAfterInterrupts * Millisecond);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerDue,
                         testing::Values(DueCase{"ATenthOfAMillisecondGoesToTheNextInterrupt", 2000, 1000, 1},
                                         DueCase{"HalfAMillisecondBeforeAnInterruptIsThatInterrupt", 4000, 5000, 1},
                                         DueCase{"ADueTimeJustPastAnInterruptWaitsForTheNext", 4000, 6100, 2},
                                         DueCase{"AWholeMillisecondFromJustAfterAnInterruptTakesAlmostTwo", 100, 10000,
                                                 2},
                                         DueCase{"ThreeAndAHalfMilliseconds", 3000, 35000, 4}),
                         [](const testing::TestParamInfo<DueCase>& info) { return std::string(info.param.Name); });

TEST_F(WaitableTimerTest, ASynchronizationTimersSignalIsTakenByTheWaitThatSeesIt)
{
    HANDLE timer = MakeTimer();
    ASSERT_TRUE(SetIn(timer, 2 * Millisecond));
    WaitFor(timer);
    EXPECT_EQ(WaitForSingleObject(timer, 5), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(WaitableTimerTest, AManualResetTimerStaysSignalledUntilItIsSetAgain)
{
    HANDLE timer = MakeTimer(CREATE_WAITABLE_TIMER_MANUAL_RESET);
    ASSERT_TRUE(SetIn(timer, 2 * Millisecond));
    WaitFor(timer);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(SetIn(timer, 3 * Millisecond));
    EXPECT_EQ(WaitForSingleObject(timer, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "setting it takes the signal back";
    Sim::Ticks set = Machine().Now();
    EXPECT_GE(WaitFor(timer) - set, 3 * Millisecond);
}

TEST_F(WaitableTimerTest, SettingATimerAgainReplacesItsDueTime)
{
    HANDLE timer = MakeTimer();
    ASSERT_TRUE(SetIn(timer, 2 * Millisecond));
    ASSERT_TRUE(SetIn(timer, 8 * Millisecond));
    Sim::Ticks set = Machine().Now();
    EXPECT_EQ(WaitForSingleObject(timer, 5), static_cast<DWORD>(WAIT_TIMEOUT)) << "the first due time still fired";
    EXPECT_GE(WaitFor(timer) - set, 8 * Millisecond);
}

TEST_F(WaitableTimerTest, CancellingStopsATimerAndKeepsItsSignal)
{
    HANDLE due = MakeTimer();
    HANDLE fired = MakeTimer(CREATE_WAITABLE_TIMER_MANUAL_RESET);
    ASSERT_TRUE(SetIn(due, 2 * Millisecond));
    ASSERT_TRUE(SetIn(fired, 1 * Millisecond));
    WaitFor(fired);
    EXPECT_TRUE(CancelWaitableTimer(due));
    EXPECT_TRUE(CancelWaitableTimer(fired));
    EXPECT_EQ(WaitForSingleObject(due, 10), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(fired, 0), WAIT_OBJECT_0);
}

// A timer closed while it is due expires without anybody to see it.
TEST_F(WaitableTimerTest, ATimerClosedWhileDueLeavesNothingBehind)
{
    HANDLE timer = MakeTimer();
    ASSERT_TRUE(SetIn(timer, 2 * Millisecond));
    EXPECT_TRUE(CloseHandle(timer));
    Sleep(5);
    EXPECT_FALSE(SetIn(timer, Millisecond));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

constexpr char NegativePeriodLine[] =
    "simulator: validation: argument-out-of-range: SetWaitableTimer: a negative period\n";
constexpr char NullDueTimeLine[] = "simulator: validation: null-argument: SetWaitableTimer: a null due time\n";
[[maybe_unused]] const bool LinesEntered = TestSupport::EnterProvoked({NegativePeriodLine, NullDueTimeLine});

TEST_F(WaitableTimerTest, ANegativePeriodOrANullDueTimeFailsWithInvalidParameter)
{
    HANDLE timer = MakeTimer();
    LARGE_INTEGER due{};
    due.QuadPart = -Millisecond;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SetWaitableTimer(timer, &due, -1, nullptr, nullptr, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetWaitableTimer(timer, nullptr, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(NegativePeriodLine) + NullDueTimeLine);
    EXPECT_EQ(WaitForSingleObject(timer, 5), static_cast<DWORD>(WAIT_TIMEOUT)) << "a failed call set the timer";
}

TEST_F(WaitableTimerTest, WhatTheMachineDoesNotOfferStopsTheRun)
{
    HANDLE timer = MakeTimer();
    LARGE_INTEGER absolute{};
    absolute.QuadPart = 1000;
    LARGE_INTEGER relative{};
    relative.QuadPart = -Millisecond;
    EXPECT_EXIT(MakeTimer(CREATE_WAITABLE_TIMER_HIGH_RESOLUTION), testing::ExitedWithCode(69),
                "CreateWaitableTimerExW: a high-resolution timer");
    EXPECT_EXIT(SetWaitableTimer(timer, &absolute, 0, nullptr, nullptr, FALSE), testing::ExitedWithCode(69),
                "SetWaitableTimer: an absolute due time");
    EXPECT_EXIT(SetWaitableTimer(timer, &relative, 5, nullptr, nullptr, FALSE), testing::ExitedWithCode(69),
                "SetWaitableTimer: a periodic timer");
    EXPECT_EXIT(SetWaitableTimer(timer, &relative, 0, nullptr, nullptr, TRUE), testing::ExitedWithCode(69),
                "SetWaitableTimer: resuming a suspended system");
}

} // namespace
} // namespace Win32::Testing
