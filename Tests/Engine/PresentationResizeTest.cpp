// Resizing the swap chain when the window's size changes: what the presenter holds afterwards, the
// waits it owes, a resize that fails, and resizes that arrive inside the program's waits.
#include "Engine/Platform/Clock.h"
#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/TimingModel.h"
#include "Simulator/D3D12/Resource.h"
#include "Tests/Engine/PacingTrace.h"
#include "Tests/Engine/PresentationFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PresenterResize : public PresentationFixture {
protected:
    // A frame presented, so that a wait is owed and its present is still queued.
    void PresentAFrame()
    {
        RunIntoNextRefresh();
        size_t before = PresentCount();
        MainLoopFrame();
        ASSERT_EQ(PresentCount(), before + 1);
        ASSERT_EQ(Presenter.PendingWaits, 1);
    }
    void ExpectBuffersOf(UINT width, UINT height)
    {
        EXPECT_EQ(Presenter.Width, static_cast<int16_t>(width));
        EXPECT_EQ(Presenter.Height, static_cast<int16_t>(height));
        for (ID3D12Resource* buffer : Presenter.BackBuffers) {
            ASSERT_NE(buffer, nullptr);
            const D3D12_RESOURCE_DESC& desc = dynamic_cast<D3D12::Resource&>(*buffer).Desc;
            EXPECT_EQ(desc.Width, width);
            EXPECT_EQ(desc.Height, height);
        }
        EXPECT_NE(Presenter.RtvHeap, nullptr);
        EXPECT_EQ(Presenter.BackBufferIndex, static_cast<int8_t>(Presenter.SwapChain->GetCurrentBackBufferIndex()));
    }
};

// ResizeBuffers leaves the swap chain at buffer 0, and the resize's closing present advances it.
TEST_F(PresenterResize, AResizeRemakesTheBuffersAtTheNewSizeAndShowsOneOfThem)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(PresentAFrame());
    size_t presentsBefore = PresentCount();
    SetClientSize(800, 600);
    ExpectBuffersOf(800, 600);
    EXPECT_EQ(Presenter.BackBufferIndex, 1);
    EXPECT_EQ(Presenter.BufferGeneration, 1u);
    EXPECT_EQ(PresentCount(), presentsBefore + 1) << "the closing present";
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(0.3));
    EXPECT_EQ(RefreshesWithoutANewFrame(Trace(), 0.1), std::vector<uint64_t>{});
}

TEST_F(PresenterResize, APureMoveLeavesThePresenterUntouched)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(PresentAFrame());
    ::Presenter before = Presenter;
    size_t presentsBefore = PresentCount();
    MoveTo(40, 30);
    EXPECT_EQ(Presenter.BufferGeneration, before.BufferGeneration);
    EXPECT_EQ(Presenter.BackBuffers[0], before.BackBuffers[0]);
    EXPECT_EQ(Presenter.BackBuffers[1], before.BackBuffers[1]);
    EXPECT_EQ(Presenter.RtvHeap, before.RtvHeap);
    EXPECT_EQ(Presenter.BackBufferIndex, before.BackBufferIndex);
    EXPECT_EQ(Presenter.PendingWaits, before.PendingWaits);
    EXPECT_EQ(PresentCount(), presentsBefore);
}

// The frame just presented is still queued when the window is resized: the closing present is
// made only once it has reached the screen, and is not refused.
TEST_F(PresenterResize, AResizeWhileAWaitIsOwedTakesItBeforeItsClosingPresent)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(PresentAFrame());
    ASSERT_FALSE(LastPresent().ShownAt);
    size_t queued = PresentCount() - 1;
    SetClientSize(640, 480);
    ASSERT_EQ(PresentCount(), queued + 2);
    const Sim::PresentRecord& frame = Trace().Presents()[queued];
    ASSERT_TRUE(frame.ShownAt);
    EXPECT_GE(LastPresent().CallTime, frame.ShownTime);
    EXPECT_EQ(Trace().Refused(), 0u);
    EXPECT_EQ(Presenter.PendingWaits, 1);
    RunIntoNextRefresh();
    EXPECT_EQ(WaitableCount(), Presenter.PendingWaits);
}

// While the presenter has no buffers, frames are recorded with nothing to draw into and are never
// executed; each still takes its refresh, rather than the loop spinning. The next resize brings
// the buffers back and frames are presented again.
TEST_F(PresenterResize, AFailedResizeLeavesNoBuffersUntilTheNextResize)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"FAIL", "ResizeBuffers#1"}}));
    ASSERT_NO_FATAL_FAILURE(PresentAFrame());
    SetClientSize(640, 480);
    EXPECT_EQ(Presenter.BackBuffers[0], nullptr);
    EXPECT_EQ(Presenter.BackBuffers[1], nullptr);
    EXPECT_EQ(Presenter.RtvHeap, nullptr);
    EXPECT_EQ(Presenter.BackBufferIndex, -1);

    size_t presentsBefore = PresentCount();
    int64_t start = Now();
    constexpr int Frames = 6;
    for (int frame = 0; frame < Frames; ++frame) {
        FrameTarget target = ChooseTarget(Renderer.LastPresentedRefresh, RefreshUnderWay(&Presenter, Now()), false);
        RecordFrame(); // the engine's own: it needs no pipeline when there is nothing to draw into
        EXPECT_FALSE(Renderer.RecordedDrawable);
        PresentFrameNow(target.Refresh, target.Restart);
    }
    EXPECT_EQ(PresentCount(), presentsBefore);
    EXPECT_EQ(ExecutionsRunning(), 0u);
    EXPECT_GE(static_cast<double>(Now() - start), (Frames - 1) * Presenter.RefreshPeriod);

    SetClientSize(700, 500);
    ExpectBuffersOf(700, 500);
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(Sim::ToSeconds(Session().Machine().SinceStart()) + 0.2));
    EXPECT_EQ(Trace().Refused(), 0u);
    EXPECT_GE(PresentCount(), presentsBefore + 10);
}

// A resize that keeps failing is tried again, first at every refresh, then less and less often but
// at least once a second; a resize that fails once is tried again at the next refresh and brings
// the buffers back without another size change.
TEST_F(PresenterResize, AFailedResizeIsTriedAgainAtEveryRefreshAndThenLessOften)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"FAIL", "ResizeBuffers"}}));
    ASSERT_NO_FATAL_FAILURE(PresentAFrame());
    SetClientSize(640, 480);
    ASSERT_EQ(Presenter.ResizeFailures, 1);
    std::vector<double> tries{EngineTime(Session().Machine().Now())};
    for (int frame = 0; frame < MaxFrames && Session().Machine().Now() < Sim::BootCount + 6 * Sim::TicksPerSecond;
         ++frame) {
        int32_t failures = Presenter.ResizeFailures;
        RetryFailedResize(&Presenter);
        if (Presenter.ResizeFailures != failures)
            tries.push_back(EngineTime(Session().Machine().Now()));
        MainLoopFrame();
    }
    ASSERT_GE(tries.size(), 8u);
    double refresh = Presenter.RefreshPeriod;
    for (size_t n = 1; n < tries.size(); ++n) {
        double gap = tries[n] - tries[n - 1];
        EXPECT_GE(gap, n <= 4 ? refresh * 0.99 : (tries[n - 1] - tries[n - 2]) * 0.99) << "try " << n;
        EXPECT_LE(gap, n <= 4 ? refresh * 2.01 : 1000 * Sim::TicksPerMillisecond + 2.01 * refresh) << "try " << n;
    }
    EXPECT_GT(tries.back() - tries[tries.size() - 2], 900 * Sim::TicksPerMillisecond) << "never came to once a second";
}

TEST_F(PresenterResize, AResizeThatFailedOnceIsDoneAgainWithoutAnotherSizeChange)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"FAIL", "ResizeBuffers#1"}}));
    ASSERT_NO_FATAL_FAILURE(PresentAFrame());
    SetClientSize(640, 480);
    ASSERT_EQ(Presenter.RtvHeap, nullptr);
    RetryFailedResize(&Presenter);
    EXPECT_EQ(Presenter.ResizeFailures, 1) << "tried again before a refresh had passed";
    RunUntilEngineTime(EngineTime(Session().Machine().Now()) + Presenter.RefreshPeriod);
    RetryFailedResize(&Presenter);
    EXPECT_EQ(Presenter.ResizeFailures, 0);
    ExpectBuffersOf(640, 480);
    size_t presentsBefore = PresentCount();
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(Sim::ToSeconds(Session().Machine().SinceStart()) + 0.2));
    EXPECT_GE(PresentCount(), presentsBefore + 10);
}

// The window is resized after a frame was recorded, as when the resize comes inside the frame's
// waits: the swap chain becomes ready in time, but the frame's list names the released buffers.
// It is dropped unexecuted at its target's time, so that the next frame, which need not wait for
// the swap chain again, does not come at once.
TEST_F(PresenterResize, AFrameRecordedBeforeAResizeIsDroppedUnexecutedAtItsTargetsTime)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(PresentAFrame());
    int32_t target = Renderer.LastPresentedRefresh + 3;
    RecordEmptyFrame();
    SetClientSize(640, 480);
    size_t presentsBefore = PresentCount();
    PresentFrameNow(target);
    EXPECT_EQ(PresentCount(), presentsBefore);
    EXPECT_EQ(ExecutionsRunning(), 0u);
    EXPECT_TRUE(Renderer.LatencyWaitDone) << "the swap chain was ready in time";
    EXPECT_GE(static_cast<double>(Now()), PredictRefreshTime(&Presenter, target));
}

// The GPU needs 10 ms for each frame, and the window is resized while the next frame's recording
// waits for it. The resize waits for the GPU too, on the same event, and the recording's wait
// must still end.
TEST_F(PresenterResize, AResizeInsideTheWaitForTheGpuLetsThatWaitEnd)
{
    ASSERT_NO_FATAL_FAILURE(Build({{"GPU_MS", "10"}, {"SCRIPT", "60ms resize 640 480"}}));
    RunUntilMachineTime(0.055);
    MainLoopFrame();
    ASSERT_EQ(ExecutionsRunning(), 1u);
    EXPECT_TRUE(WaitForGpu(&Presenter));
    EXPECT_EQ(Presenter.BufferGeneration, 1u) << "resized inside the wait";
    EXPECT_EQ(ExecutionsRunning(), 0u);
    ASSERT_NO_FATAL_FAILURE(RunFramesUntil(0.4));
    EXPECT_EQ(RefreshesWithoutANewFrame(Trace(), 0.2), std::vector<uint64_t>{});
}

// A size change every 7 ms for a second lands inside every wait of the frame: for the GPU, for
// the frame-latency object, in the sleep of a frame that cannot be executed, and in the resize's
// own waits. When the storm is over, frames are presented again, one at every refresh.
TEST_F(PresenterResize, AStormOfResizesEndsWithAFrameAtEveryRefresh)
{
    std::string script;
    for (int k = 0; k < 143; ++k)
        script += std::to_string(200 + 7 * k) + "ms resize " + std::to_string(400 + 8 * (k % 13)) + " " +
                  std::to_string(300 + 5 * (k % 7)) + ";";
    ASSERT_NO_FATAL_FAILURE(Build({{"SCRIPT", script}}));
    // A frame whose buffers a resize released while it waited must not have been executed; it
    // would still be running, as a presented frame's work is right after its present.
    int staleFrames = 0;
    for (int frame = 0; frame < MaxFrames && Session().Machine().SinceStart() < Sim::FromMilliseconds(1400); ++frame) {
        MainLoopFrame();
        if (Renderer.RecordedGeneration == Presenter.BufferGeneration)
            continue;
        ++staleFrames;
        EXPECT_EQ(ExecutionsRunning(), 0u) << "frame " << frame << " ran against released buffers";
    }
    EXPECT_GT(staleFrames, 0) << "no resize inside a frame's waits";
    EXPECT_EQ(Presenter.Width, 400 + 8 * (142 % 13));
    EXPECT_EQ(Presenter.Height, 300 + 5 * (142 % 7));

    int framesPresented = 0;
    for (int frame = 0; frame < MaxFrames && Session().Machine().SinceStart() < Sim::FromMilliseconds(1800); ++frame) {
        int32_t before = Renderer.LastPresentedRefresh;
        MainLoopFrame();
        framesPresented += Renderer.LastPresentedRefresh != before;
    }
    EXPECT_GE(framesPresented, static_cast<int>(RefreshesBetween(Trace(), 1.4, 1.8)) - 1);
    EXPECT_EQ(RefreshesWithoutANewFrame(Trace(), 1.4), std::vector<uint64_t>{});
    EXPECT_EQ(Trace().Refused(), 0u);
    RunIntoNextRefresh();
    EXPECT_EQ(WaitableCount(), Presenter.PendingWaits);
}

} // namespace
