// The timing model as the presenter keeps it: what creation leaves in it, where the first frames
// aim, and how a change of the display's rate rebuilds it.
#include "Engine/Platform/Clock.h"
#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/TimingModel.h"
#include "Tests/Engine/PacingTrace.h"
#include "Tests/Engine/PresentationFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PresenterTiming : public PresentationFixture {
protected:
    // Every refresh in the trace from the model's refresh 0 on, against its predicted time.
    void ExpectPredictionsWithin(double ticks, uint64_t fromVblank)
    {
        for (const Sim::RefreshRecord& refresh : Trace().Refreshes()) {
            if (refresh.Count < fromVblank)
                continue;
            int32_t n = static_cast<int32_t>(refresh.Count - Presenter.BaseSyncRefreshCount);
            EXPECT_NEAR(PredictRefreshTime(&Presenter, n), EngineTime(refresh.Time), ticks) << "refresh " << n;
        }
    }
};

TEST_F(PresenterTiming, CreationLeavesAnEstimateThatPredictsTheDisplay)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    EXPECT_GE(Presenter.PeriodSamples, 1);
    EXPECT_GE(Presenter.PhaseSamples, 1);
    RunUntilMachineTime(0.2);
    ExpectPredictionsWithin(Sim::TicksPerMicrosecond, Presenter.BaseSyncRefreshCount);
}

TEST_F(PresenterTiming, TheFirstFrameAimsAtTheRefreshAfterTheOneUnderWay)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_EQ(Renderer.LastPresentedRefresh, -1) << "creation's presents aim at no refresh";
    RunUntilMachineTime(0.1);
    int32_t current = RefreshUnderWay(&Presenter, Now());
    EXPECT_EQ(VblankOf(current), Trace().Refreshes().back().Count) << "the model's refresh under way is the display's";
    FrameTarget first = ChooseTarget(Renderer.LastPresentedRefresh, current, false);
    EXPECT_EQ(first.Refresh, current + 1);
    EXPECT_FALSE(first.Restart);
    MainLoopFrame();
    EXPECT_EQ(Renderer.LastPresentedRefresh, current + 1);
    RunIntoNextRefresh();
    EXPECT_EQ(LastPresent().ShownAt, VblankOf(current + 1));
}

// The present after a change of rate meets the discontinuity and rebuilds the model, whose
// refresh numbers then start afresh: the last presented refresh is forgotten, and the next frame
// aims at the refresh after the one under way, on the new rate.
TEST_F(PresenterTiming, ARateChangeRebuildsTheModelAndFramesFollowTheNewRate)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"SCRIPT", "301ms refresh 144"}}));
    for (int frame = 0; frame < MaxFrames && Presenter.TimingResets < 2; ++frame)
        MainLoopFrame();
    ASSERT_EQ(Presenter.TimingResets, 2u);
    EXPECT_EQ(Renderer.LastPresentedRefresh, -1);
    EXPECT_NEAR(Presenter.RefreshPeriod, Sim::TicksPerSecond / 144.0, 1.0);
    uint64_t rebuiltAt = Presenter.BaseSyncRefreshCount;

    // The first frame after the rebuild meets the signal of the rebuilding present only at the
    // refresh it aims at, and is dropped; the second is presented.
    for (int frame = 0; frame < 2 && Renderer.LastPresentedRefresh < 0; ++frame)
        MainLoopFrame();
    EXPECT_EQ(Renderer.LastPresentedRefresh, 2) << "frames aim at the refresh after the one under way";
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(1.0));
    ExpectPredictionsWithin(2 * Sim::TicksPerMicrosecond, rebuiltAt + 1);
    EXPECT_EQ(RefreshesWithoutANewFrame(Trace(), 0.8), std::vector<uint64_t>{});
}

// The first present after the change is a resize's closing present, not a frame's: the rebuild
// it makes forgets the last presented refresh all the same, and frames go on at every refresh.
TEST_F(PresenterTiming, ARebuildInAResizesPresentForgetsTheLastPresentedRefreshToo)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"SCRIPT", "301ms refresh 144"}}));
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(0.3));
    ASSERT_GT(Renderer.LastPresentedRefresh, 10);
    RunUntilMachineTime(0.302);
    SetClientSize(640, 480);
    ASSERT_EQ(Presenter.TimingResets, 2u);
    EXPECT_EQ(Renderer.LastPresentedRefresh, -1);
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(0.5));
    EXPECT_EQ(RefreshesWithoutANewFrame(Trace(), 0.35), std::vector<uint64_t>{});
}

// Between presents, a look at the statistics finds a change of rate that a frame waiting long for
// its ticks would otherwise learn of only at its present: the model is rebuilt at once, on the new
// rate, and the last presented refresh forgotten. Without a change, the look changes nothing.
TEST_F(PresenterTiming, ALookBetweenPresentsRebuildsTheModelAfterAChangeOfRateOnly)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"SCRIPT", "301ms refresh 144"}}));
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(0.3));
    ASSERT_EQ(Presenter.TimingResets, 1u);
    int32_t lastPresented = Renderer.LastPresentedRefresh;
    ASSERT_GT(lastPresented, 10);
    double period = Presenter.RefreshPeriod;
    EXPECT_FALSE(RebuildTimingIfInterrupted(&Presenter));
    EXPECT_EQ(Presenter.TimingResets, 1u);
    EXPECT_EQ(Renderer.LastPresentedRefresh, lastPresented);
    EXPECT_EQ(Presenter.RefreshPeriod, period);

    RunUntilMachineTime(0.31);
    size_t presents = PresentCount();
    EXPECT_TRUE(RebuildTimingIfInterrupted(&Presenter));
    EXPECT_EQ(Presenter.TimingResets, 2u);
    EXPECT_EQ(Renderer.LastPresentedRefresh, -1);
    EXPECT_NEAR(Presenter.RefreshPeriod, Sim::TicksPerSecond / 144.0, 1.0);
    EXPECT_EQ(PresentCount(), presents) << "the last refresh shown gave the model its sample";
    EXPECT_FALSE(RebuildTimingIfInterrupted(&Presenter)) << "the change is reported once";
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(0.6));
    EXPECT_EQ(RefreshesWithoutANewFrame(Trace(), 0.36), std::vector<uint64_t>{});
}

} // namespace
