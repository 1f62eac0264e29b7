// When a frame's overdue ticks are given up: a run of them is caught up in full while it costs
// little beside the time it simulates, for up to a quarter of a second; a dearer run is given up
// once it has taken longer than a tick period, and so is one whose ticks cost more than their
// period.
#include "Engine/Presentation/TickCatchUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr double TicksPerMillisecond = 10000.0; // a 10 MHz clock
constexpr double Period = 4 * TicksPerMillisecond;

struct CatchUpCase {
    const char* Name;
    double Behind;   // how far the clock is past the first overdue tick, in tick periods
    double TickCost; // the clock's time one tick takes, in tick periods
    int Ticks;       // the ticks the frame has to run
    int GivenUpAt;   // the tick (from 1) before which the run is given up; 0 for none
};

void PrintTo(const CatchUpCase& run, std::ostream* out)
{
    *out << run.Name;
}

// Runs a frame's ticks as the main loop does, the clock advancing by each tick's cost: the first
// tick the catch-up gives up, or 0 when every tick ran.
int FirstGivenUp(const CatchUpCase& run)
{
    TickCatchUp catchUp(Period, TicksPerMillisecond);
    double now = run.Behind * Period;
    for (int tick = 1; tick <= run.Ticks; ++tick) {
        double scheduled = (tick - 1) * Period;
        if (catchUp.GiveUp(now, scheduled))
            return tick;
        now = std::max(now, scheduled) + run.TickCost * Period;
    }
    return 0;
}

class CatchUp : public testing::TestWithParam<CatchUpCase> {};

TEST_P(CatchUp, GivesUpOnlyWhenItCostsTooMuch)
{
    EXPECT_EQ(FirstGivenUp(GetParam()), GetParam().GivenUpAt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CatchUp,
    testing::Values(
        // A stall of five seconds at 4 ms ticks, each tick costing 6 us: 1250 ticks for 7.5 ms.
        CatchUpCase{"AFiveSecondStallOfCheapTicks", 1250.0, 0.0015, 1250, 0},
        CatchUpCase{"AMinuteOfCheapTicks", 15000.0, 0.0015, 15000, 0},
        // Cheap ticks of 0.6 ms, for longer than a quarter of a second: after 417 of them (250.2 ms)
        // the rest is given up.
        CatchUpCase{"CheapTicksForLongerThanAQuarterOfASecond", 5000.0, 0.15, 5000, 418},
        // A fifth of a period a tick: the run gains four times what it costs.
        CatchUpCase{"TicksAtAFifthOfTheirPeriod", 100.0, 0.2, 100, 0},
        // The usual one or two overdue at the start of a frame, even when dear.
        CatchUpCase{"TwoOverdueTicksOfAFullPeriodEach", 1.0, 1.0, 2, 0},
        // Ticks dearer than the share: given up once the run has taken longer than a period.
        CatchUpCase{"TicksAtAThirdOfTheirPeriod", 100.0, 0.34, 100, 4},
        CatchUpCase{"TicksAtNineTenthsOfTheirPeriod", 100.0, 0.9, 100, 3},
        // A spiral: every tick costs more than it simulates.
        CatchUpCase{"TicksDearerThanTheirPeriod", 10.0, 1.5, 10, 3},
        // Ticks waited for end the run: a dear tick now and then is no catch-up.
        CatchUpCase{"NoTickOverdue", 0.0, 0.9, 20, 0}),
    [](const testing::TestParamInfo<CatchUpCase>& info) { return std::string(info.param.Name); });

// A tick waited for ends the run of overdue ticks: the next run starts its count afresh.
TEST(CatchUp, ATickWaitedForEndsTheRun)
{
    TickCatchUp catchUp(Period, TicksPerMillisecond);
    EXPECT_FALSE(catchUp.GiveUp(2.5 * Period, 0.0));
    EXPECT_FALSE(catchUp.GiveUp(3.4 * Period, Period));
    EXPECT_FALSE(catchUp.GiveUp(3.5 * Period, 4.0 * Period)); // not yet due
    EXPECT_FALSE(catchUp.GiveUp(6.0 * Period, 5.0 * Period));
    EXPECT_FALSE(catchUp.GiveUp(7.0 * Period, 6.0 * Period));
    EXPECT_TRUE(catchUp.GiveUp(8.0 * Period, 7.0 * Period));
}

} // namespace
