// The last second's figures that the pacing view and the once-a-second line print, from a history
// of fixed size fed refresh by refresh.
#include "Simulator/Host/PacingHistory.h"

#include <gtest/gtest.h>

#include <memory>

namespace HostTests {
namespace {

using Sim::Ticks;

constexpr Ticks Period = Sim::TicksPerSecond / 100; // a 100 Hz display: 10 ms a refresh

class PacingHistoryTest : public testing::Test {
protected:
    // The next refresh; `shownCalledAgo` is the new present's time from its Present call.
    void Refresh(bool isNew, Ticks shownCalledAgo = 0)
    {
        Now += Period;
        if (isNew) {
            Totals.Presents += 1;
            Present += 1;
            Totals.LastShown.CallTime = Now - shownCalledAgo;
            Totals.LastShown.ShownTime = Now;
        }
        History->Add(Sim::RefreshRecord{Count++, Now, Present, isNew, std::nullopt}, Totals);
    }

    std::unique_ptr<Host::PacingHistory> History = std::make_unique<Host::PacingHistory>();
    Sim::TraceFigures Totals;
    Ticks Now = Sim::BootCount;
    uint64_t Count = 1;
    uint32_t Present = 0;
};

TEST_F(PacingHistoryTest, TheLastSecondCountsOnlyItsOwnRefreshesPresentsAndRefusals)
{
    for (int i = 0; i < 300; ++i)
        Refresh(true, Sim::FromMilliseconds(10));
    Totals.Refused = 5;
    Totals.Discarded = 2;
    for (int i = 0; i < 100; ++i)
        Refresh(i % 2 == 0, Sim::FromMilliseconds(10));
    Host::SecondFigures last = History->LastSecond();
    EXPECT_EQ(last.Refreshes, 100u);
    EXPECT_EQ(last.NewFrames, 50u);
    EXPECT_EQ(last.Presents, 50u);
    EXPECT_EQ(last.Refused, 5u);
    EXPECT_EQ(last.Dropped, 2u);
    EXPECT_DOUBLE_EQ(last.LongestWithoutNewMs, 20.0);
}

TEST_F(PacingHistoryTest, TheLongestStretchWithoutANewFrameCountsOneStillOpen)
{
    struct Case {
        int RepeatsInTheMiddle;
        int RepeatsAtTheEnd;
        double LongestMs;
    };
    for (Case c : {Case{0, 0, 10.0}, Case{30, 0, 310.0}, Case{5, 40, 400.0}, Case{0, 99, 990.0}}) {
        History = std::make_unique<Host::PacingHistory>();
        for (int i = 0; i < 150; ++i)
            Refresh(true);
        for (int i = 0; i < c.RepeatsInTheMiddle; ++i)
            Refresh(false);
        Refresh(true);
        for (int i = 0; i < c.RepeatsAtTheEnd; ++i)
            Refresh(false);
        EXPECT_DOUBLE_EQ(History->LastSecond().LongestWithoutNewMs, c.LongestMs)
            << c.RepeatsInTheMiddle << " in the middle, " << c.RepeatsAtTheEnd << " at the end";
    }
}

TEST_F(PacingHistoryTest, PercentilesAreNearestRankOverTheLastSecondsShownPresents)
{
    for (int i = 0; i < 100; ++i)
        Refresh(true, Sim::FromMilliseconds(100.0)); // a second that falls out of the window
    for (int i = 1; i <= 100; ++i)
        Refresh(true, Sim::FromMilliseconds(i));
    Host::SecondFigures last = History->LastSecond();
    ASSERT_TRUE(last.AnyShown);
    EXPECT_DOUBLE_EQ(last.MedianToPhotonMs, 50.0);
    EXPECT_DOUBLE_EQ(last.P99ToPhotonMs, 99.0);
}

TEST_F(PacingHistoryTest, NothingShownYetHasNoPercentilesAndARunLongerThanTheHistoryKeepsWorking)
{
    for (int i = 0; i < 10; ++i)
        Refresh(false);
    EXPECT_FALSE(History->LastSecond().AnyShown);
    EXPECT_EQ(History->FromNewest(0).Blank, true) << "before the first frame nothing is repeated";
    for (size_t i = 0; i < 3 * Host::PacingHistory::Capacity + 7; ++i)
        Refresh(true, Sim::FromMilliseconds(12.5));
    EXPECT_EQ(History->Size(), Host::PacingHistory::Capacity);
    Host::SecondFigures last = History->LastSecond();
    EXPECT_EQ(last.Refreshes, 100u);
    EXPECT_EQ(last.Presents, 100u);
    EXPECT_DOUBLE_EQ(last.MedianToPhotonMs, 12.5);
}

} // namespace
} // namespace HostTests
