// The timer's grid from the times waits woke at: the first wake places it, a wake that came less
// after its interrupt moves it there, one that came later leaves it; interrupts at or before a time.
#include "Lab/TimerGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double Period = 10000.0; // a millisecond of a 10 MHz clock

struct GridCase {
    const char* Name;
    std::vector<double> Wakes;
    double Time;
    double LastInterrupt;
};

void PrintTo(const GridCase& c, std::ostream* out)
{
    *out << c.Name;
}

class GridAfterWakes : public testing::TestWithParam<GridCase> {};

TEST_P(GridAfterWakes, PlacesTheLastInterruptAtOrBeforeATime)
{
    TimerGrid grid(Period);
    for (double wake : GetParam().Wakes)
        grid.Observe(wake);
    EXPECT_EQ(grid.LastAtOrBefore(GetParam().Time), GetParam().LastInterrupt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridAfterWakes,
    testing::Values(GridCase{"TheFirstWakePlacesIt", {123450.0}, 200000.0, 193450.0},
                    GridCase{"ATimeOnAnInterruptIsThatInterrupt", {123450.0}, 193450.0, 193450.0},
                    GridCase{"ALaterWakeInItsPeriodLeavesIt", {123450.0, 153470.0}, 200000.0, 193450.0},
                    GridCase{"AnEarlierWakeInItsPeriodMovesIt", {123450.0, 153430.0}, 200000.0, 193430.0},
                    GridCase{"AWakeMuchLaterInItsPeriodCameLateAndLeavesIt", {123450.0, 130450.0}, 200000.0, 193450.0},
                    GridCase{"ItHoldsLongAfterTheLastWake", {123450.0}, 1e12 + 123450.0, 1e12 + 123450.0},
                    GridCase{"TimesBeforeTheWakesAreOnTheSameGrid", {123450.0}, 100000.0, 93450.0}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.Name); });

TEST(TimerGrid, IsUnknownUntilAWakeIsSeen)
{
    TimerGrid grid(Period);
    EXPECT_FALSE(grid.Known());
    EXPECT_TRUE(std::isnan(grid.LastAtOrBefore(5000.0)));
    grid.Observe(5000.0);
    EXPECT_TRUE(grid.Known());
}

} // namespace
