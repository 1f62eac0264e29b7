// Timeouts expire on the system timer's interrupts: every 15.625 ms until timeBeginPeriod asks for
// 1 ms. The machine boots on an interrupt.
#include "Tests/Support/MachineFixture.h"

#include <windows.h>
#include <timeapi.h>

namespace Sim {
namespace {

using TestSupport::StartSession;

constexpr Ticks DefaultPeriod = 156'250;

class TimerGridTest : public testing::Test {
protected:
    // How long Sleep(milliseconds) lasts, measured from just before the call.
    Ticks SleepLength(DWORD milliseconds)
    {
        Ticks before = Machine().Now();
        ::Sleep(milliseconds);
        return Machine().Now() - before;
    }
    Sim::Machine& Machine() { return Run->Machine(); }

    std::unique_ptr<Host::Session> Run = StartSession();
};

TEST_F(TimerGridTest, WithoutARaisedResolutionAOneMillisecondWaitFromAnInterruptLastsOnePeriod)
{
    ::Sleep(1); // ends on an interrupt
    EXPECT_EQ(Machine().Now() % DefaultPeriod, 0);
    EXPECT_EQ(SleepLength(1), DefaultPeriod);
    EXPECT_EQ(SleepLength(16), 2 * DefaultPeriod);
    EXPECT_EQ(SleepLength(0), TicksPerMicrosecond);
}

TEST_F(TimerGridTest, WaitsForObjectsExpireOnTheSameGrid)
{
    HANDLE event = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE);
    ::Sleep(1);
    Ticks before = Machine().Now();
    EXPECT_EQ(WaitForSingleObject(event, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(Machine().Now() - before, 2 * DefaultPeriod);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 1, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(Machine().Now() % DefaultPeriod, 0);
}

TEST_F(TimerGridTest, WithTheResolutionRaisedAOneMillisecondWaitLastsOneToTwoMilliseconds)
{
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    EXPECT_EQ(caps.wPeriodMin, 1u);
    ASSERT_EQ(timeBeginPeriod(caps.wPeriodMin), static_cast<MMRESULT>(TIMERR_NOERROR));
    // Starting at different phases of the 1 ms grid; the call's own microsecond of CPU time comes
    // before the wait.
    for (Ticks phase : {0, 1, 2'500, 5'000, 9'979, 9'980, 9'999}) {
        ::Sleep(1);
        Machine().Stall(phase);
        GetCurrentThreadId();
        Ticks wait = SleepLength(1) - TicksPerMicrosecond;
        EXPECT_GE(wait, TicksPerMillisecond) << "phase " << phase;
        EXPECT_LT(wait, 2 * TicksPerMillisecond) << "phase " << phase;
        EXPECT_EQ(Machine().Now() % TicksPerMillisecond, 0) << "phase " << phase;
    }
}

TEST_F(TimerGridTest, EndingThePeriodRestoresTheDefaultGrid)
{
    timeBeginPeriod(1);
    timeBeginPeriod(1);
    EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(Machine().TimerPeriod(), TicksPerMillisecond); // one request is still in force
    EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(Machine().TimerPeriod(), DefaultPeriod);
    EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOCANDO));
    EXPECT_EQ(timeBeginPeriod(0), static_cast<MMRESULT>(TIMERR_NOCANDO));
}

} // namespace
} // namespace Sim
