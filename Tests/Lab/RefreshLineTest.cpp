// The line through the reported refreshes: not ready with few reports; then it predicts a steady
// display's refreshes exactly, whatever a few reports from before a change of rate said; a report
// a quarter of a refresh off it, or of another numbering, starts it again.
#include "Lab/RefreshLine.h"

#include <gtest/gtest.h>

namespace {

constexpr double Period = 166667.0; // 60 Hz on a 10 MHz clock
constexpr double Start = 5'000'000.0;

// Reports refreshes `from` to `to` of a display at `period` whose refresh `from` came at `at`.
void ReportSteady(RefreshLine& line, int32_t from, int32_t to, double at, double period, uint32_t numbering = 1)
{
    for (int32_t index = from; index <= to; ++index)
        line.Report(index, numbering, at + (index - from) * period);
}

TEST(RefreshLine, IsReadyOnlyOnceItHasEnoughReportsOfTheNumbering)
{
    RefreshLine line;
    ReportSteady(line, 0, RefreshLine::MinReports - 2, Start, Period);
    EXPECT_FALSE(line.Ready(1));
    line.Report(RefreshLine::MinReports - 1, 1, Start + (RefreshLine::MinReports - 1) * Period);
    EXPECT_TRUE(line.Ready(1));
    EXPECT_FALSE(line.Ready(2));
}

TEST(RefreshLine, PredictsASteadyDisplayAndTheRefreshUnderWay)
{
    RefreshLine line;
    ReportSteady(line, 10, 200, Start, Period);
    EXPECT_NEAR(line.Predict(201), Start + 191 * Period, 1e-3);
    EXPECT_NEAR(line.Predict(10), Start, 1e-3);
    EXPECT_EQ(line.UnderWay(Start + 191 * Period - 1.0), 200);
    EXPECT_EQ(line.UnderWay(Start + 191 * Period), 201);
}

// A report before a change of rate, a refresh of 30 Hz, then the display at 60 Hz.
TEST(RefreshLine, AFewReportsFromBeforeAChangeOfRateDoNotBendIt)
{
    RefreshLine line;
    line.Report(0, 1, Start - 2 * Period - 40000.0);
    ReportSteady(line, 3, 3 + RefreshLine::MinReports, Start, Period);
    ASSERT_TRUE(line.Ready(1));
    EXPECT_NEAR(line.Predict(3 + RefreshLine::MinReports + 1), Start + (RefreshLine::MinReports + 1) * Period, 1.0);
}

TEST(RefreshLine, AReportAQuarterOfARefreshOffStartsItAgain)
{
    RefreshLine line;
    ReportSteady(line, 0, 100, Start, Period);
    // The display changes to 30 Hz: the next refresh comes a whole 60 Hz refresh later.
    line.Report(101, 1, Start + 102 * Period);
    EXPECT_FALSE(line.Ready(1));
    ReportSteady(line, 102, 102 + RefreshLine::MinReports, Start + 104 * Period, 2 * Period);
    EXPECT_NEAR(line.Predict(103 + RefreshLine::MinReports), Start + (104 + 2 * (RefreshLine::MinReports + 1)) * Period,
                1.0);
}

TEST(RefreshLine, AnotherNumberingStartsItAgainAndARepeatedIndexAddsNothing)
{
    RefreshLine line;
    ReportSteady(line, 0, 100, Start, Period);
    line.Report(100, 1, Start);
    EXPECT_NEAR(line.Predict(101), Start + 101 * Period, 1e-3) << "the repeated report moved the line";
    line.Report(0, 2, Start);
    EXPECT_FALSE(line.Ready(1));
    EXPECT_FALSE(line.Ready(2));
}

} // namespace
