// Present scheduling: when the frame just recorded is executed and presented, and when it is
// dropped, on a display whose refreshes the timing model predicts to the tick.
#include "Engine/Platform/Clock.h"
#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/TimingModel.h"
#include "Tests/Engine/PacingTrace.h"
#include "Tests/Engine/PresentationFixture.h"
#include "Tests/Engine/PresentationSwapChainDouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// In clock ticks, which are the machine's counter ticks.
constexpr double Millisecond = Sim::TicksPerMillisecond;
constexpr double Microsecond = Sim::TicksPerMicrosecond;

struct SliceCase {
    double RemainingMs;
    uint32_t TimeoutMs;
};

TEST(PresentSchedulingSlices, EndJustAfterTheTimeTheyAimAt)
{
    const SliceCase cases[] = {
        {2.3, 3}, {0.4, 1}, {5.0, 6}, {std::numeric_limits<double>::quiet_NaN(), 1}, {0.0, 1}, {-4.0, 1},
    };
    for (const SliceCase& c : cases)
        EXPECT_EQ(WaitSliceMilliseconds(c.RemainingMs), c.TimeoutMs) << c.RemainingMs << " ms left";
}

struct TargetCase {
    int32_t LastPresented;
    int32_t Current;
    bool PresentedLate;
    int32_t Refresh;
    bool Restart;
};

// The later of the refresh after the last present and the refresh after the one under way; a late
// present is replaced only when it aimed at the refresh under way, and only a present of ours in
// this numbering (none after a reset, -1) can be replaced. At the top of the index range the
// choice stays on the last index instead of running over.
TEST(ChooseTargetTable, AimsPastTheLastPresentAndTheRefreshUnderWay)
{
    constexpr int32_t Top = std::numeric_limits<int32_t>::max();
    const TargetCase cases[] = {
        {-1, -1, false, 0, false},  // no estimate yet, nothing presented
        {-1, 10, false, 11, false}, // first frame, or first after a reset
        {-1, -1, true, 0, false},   // after a reset, a late present of the old numbering
        {5, 2, true, 6, false},     // the last present aims ahead: the refresh after it
        {5, 5, false, 6, false},    // it aims at the next refresh
        {5, 5, true, 6, true},      // ... and returned late, with its refresh under way
        {5, 9, true, 10, false},    // refreshes went by without a present
        {Top - 1, Top - 1, true, Top, true},
        {Top - 2, Top, false, Top, false}, // the refresh under way is the last index
        {Top, 3, false, Top, false},
        {Top, Top, false, Top, false},
    };
    for (const TargetCase& c : cases) {
        FrameTarget target = ChooseTarget(c.LastPresented, c.Current, c.PresentedLate);
        EXPECT_EQ(target.Refresh, c.Refresh) << c.LastPresented << ", " << c.Current << ", " << c.PresentedLate;
        EXPECT_EQ(target.Restart, c.Restart) << c.LastPresented << ", " << c.Current << ", " << c.PresentedLate;
    }
}

class PresentScheduling : public PresentationFixture {
protected:
    // The model's refresh under way now.
    int32_t Current() { return RefreshUnderWay(&Presenter, Now()); }
    // A frame whose Present returns 18 ms after its call, past the refresh it aims at (refresh 2),
    // and the main loop's choice for the frame after it.
    FrameTarget PresentLateFrame()
    {
        RunIntoRefresh(1);
        Slow.emplace(Presenter.SwapChain);
        Presenter.SwapChain = &*Slow;
        Slow->PresentTakes = static_cast<Sim::Ticks>(18 * Millisecond);
        MainLoopFrame();
        Slow->PresentTakes = 0;
        return ChooseTarget(Renderer.LastPresentedRefresh, Current(), PresentedLate);
    }
    // A frame presented for `target` at once: the signal it needs has come already.
    void PresentReadyFrame(int32_t target)
    {
        RecordEmptyFrame();
        ASSERT_FALSE(PresentFrameNow(target));
        ASSERT_EQ(Renderer.LastPresentedRefresh, target);
    }

    std::optional<SwapChainDouble> Slow;
};

// The display refreshes every 3 ms. The present that creation left queued reaches the screen at
// refresh 1 and signals the frame-latency object 3 ms before refresh 2.
TEST_F(PresentScheduling, ASwapChainReadyBeforeTheTargetGetsTheFrameExecutedAndPresented)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"REFRESH_HZ", "333.3333333"}}));
    RecordEmptyFrame();
    ASSERT_EQ(Presenter.PendingWaits, 1);
    size_t presentsBefore = PresentCount();
    EXPECT_FALSE(PresentFrameNow(2));

    const Sim::RefreshRecord* signal = RefreshAt(VblankOf(1));
    ASSERT_NE(signal, nullptr);
    EXPECT_NEAR(PredictRefreshTime(&Presenter, 2) - EngineTime(signal->Time), 3 * Millisecond, Microsecond);
    ASSERT_EQ(PresentCount(), presentsBefore + 1);
    EXPECT_LT(LastPresent().CallTime - signal->Time, 100 * Microsecond) << "presented as soon as the signal came";
    EXPECT_EQ(LastPresent().Flags, uint32_t{DXGI_PRESENT_DO_NOT_WAIT});
    EXPECT_EQ(ExecutionsRunning(), 1u);
    // One owed signal taken by the wait, one owed for the present.
    EXPECT_EQ(Presenter.PendingWaits, 1);
    EXPECT_EQ(WaitableCount(), 0);
    EXPECT_FALSE(Renderer.LatencyWaitDone);
    EXPECT_EQ(Renderer.LastPresentedRefresh, 2);
    RunIntoRefresh(2);
    EXPECT_EQ(LastPresent().ShownAt, VblankOf(2));
}

// Refresh 40's present needs 60 ms of GPU work and reaches the screen only at refresh 43. The
// frame for refresh 42 starts after refresh 41 has begun: it steps past 41, waits until 42's
// predicted time and is then dropped, unexecuted. It is not recorded again, which would first wait
// for the GPU.
TEST_F(PresentScheduling, AFrameWhoseSwapChainIsNeverReadyInTimeIsDroppedAtTheTargetsTime)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"GPU_MS", "60"}}));
    RunIntoRefresh(39);
    ASSERT_NO_FATAL_FAILURE(PresentReadyFrame(40));
    RunIntoRefresh(41);
    ASSERT_EQ(Current(), 41);
    size_t presentsBefore = PresentCount();
    uint64_t fenceBefore = Presenter.FenceValue;

    EXPECT_FALSE(PresentFrameNow(42));

    double target = PredictRefreshTime(&Presenter, 42);
    EXPECT_GE(static_cast<double>(Now()), target) << "gave up before the target's time";
    EXPECT_LT(static_cast<double>(Now()), target + 2 * Millisecond);
    EXPECT_EQ(PresentCount(), presentsBefore);
    EXPECT_EQ(Presenter.FenceValue, fenceBefore);
    EXPECT_EQ(ExecutionsRunning(), 1u) << "only refresh 40's work runs";
    EXPECT_EQ(Renderer.LastPresentedRefresh, 40);
    EXPECT_EQ(Presenter.PendingWaits, 1);
    EXPECT_FALSE(Renderer.LatencyWaitDone);
}

// Right after creation the first frame aims at refresh 1, and the signal it waits for comes with
// the present that creation left queued, at refresh 1 itself: too late. The signal is kept for
// the next frame, which presents without waiting.
TEST_F(PresentScheduling, AWaitThatSucceedsTooLateDropsTheFrameAndTheNextOneSkipsTheWait)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    FrameTarget first = ChooseTarget(Renderer.LastPresentedRefresh, Current(), false);
    ASSERT_EQ(first.Refresh, 1);
    RecordEmptyFrame();
    size_t presentsBefore = PresentCount();
    EXPECT_FALSE(PresentFrameNow(first.Refresh));
    EXPECT_EQ(PresentCount(), presentsBefore);
    EXPECT_EQ(ExecutionsRunning(), 0u);
    EXPECT_TRUE(Renderer.LatencyWaitDone);
    EXPECT_EQ(Presenter.PendingWaits, 0);
    EXPECT_EQ(Renderer.LastPresentedRefresh, -1);

    FrameTarget second = ChooseTarget(Renderer.LastPresentedRefresh, Current(), false);
    ASSERT_EQ(second.Refresh, 2);
    RecordEmptyFrame();
    int64_t start = Session().Machine().Now();
    EXPECT_FALSE(PresentFrameNow(second.Refresh));
    ASSERT_EQ(PresentCount(), presentsBefore + 1);
    EXPECT_LT(LastPresent().CallTime - start, 100 * Microsecond) << "no wait";
    EXPECT_FALSE(Renderer.LatencyWaitDone);
    EXPECT_EQ(Presenter.PendingWaits, 1);
    RunIntoRefresh(2);
    EXPECT_EQ(LastPresent().ShownAt, VblankOf(2));
}

// The frame after a present made 0.5 ms before its refresh, whose GPU work (1 ms) ends after that
// vblank: the present reaches the screen a refresh late, at the very refresh this frame aims at, and
// the frame, having waited for it, is dropped. It tells that the present before it was shown late,
// which the late-present check (the present returned in time) did not see.
TEST_F(PresentScheduling, AFrameThatLosesItsRefreshToAPresentShownLateTellsOfIt)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    RecordEmptyFrame();
    PresentFrameNow(1);
    ASSERT_TRUE(Renderer.LatencyWaitDone) << "the first frame took creation's signal";
    RunIntoRefresh(2, -0.5);
    RecordEmptyFrame();
    EXPECT_FALSE(PresentFrameNow(2)) << "the present returned in time";
    EXPECT_NE(LastSeen, LastPresentSeen::AfterItsRefresh);
    size_t shownLate = PresentCount() - 1;

    RecordEmptyFrame();
    size_t presentsBefore = PresentCount();
    PresentFrameNow(3);
    EXPECT_EQ(PresentCount(), presentsBefore) << "dropped";
    EXPECT_EQ(Trace().Presents()[shownLate].ShownAt, VblankOf(3));
    EXPECT_EQ(LastSeen, LastPresentSeen::AfterItsRefresh);
}

// The same, for a frame that tried to aim a refresh nearer than the present before (whose target
// was taken one nearer) and may fall back on the refresh after: the present before still took its
// target, and the frame goes to the refresh after, without being dropped.
TEST_F(PresentScheduling, AFrameTryingNearerFallsBackOnTheRefreshAfterWhenTheLastPresentTakesItsTarget)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    RecordEmptyFrame();
    PresentFrameNow(1);
    RunIntoRefresh(2, -0.5);
    RecordEmptyFrame();
    PresentFrameNow(2);
    size_t shownLate = PresentCount() - 1;

    RecordEmptyFrame();
    bool presentedLate = true;
    LastPresentSeen lastSeen = LastPresentSeen::Unknown;
    FrameTarget frame{3, false, Presenter.TimingResets, 4};
    PredictRefreshTime(&Presenter, frame.Refresh, frame.RefreshLength);
    FrameOutcome outcome = PresentFrame(frame, presentedLate, &lastSeen);
    EXPECT_EQ(outcome, FrameOutcome::Presented);
    EXPECT_FALSE(presentedLate);
    EXPECT_EQ(lastSeen, LastPresentSeen::AfterItsRefresh);
    EXPECT_EQ(Renderer.LastPresentedRefresh, 4);
    ASSERT_EQ(PresentCount(), shownLate + 2);
    RunIntoRefresh(4);
    EXPECT_EQ(Trace().Presents()[shownLate].ShownAt, VblankOf(3));
    EXPECT_EQ(LastPresent().ShownAt, VblankOf(4));
}

// The same present made 3 ms before its refresh reaches the screen at it: the next frame is
// presented in time and tells of nothing.
TEST_F(PresentScheduling, AFrameAfterAPresentShownInTimeTellsOfNothing)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    RecordEmptyFrame();
    PresentFrameNow(1);
    RunIntoRefresh(2, -3.0);
    RecordEmptyFrame();
    PresentFrameNow(2);
    RecordEmptyFrame();
    size_t presentsBefore = PresentCount();
    PresentFrameNow(3);
    EXPECT_EQ(PresentCount(), presentsBefore + 1);
    EXPECT_EQ(Trace().Presents()[presentsBefore - 1].ShownAt, VblankOf(2));
    EXPECT_NE(LastSeen, LastPresentSeen::AfterItsRefresh);
}

struct SeenCase {
    const char* Name;
    int32_t Target;       // of the present made just after refresh 1 began
    double IntoRefreshMs; // how long after refresh 1 began the next frame comes to be presented
    LastPresentSeen Seen;
};

void PrintTo(const SeenCase& seen, std::ostream* out)
{
    *out << seen.Name;
}

class WhatTheNextFrameSees : public PresentScheduling, public testing::WithParamInterface<SeenCase> {};

// A present made right after refresh 1 began reaches the screen at refresh 2, before or at the
// refresh it aimed at; the next frame comes to be presented for the refresh after that, soon or late.
// Having waited from before the last present's refresh (less a quarter of a refresh), it sees where
// the present reached the screen; coming later, it finds the swap chain ready at once, and that
// tells nothing but that it was ready by then.
TEST_P(WhatTheNextFrameSees, WhereThePresentBeforeReachedTheScreen)
{
    const SeenCase& seen = GetParam();
    ASSERT_NO_FATAL_FAILURE(Build());
    RecordEmptyFrame();
    PresentFrameNow(1);
    ASSERT_TRUE(Renderer.LatencyWaitDone);
    RunIntoRefresh(1, 0.5);
    RecordEmptyFrame();
    PresentFrameNow(seen.Target);
    ASSERT_EQ(Renderer.LastPresentedRefresh, seen.Target);
    RunIntoRefresh(1, seen.IntoRefreshMs);
    RecordEmptyFrame();
    PresentFrameNow(seen.Target + 1);
    EXPECT_EQ(Trace().Presents().back().Flags & DXGI_PRESENT_RESTART, 0u);
    EXPECT_EQ(LastSeen, seen.Seen);
}

INSTANTIATE_TEST_SUITE_P(Table, WhatTheNextFrameSees,
                         testing::Values(SeenCase{"AimedFurtherAndShownBefore", 3, 1.0,
                                                  LastPresentSeen::BeforeItsRefresh},
                                         SeenCase{"ShownAtItsRefresh", 2, 1.0, LastPresentSeen::AtItsRefreshOrLater},
                                         // After refresh 2 began: the signal of the present before waits for the frame.
                                         SeenCase{"ShownAtItsRefreshComingAfterIt", 2, 17.5, LastPresentSeen::Unknown}),
                         [](const testing::TestParamInfo<SeenCase>& info) { return std::string(info.param.Name); });

// Frames that wait for the swap chain go out as soon as the present before reaches the screen; when
// a GPU stall holds one back past its refresh, the GPU made it late, not the program, and the frames
// after it tell of nothing.
TEST_F(PresentScheduling, APresentHeldUpByTheGpuAfterItsFrameWaitedIsNotToldOf)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"SCRIPT", "301ms gpu-stall 20"}}));
    bool told = false;
    for (int frame = 0; frame < MaxFrames && Session().Machine().Now() < Sim::BootCount + Sim::TicksPerSecond / 2;
         ++frame) {
        MainLoopFrame();
        told = told || LastSeen == LastPresentSeen::AfterItsRefresh;
    }
    EXPECT_FALSE(told);
    EXPECT_FALSE(RefreshesWithoutANewFrame(Trace(), 0.3, 0.4).empty()) << "the stall made a present late";
}

// A Present that returns after its target's predicted time is reported late, and the next frame
// is meant to replace it at once with a restarting present. But the late present has not reached
// the screen yet, so the replacement's back buffer is the one on screen: a restart would have the
// GPU draw into the image being shown. The replacement waits for the swap chain as any other frame
// instead; the late present reaches the screen, and the replacement, its target's time come by
// then, is dropped unexecuted, keeping the signal for the next frame.
TEST_F(PresentScheduling, ALatePresentNotYetShownIsNotReplacedByARestart)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    FrameTarget next = PresentLateFrame();
    ASSERT_EQ(Renderer.LastPresentedRefresh, 2);
    EXPECT_TRUE(PresentedLate);
    size_t late = PresentCount() - 1;
    EXPECT_EQ(next.Refresh, 3);
    EXPECT_TRUE(next.Restart);
    ASSERT_FALSE(Trace().Presents()[late].ShownAt);
    RecordEmptyFrame();
    EXPECT_FALSE(PresentFrameNow(next.Refresh, next.Restart));
    EXPECT_EQ(PresentCount(), late + 1) << "the replacement was dropped";
    EXPECT_EQ(ExecutionsRunning(), 0u);
    EXPECT_EQ(Renderer.LastPresentedRefresh, 2);
    EXPECT_TRUE(Trace().Presents()[late].ShownAt) << "the late present reached the screen";
    EXPECT_FALSE(Trace().Presents()[late].Discarded);
    EXPECT_TRUE(Renderer.LatencyWaitDone);
    EXPECT_EQ(Presenter.PendingWaits, 0);

    // The next frames present as before, each after the one before it reached the screen.
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(0.5));
    EXPECT_EQ(Trace().Refused(), 0u);
    EXPECT_EQ(PresentsThatDidNotWait(Trace(), late + 1), std::vector<size_t>{});
    EXPECT_GE(PresentCount(), late + 10);
}

// The late present reaches the screen before its replacement is presented, and so earns a signal
// that the replacement's restart would otherwise leave the frame-latency object holding. Every
// later frame must still wait for the screen, and none may be refused.
TEST_F(PresentScheduling, ARestartAfterTheLatePresentReachedTheScreenKeepsTheOwedWaitsTrue)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    FrameTarget next = PresentLateFrame();
    ASSERT_TRUE(next.Restart);
    RunIntoRefresh(next.Refresh, 0.5); // the replacement takes long to record
    ASSERT_TRUE(LastPresent().ShownAt) << "the late present reached the screen";
    RecordEmptyFrame();
    PresentedLate = PresentFrameNow(next.Refresh, next.Restart);
    ASSERT_EQ(LastPresent().Flags, uint32_t{DXGI_PRESENT_DO_NOT_WAIT | DXGI_PRESENT_RESTART});

    size_t restartAt = PresentCount();
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(1.0));
    EXPECT_EQ(Trace().Refused(), 0u);
    EXPECT_EQ(PresentsThatDidNotWait(Trace(), restartAt), std::vector<size_t>{});
    RunIntoNextRefresh();
    EXPECT_EQ(WaitableCount(), Presenter.PendingWaits);
}

// The replacement of a late present is recorded, and then the window is resized (as inside its
// wait for the GPU), and the resize's closing present reaches the screen before the replacement is
// handed over. The replacement takes that present's signal, then is dropped, since its buffers are
// gone. The signal it took must still serve the next frame: nothing else will ever signal again.
TEST_F(PresentScheduling, AReplacementDroppedAfterTakingASignalLeavesItForTheNextFrame)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    FrameTarget next = PresentLateFrame();
    ASSERT_TRUE(next.Restart);
    RecordEmptyFrame();
    SetClientSize(640, 480);
    RunIntoNextRefresh();
    ASSERT_TRUE(LastPresent().ShownAt) << "the resize's closing present reached the screen";
    size_t presentsBefore = PresentCount();
    PresentFrameNow(next.Refresh, next.Restart);
    ASSERT_EQ(PresentCount(), presentsBefore) << "the replacement was dropped";

    double now = Sim::ToSeconds(Session().Machine().SinceStart());
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(now + 0.3));
    EXPECT_GE(PresentCount(), presentsBefore + 15);
    EXPECT_EQ(Trace().Refused(), 0u);
}

// Without an estimate (the compositor gives no period) every prediction is NaN: a frame is
// presented as soon as the swap chain is ready, and its present gives the model the sample it
// lacked.
TEST_F(PresentScheduling, WithoutAnEstimateAFrameIsPresentedWhenTheSwapChainIsReady)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"FAIL", "DwmGetCompositionTimingInfo"}}));
    ASSERT_TRUE(std::isnan(PredictRefreshTime(&Presenter, 1)));
    size_t presentsBefore = PresentCount();
    MainLoopFrame();
    ASSERT_EQ(PresentCount(), presentsBefore + 1);
    const Sim::PresentRecord& creations = Trace().Presents()[presentsBefore - 1];
    ASSERT_TRUE(creations.ShownAt);
    EXPECT_LT(LastPresent().CallTime - creations.ShownTime, 100 * Microsecond);
    EXPECT_TRUE(PresentedLate) << "without a prediction, no present is in time";
    EXPECT_FALSE(std::isnan(PredictRefreshTime(&Presenter, 1)));
}

// Without an estimate and without a swap chain that ever becomes ready (the test takes the one
// signal there is), the frame gives up after a bounded number of 1 ms slices.
TEST_F(PresentScheduling, WithoutAnEstimateTheWaitForANeverReadySwapChainEnds)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"FAIL", "DwmGetCompositionTimingInfo"}}));
    ASSERT_EQ(WaitForSingleObject(Presenter.FrameLatencyWaitable, INFINITE), WAIT_OBJECT_0);
    RecordEmptyFrame();
    size_t presentsBefore = PresentCount();
    int64_t start = Now();
    EXPECT_FALSE(PresentFrameNow(0));
    EXPECT_GE(Now() - start, 1000 * Millisecond);
    EXPECT_EQ(PresentCount(), presentsBefore);
    EXPECT_EQ(ExecutionsRunning(), 0u);
    EXPECT_FALSE(Renderer.LatencyWaitDone);
}

// The swap chain takes the present, but reading its statistics afterwards fails. The frame is on its
// way to the screen all the same: its target is the last presented refresh, so that the next frame
// aims at the refresh after it, and the wait it was presented with has been used.
TEST_F(PresentScheduling, APresentWhoseStatisticsCannotBeReadStillCountsAsPresented)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(0.2));
    SwapChainDouble failing(Presenter.SwapChain);
    failing.Reads = SwapChainDouble::Statistics::FailFirst;
    Presenter.SwapChain = &failing;
    FrameTarget target = ChooseTarget(Renderer.LastPresentedRefresh, Current(), false);
    size_t presentsBefore = PresentCount();
    RecordEmptyFrame();
    PresentFrameNow(target.Refresh);
    ASSERT_EQ(failing.StatisticsReads, 1);
    ASSERT_EQ(PresentCount(), presentsBefore + 1);
    EXPECT_EQ(Renderer.LastPresentedRefresh, target.Refresh);
    EXPECT_FALSE(Renderer.LatencyWaitDone);
    EXPECT_EQ(ChooseTarget(Renderer.LastPresentedRefresh, Current(), false).Refresh, target.Refresh + 1);
}

} // namespace
