// Present and the wait for the GPU: the presenter's bookkeeping beside the swap chain's, the
// rebuilding of the timing model, and what a refused present leaves behind.
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/TimingModel.h"
#include "Tests/Engine/PresentationFixture.h"
#include "Tests/Engine/PresentationSwapChainDouble.h"

#include <gtest/gtest.h>

namespace {

class PresenterPresent : public PresentationFixture {
protected:
    // The wait the engine makes before a present that must not be refused.
    void TakeOwedWait()
    {
        ASSERT_TRUE(PumpingWait(Presenter.FrameLatencyWaitable, NoTimeLimit));
        Presenter.PendingWaits -= 1;
    }
};

TEST_F(PresenterPresent, TheBackBufferIndexAlternatesWithTheSwapChainsAndARefusedPresentChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(TakeOwedWait());
        int8_t before = Presenter.BackBufferIndex;
        ASSERT_TRUE(Present(&Presenter, false));
        EXPECT_EQ(Presenter.BackBufferIndex, 1 - before);
        EXPECT_EQ(Presenter.BackBufferIndex, static_cast<int8_t>(Presenter.SwapChain->GetCurrentBackBufferIndex()));

        // The present just made is still queued: another would block, and is refused.
        int8_t index = Presenter.BackBufferIndex;
        int8_t pending = Presenter.PendingWaits;
        uint64_t fence = Presenter.FenceValue;
        EXPECT_FALSE(Present(&Presenter, false));
        EXPECT_EQ(Presenter.BackBufferIndex, index);
        EXPECT_EQ(Presenter.PendingWaits, pending);
        EXPECT_EQ(Presenter.FenceValue, fence);
    }
    EXPECT_EQ(Trace().Refused(), 4u);
}

// A restart discards whatever is queued, so exactly one signal is owed afterwards, whether the
// wait for the last one had been made (none owed) or not (one owed).
class RestartingPresent : public PresenterPresent, public testing::WithParamInterface<bool> {};

TEST_P(RestartingPresent, OwesExactlyOneWait)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    bool waitTaken = GetParam();
    if (waitTaken) {
        ASSERT_NO_FATAL_FAILURE(TakeOwedWait());
    }
    ASSERT_EQ(Presenter.PendingWaits, waitTaken ? 0 : 1);
    ASSERT_TRUE(Present(&Presenter, true));
    EXPECT_EQ(Presenter.PendingWaits, 1);
    RunIntoNextRefresh();
    EXPECT_EQ(WaitableCount(), 1) << "the object holds the one signal owed";
}

INSTANTIATE_TEST_SUITE_P(AfterAWaitOrWithoutOne, RestartingPresent, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterTheWait" : "WithTheWaitOwed";
                         });

// Creation's present meets the discontinuity that a new swap chain reports, and the statistics
// then carry no refresh counts, since nothing has reached the screen: it presents again once the
// first present has, and takes that refresh as the model's first sample.
TEST_F(PresenterPresent, StatisticsWithoutCountsAfterAResetLeadToAnotherPresentOnceTheFirstIsShown)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_EQ(PresentCount(), 2u);
    const Sim::PresentRecord& first = Trace().Presents()[0];
    const Sim::PresentRecord& second = Trace().Presents()[1];
    ASSERT_TRUE(first.ShownAt);
    EXPECT_GE(second.CallTime, first.ShownTime);
    EXPECT_EQ(Presenter.TimingResets, 1u);
    EXPECT_EQ(Presenter.BaseSyncRefreshCount, *first.ShownAt);
    EXPECT_EQ(Presenter.LastSyncRefreshCount, *first.ShownAt);
    EXPECT_EQ(Presenter.PhaseSamples, 1);
    EXPECT_EQ(Presenter.PendingWaits, 1);
}

// A swap chain that reports a discontinuity on every read, or never gives refresh counts after
// one, makes the rebuilding present fail rather than loop on.
class MisbehavingStatistics : public PresenterPresent,
                              public testing::WithParamInterface<SwapChainDouble::Statistics> {};

TEST_P(MisbehavingStatistics, EndTheRebuildingWithAFailure)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(TakeOwedWait());
    SwapChainDouble misbehaving(Presenter.SwapChain);
    misbehaving.Reads = GetParam();
    Presenter.SwapChain = &misbehaving;
    EXPECT_FALSE(Present(&Presenter, false));
    EXPECT_LT(misbehaving.StatisticsReads, SwapChainDouble::ReadsBeforeGivingUp);
}

INSTANTIATE_TEST_SUITE_P(DisjointOrWithoutCounts, MisbehavingStatistics,
                         testing::Values(SwapChainDouble::Statistics::AlwaysDisjoint,
                                         SwapChainDouble::Statistics::DisjointThenZeroCounts),
                         [](const testing::TestParamInfo<SwapChainDouble::Statistics>& info) {
                             return info.param == SwapChainDouble::Statistics::AlwaysDisjoint ? "AlwaysDisjoint"
                                                                                              : "WithoutCounts";
                         });

// A loop that reads the statistics between presents and meets a discontinuity gets none, and
// leaves it to the next present, which rebuilds the timing model as if it had read it itself.
TEST_F(PresenterPresent, ADiscontinuityReadBetweenPresentsIsLeftToTheNextPresent)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(TakeOwedWait());
    IDXGISwapChain3* real = Presenter.SwapChain;
    SwapChainDouble peeked(real);
    peeked.Reads = SwapChainDouble::Statistics::DisjointFirst;
    Presenter.SwapChain = &peeked;
    DXGI_FRAME_STATISTICS statistics{};
    EXPECT_FALSE(PeekFrameStatistics(&Presenter, statistics));
    EXPECT_FALSE(PeekFrameStatistics(&Presenter, statistics)) << "the discontinuity is still owed";
    EXPECT_EQ(peeked.StatisticsReads, 1);
    uint32_t resets = Presenter.TimingResets;
    EXPECT_TRUE(Present(&Presenter, false));
    EXPECT_EQ(Presenter.TimingResets, resets + 1);
    EXPECT_TRUE(PeekFrameStatistics(&Presenter, statistics));
    Presenter.SwapChain = real;
}

// A discontinuity a peek took is owed to a look for a change of rate as well: the look rebuilds
// the model at once, and the next present finds nothing more owed.
TEST_F(PresenterPresent, ALookForAChangeOfRateTakesADiscontinuityAPeekLeft)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(TakeOwedWait());
    IDXGISwapChain3* real = Presenter.SwapChain;
    SwapChainDouble peeked(real);
    peeked.Reads = SwapChainDouble::Statistics::DisjointFirst;
    Presenter.SwapChain = &peeked;
    DXGI_FRAME_STATISTICS statistics{};
    EXPECT_FALSE(PeekFrameStatistics(&Presenter, statistics));
    uint32_t resets = Presenter.TimingResets;
    EXPECT_TRUE(RebuildTimingIfInterrupted(&Presenter));
    EXPECT_EQ(Presenter.TimingResets, resets + 1);
    EXPECT_TRUE(PeekFrameStatistics(&Presenter, statistics)) << "nothing is owed any more";
    Presenter.SwapChain = real;
}

TEST_F(PresenterPresent, WaitForGpuReturnsAtOnceWhenTheFenceIsThere)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_EQ(Presenter.FenceValue, 2u) << "creation's presents";
    int64_t start = Now();
    EXPECT_TRUE(WaitForGpu(&Presenter));
    EXPECT_LT(Now() - start, Sim::FromMilliseconds(0.01));

    // A presenter that has never presented: FenceValue 0 on a new fence.
    ::Presenter fresh;
    ASSERT_EQ(Renderer.Device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fresh.Fence)), S_OK);
    fresh.FenceEvent = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
    start = Now();
    EXPECT_TRUE(WaitForGpu(&fresh));
    EXPECT_LT(Now() - start, Sim::FromMilliseconds(0.01));
}

TEST_F(PresenterPresent, WaitForGpuWaitsForTheWorkBeforeTheLastPresent)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"GPU_MS", "5"}}));
    RunIntoNextRefresh();
    MainLoopFrame();
    ASSERT_EQ(ExecutionsRunning(), 1u);
    EXPECT_TRUE(WaitForGpu(&Presenter));
    EXPECT_EQ(ExecutionsRunning(), 0u);
    ASSERT_TRUE(LastPresent().GpuDone);
    EXPECT_LT(Session().Machine().Now() - *LastPresent().GpuDone, Sim::FromMilliseconds(0.01));
}

// The swap chain refuses the present of a frame whose list has been executed. The next frame's
// wait for the GPU must still cover that work before the list is recorded again, and the wait on
// the frame-latency object made for it stays good for the next present.
TEST_F(PresenterPresent, ARefusedPresentsWorkIsStillWaitedForAndItsLatencyWaitKept)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"GPU_MS", "5"}, {"SCRIPT", "100ms refuse-presents 1"}}));
    RunUntilMachineTime(0.1);
    RunIntoNextRefresh();
    int32_t lastPresented = Renderer.LastPresentedRefresh;
    size_t presentsBefore = PresentCount();
    MainLoopFrame();
    ASSERT_EQ(Trace().Refused(), 1u);
    EXPECT_EQ(PresentCount(), presentsBefore);
    EXPECT_EQ(Renderer.LastPresentedRefresh, lastPresented);
    EXPECT_TRUE(Renderer.LatencyWaitDone);
    ASSERT_EQ(ExecutionsRunning(), 1u);

    EXPECT_TRUE(WaitForGpu(&Presenter));
    EXPECT_EQ(ExecutionsRunning(), 0u) << "the wait returned before the refused frame's work was done";

    int64_t start = Session().Machine().Now();
    MainLoopFrame();
    ASSERT_EQ(PresentCount(), presentsBefore + 1);
    EXPECT_LT(LastPresent().CallTime - start, Sim::FromMilliseconds(0.1)) << "presented without another wait";
}

} // namespace
