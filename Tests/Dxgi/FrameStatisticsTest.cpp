// Frame statistics: a discontinuity once after creation and once after every change of the
// display's timing, and otherwise the counts of the last present shown, counted since boot.
#include "Tests/Support/SwapChainFixture.h"

namespace {

using Sim::FromMilliseconds;

class FrameStatisticsTest : public SwapChainTest {
protected:
    HRESULT Read() { return Chain->GetFrameStatistics(&Stats); }
    DXGI_FRAME_STATISTICS Stats{};
};

TEST_F(FrameStatisticsTest, TheFirstCallReportsADiscontinuityThenZerosUntilAPresentIsShown)
{
    Start();
    EXPECT_EQ(Read(), DXGI_ERROR_FRAME_STATISTICS_DISJOINT);
    Stats.PresentCount = 99;
    ASSERT_EQ(Read(), S_OK);
    EXPECT_EQ(Stats.PresentCount, 0u);
    EXPECT_EQ(Stats.PresentRefreshCount, 0u);
    EXPECT_EQ(Stats.SyncRefreshCount, 0u);
    EXPECT_EQ(Stats.SyncQPCTime.QuadPart, 0);
    ASSERT_EQ(Present(), S_OK);
    ASSERT_EQ(Read(), S_OK);
    EXPECT_EQ(Stats.PresentCount, 0u) << "the present has not reached the screen yet";
}

TEST_F(FrameStatisticsTest, CountsAreThoseOfTheRefreshThatShowedTheLastPresent)
{
    Start();
    ASSERT_EQ(Read(), DXGI_ERROR_FRAME_STATISTICS_DISJOINT);
    ASSERT_EQ(Present(), S_OK);
    RunToNextRefresh();
    const Sim::RefreshRecord shown = Trace().Refreshes().back();
    ASSERT_TRUE(shown.New);
    RunFor(FromMilliseconds(40));
    ASSERT_EQ(Read(), S_OK);
    EXPECT_EQ(Stats.PresentCount, 1u);
    EXPECT_EQ(Stats.PresentRefreshCount, shown.Count);
    EXPECT_EQ(Stats.SyncRefreshCount, shown.Count);
    EXPECT_EQ(Stats.SyncQPCTime.QuadPart, shown.Time);
    EXPECT_EQ(Stats.SyncGPUTime.QuadPart, 0);
    EXPECT_GT(Stats.PresentRefreshCount, 216000u) << "refreshes are counted since the machine's counter started";
    // Two refreshes later a second present: the count goes up by one, the refresh count by three.
    ASSERT_TRUE(Ready());
    ASSERT_EQ(Present(), S_OK);
    RunToNextRefresh();
    ASSERT_EQ(Read(), S_OK);
    EXPECT_EQ(Stats.PresentCount, 2u);
    EXPECT_EQ(Stats.PresentRefreshCount - Stats.PresentCount, shown.Count + 3 - 2);
}

TEST_F(FrameStatisticsTest, ARateChangeIsADiscontinuityOnce)
{
    Sim::Settings settings = Virtual();
    std::string error;
    ASSERT_TRUE(Sim::ParseScript("200ms refresh 75", settings.Script, error));
    Start(settings);
    ASSERT_EQ(Read(), DXGI_ERROR_FRAME_STATISTICS_DISJOINT);
    ASSERT_EQ(Read(), S_OK);
    RunUntilTime(Sim::BootCount + FromMilliseconds(190));
    ASSERT_EQ(Read(), S_OK);
    RunUntilTime(Sim::BootCount + FromMilliseconds(210));
    EXPECT_EQ(Read(), DXGI_ERROR_FRAME_STATISTICS_DISJOINT);
    EXPECT_EQ(Read(), S_OK);
    RunFor(FromMilliseconds(100));
    EXPECT_EQ(Read(), S_OK);
}

TEST_F(FrameStatisticsTest, FailPointsFailWithoutUsingUpTheDiscontinuity)
{
    Sim::Settings settings = Virtual();
    settings.Fail = {Sim::FailPoint{"GetFrameStatistics", 1}, Sim::FailPoint{"Present", 1}};
    Start(settings);
    EXPECT_LT(Read(), 0);
    EXPECT_NE(Read(), S_OK);
    EXPECT_EQ(Read(), S_OK);
    EXPECT_LT(Present(), 0);
    EXPECT_EQ(Trace().Presents().size(), 0u);
    EXPECT_EQ(Present(), S_OK);
}

// What the program does at creation: wait, present, meet the discontinuity, and present once per
// signal of the waitable object until the statistics carry refresh counts.
TEST_F(FrameStatisticsTest, TheProgramsFirstPresentsGiveItsTimingModelASample)
{
    Start();
    int rounds = 0;
    ASSERT_TRUE(Ready(INFINITE));
    ASSERT_EQ(Present(), S_OK);
    ASSERT_EQ(Read(), DXGI_ERROR_FRAME_STATISTICS_DISJOINT);
    ASSERT_EQ(Read(), S_OK);
    while (Stats.SyncRefreshCount == 0 && rounds++ < 10) {
        ASSERT_TRUE(Ready(INFINITE));
        ASSERT_EQ(Present(), S_OK);
        ASSERT_EQ(Read(), S_OK);
    }
    EXPECT_EQ(rounds, 1) << "the first present was shown at the first refresh";
    EXPECT_EQ(Stats.PresentCount, 1u);
    EXPECT_NE(Stats.PresentRefreshCount - Stats.PresentCount, 0u);
}

} // namespace
