// The adaptive loop: the engine's choice of the refresh a frame aims at and its present
// scheduling, with one wait per frame instead of one per tick. Each frame waits once, on a
// waitable timer, for the last interrupt of the system timer at or before its deadline, which lies
// a measured lead before its refresh (AdaptiveLead); then it reads the input and runs the ticks due
// before the deadline back to back, interpolates at the deadline, records and presents. The wait
// also sees the last frame's GPU work finish, so that every frame is measured without waiting for
// its GPU.
#include "Demo/BuildConfiguration.h"
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/DemoApp.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/FrameLoop.h"
#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"
#include "Lab/AdaptiveLead.h"
#include "Lab/GpuWatch.h"
#include "Lab/PresentedFrames.h"
#include "Lab/RefreshLine.h"
#include "Lab/SampleWait.h"
#include "Lab/TimerGrid.h"

#include <windows.h>
#include <dwmapi.h>
#include <timeapi.h>

#include <cmath>
#include <cstdint>

namespace {

// The exit code of a program that could not start: the loop's own timer and event are part of
// its start.
constexpr int32_t StartupFailed = 2989;
// A frame aims at most this many refreshes past the one it would aim at.
constexpr int MostRefreshesFurther = 64;
// The multiple of the refresh prediction's error after which a refresh has surely come.
constexpr double SurePassErrors = 3.0;

// True when the display's last vblank came at `since` or after it. Without the compositor's
// timing, the time the caller judged by stands.
bool RefreshCame(double since)
{
    DWM_TIMING_INFO timing{};
    timing.cbSize = sizeof(timing);
    if (FAILED(DwmGetCompositionTimingInfo(nullptr, &timing)))
        return true;
    return static_cast<double>(static_cast<int64_t>(timing.qpcVBlank) - GlobalClock.StartCount) >= since;
}

// The timer's period: the resolution the clock's start asked for, the finest the system offers.
double TimerPeriodTicks()
{
    TIMECAPS caps{};
    UINT period = timeGetDevCaps(&caps, sizeof caps) == MMSYSERR_NOERROR ? caps.wPeriodMin : 1;
    return period * GlobalClock.TicksPerMillisecond;
}

// The refresh times of the line through the refreshes reported lately, or the timing model's until
// the line has enough of them.
class LineClock final : public RefreshClock {
public:
    LineClock(const RefreshLine& line, Presenter& presenter) : Line(line), Model(presenter) {}
    double Predict(int32_t n) const override { return Ready() ? Line.Predict(n) : Model.Predict(n); }
    int32_t UnderWay(int64_t now) const override
    {
        return Ready() ? Line.UnderWay(static_cast<double>(now)) : Model.UnderWay(now);
    }

private:
    bool Ready() const { return Line.Ready(GlobalRenderer->Presenter->TimingResets); }

    const RefreshLine& Line;
    ModelClock Model;
};

// What a frame aims at and when it is due.
struct FramePlan {
    FrameTarget Target;
    double Predicted = 0.0; // the target's time, clock ticks
    double RefreshMs = 0.0;
    double Deadline = 0.0;    // clock ticks
    double LatestStart = 0.0; // clock ticks; the frame cannot make its refresh begun later
    bool Fitted = false;      // the lead is the work and the margin
};

// The last frame presented, as far as the next frame's aim needs it.
struct LastPresent {
    int32_t Refresh = -1;
    uint32_t Numbering = 0;
    double Predicted = 0.0;
    uint64_t FenceValue = 0;
    double ScreenSince = NAN; // when the image on the screen at its present appeared, clock ticks
};

class AdaptiveLoop {
public:
    explicit AdaptiveLoop(DemoApp& app)
        : App(app),
          Grid(TimerPeriodTicks()),
          Refreshes(Line, *GlobalRenderer->Presenter),
          Lead(app.GetLeadTime()),
          Frames(Lead)
    {
    }

    bool Start()
    {
        Timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_MODIFY_STATE | SYNCHRONIZE);
        return Timer && Watch.Create();
    }

    void Frame();

private:
    FramePlan Plan(FrameTarget target, double now);
    void AimPastLateLast(FramePlan& plan, double now);
    double SurePassTicks() const;
    double Sample(FramePlan& plan);
    bool SamplesAtFreeing(const FramePlan& plan) const;
    double SampleAtFreeing(FramePlan& plan);
    int RunDueTicks(double deadline);
    bool WaitForLastGpu(double& blocked);
    bool GpuDone(uint64_t watched, double time);
    void Presented(const FramePlan& plan, PresentedFrame frame, double screenSince);

    DemoApp& App;
    TimerGrid Grid;
    RefreshLine Line;
    LineClock Refreshes;
    AdaptiveLead Lead;
    PresentedFrames Frames;
    GpuWatch Watch;
    int32_t AimedFurther = 0; // refreshes past the next that the last frame aimed at
    LastPresent Last;
    HANDLE Timer = nullptr;
    bool PresentedLate = false;
};

void AdaptiveLoop::Frame()
{
    BeginFrame();
    Renderer& renderer = *GlobalRenderer;
    Presenter& presenter = *renderer.Presenter;
    double begun = NowTicks();
    int32_t current = Refreshes.UnderWay(static_cast<int64_t>(begun));
    if (FromAnotherNumbering(renderer.LastPresentedRefresh, current, AimedFurther))
        renderer.LastPresentedRefresh = -1;
    FrameTarget target = ChooseTarget(renderer.LastPresentedRefresh, current, PresentedLate);
    target.Numbering = presenter.TimingResets;
    PresentedLate = false;
    FramePlan plan = Plan(target, begun);
    // A frame the loop came to too late for its refresh (a slow program, a stall) aims at the first
    // refresh it can still reach.
    for (int further = 0; further < MostRefreshesFurther && begun > plan.LatestStart && !target.Restart; ++further) {
        target.Refresh = RefreshAfter(target.Refresh);
        plan = Plan(target, begun);
    }
    AimedFurther = current >= 0 ? std::max(0, plan.Target.Refresh - current - 1) : 0;
    PresentedFrame frame;
    double sampledAt = begun;
    if (App.TimeScale > 0.0) {
        sampledAt = Sample(plan);
        double ticksFrom = NowTicks();
        frame.Ticks = RunDueTicks(plan.Deadline);
        frame.TicksMs = ToMilliseconds(NowTicks() - ticksFrom);
    }
    double blocked = 0.0;
    // The last frame's work ended after its refresh: that refresh repeats, the frame is shown at
    // the next, and this one goes to the refresh after, as the swap chain can take it only then.
    if (WaitForLastGpu(blocked) && plan.Target.Refresh == Last.Refresh + 1) {
        plan.Target.Refresh += 1;
        plan.Predicted = Refreshes.Predict(plan.Target.Refresh);
    }
    RecordFrame();
    double recordedAt = NowTicks();
    frame.CpuMs = ToMilliseconds(recordedAt - sampledAt - blocked);
    // A frame whose CPU's part outside its ticks took longer than a refresh was held up (a stall of
    // the machine, a dispatched resize): that is not what a frame takes. Its ticks count apart, so a
    // frame that caught up many is measured.
    frame.Measured = frame.CpuMs - frame.TicksMs < plan.RefreshMs;
    FrameOutcome outcome = PresentFrame(plan.Target, PresentedLate, Refreshes);
    int32_t shown = -1;
    int64_t shownAt = 0;
    bool reported = LastSyncRefresh(&presenter, shown, shownAt);
    if (outcome == FrameOutcome::Presented) {
        // Its GPU work could start once it was recorded and the swap chain was free: at the
        // refresh that showed the frame before it, when present scheduling waited for that.
        bool freedLater = reported && static_cast<double>(shownAt) > recordedAt;
        frame.GpuFrom = freedLater ? static_cast<double>(shownAt) : recordedAt;
        Presented(plan, frame, reported ? static_cast<double>(shownAt) : NAN);
    }
    if (reported) {
        Line.Report(shown, presenter.TimingResets, static_cast<double>(shownAt));
        Frames.Reported(shown, presenter.TimingResets, static_cast<double>(shownAt));
    }
}

// A frame whose GPU work does not fit in a refresh with the margin starts it only at the refresh
// that frees the swap chain, and is presented then whenever that comes: it may go to the refresh
// after its own, so that a swap chain freed late, by a frame before it that reached the screen a
// refresh late, does not drop it. Dropped, its place would go to a frame begun only then, whose GPU
// work would start later still, and miss again.
FramePlan AdaptiveLoop::Plan(FrameTarget target, double now)
{
    FramePlan plan;
    double predicted = Refreshes.Predict(target.Refresh);
    plan.RefreshMs = ToMilliseconds(predicted - Refreshes.Predict(target.Refresh - 1));
    AdaptiveLead::Timing timing{ToMilliseconds(now), plan.RefreshMs, App.GetTickPeriod()};
    AdaptiveLead::Estimate estimate = Lead.At(timing);
    plan.Fitted = estimate.Fits;
    double work = estimate.WorkMs * GlobalClock.TicksPerMillisecond;
    plan.Deadline = predicted - estimate.LeadMs * GlobalClock.TicksPerMillisecond;
    // Begun later than this, the frame's work would end after its refresh (with its GPU work
    // started at once), or its CPU's part after the refresh that frees the swap chain.
    plan.LatestStart = plan.Fitted ? predicted - work
                                   : plan.Deadline + AdaptiveLead::CpuMarginMs * GlobalClock.TicksPerMillisecond;
    plan.Target = target;
    plan.Target.Latest = plan.Fitted ? -1 : RefreshAfter(target.Refresh);
    plan.Predicted = predicted;
    return plan;
}

// The last frame's GPU work ended after its refresh, so that it is shown a refresh late: a frame
// aimed at that refresh aims at the next, planned again from `now`.
void AdaptiveLoop::AimPastLateLast(FramePlan& plan, double now)
{
    if (plan.Target.Refresh != Last.Refresh + 1)
        return;
    FrameTarget further = plan.Target;
    further.Refresh += 1;
    plan = Plan(further, now);
}

// How long after its predicted time a refresh has surely come: SurePassErrors errors of the
// prediction, in clock ticks.
double AdaptiveLoop::SurePassTicks() const
{
    return SurePassErrors * Lead.Jitter.ErrorMs() * GlobalClock.TicksPerMillisecond;
}

// The one wait. When it sees the last frame's GPU work done after that frame's refresh, the
// frame is shown a refresh late, and this one, aimed at that refresh, aims at the next and waits
// for its own deadline. When the frame's work began.
double AdaptiveLoop::Sample(FramePlan& plan)
{
    if (SamplesAtFreeing(plan))
        return SampleAtFreeing(plan);
    uint64_t watched = Watch.Value();
    SampleWaitResult waited = WaitToSample(Timer, Grid, Watch, plan.Deadline);
    if (std::isnan(waited.GpuDoneAt))
        return waited.SampledAt;
    if (GpuDone(watched, waited.GpuDoneAt))
        AimPastLateLast(plan, waited.ReturnedAt);
    return WaitToSample(Timer, Grid, Watch, plan.Deadline).SampledAt;
}

// A frame whose deadline comes a little after the refresh that shows the last frame, and so frees
// the back buffer it draws into, while the timer's last interrupt before the deadline comes before
// that refresh: the swap chain's signal at that refresh wakes it later than the timer could, its
// work still fitting before its own refresh. The refresh must be predicted to come before the
// deadline by three errors of the prediction, so that the signal comes in time.
bool AdaptiveLoop::SamplesAtFreeing(const FramePlan& plan) const
{
    Renderer& renderer = *GlobalRenderer;
    Presenter& presenter = *renderer.Presenter;
    if (!plan.Fitted || !Grid.Known() || !presenter.FrameLatencyWaitable || presenter.PendingWaits <= 0 ||
        renderer.LatencyWaitDone || Last.Refresh != plan.Target.Refresh - 1 || Last.Numbering != plan.Target.Numbering)
        return false;
    return Last.Predicted > NowTicks() && Last.Predicted + SurePassTicks() <= plan.Deadline &&
           Grid.LastAtOrBefore(plan.Deadline) < Last.Predicted;
}

// The wait for that signal. The last frame's GPU work is watched through it as through the timer's
// wait; a signal that has not come by the deadline means the last frame is not on the screen yet,
// and the frame goes on as it would after the timer's wait.
double AdaptiveLoop::SampleAtFreeing(FramePlan& plan)
{
    Presenter& presenter = *GlobalRenderer->Presenter;
    uint64_t watched = Watch.Value();
    FreeingWaitResult waited = WaitForFreeing(presenter.FrameLatencyWaitable, Watch, plan.Deadline);
    if (waited.Freed)
        LatencyWaitTaken(&presenter);
    bool late = !std::isnan(waited.GpuDoneAt) && GpuDone(watched, waited.GpuDoneAt);
    if (waited.Freed && !late)
        return waited.ReturnedAt;
    if (late)
        AimPastLateLast(plan, waited.ReturnedAt);
    return WaitToSample(Timer, Grid, Watch, plan.Deadline).SampledAt;
}

// The input, read once, and every tick scheduled strictly before the deadline (none when it is
// NaN), at once; then the interpolation at the deadline. The ticks run. The input is the same for
// every tick of a frame, all run in a moment, so it is read once: a tick itself calls nothing of
// the platform, and overdue ticks after a stall, however many, cost no more than their arithmetic.
int AdaptiveLoop::RunDueTicks(double deadline)
{
    double period = App.GetTickPeriod() * GlobalClock.TicksPerMillisecond;
    double t = static_cast<double>(App.LastTickTime) + period;
    int ran = 0;
    if (deadline > t)
        App.ReadInput();
    for (; deadline > t; ++ran) {
        App.Tick();
        App.LastTickTime = static_cast<int64_t>(t + 0.5);
        t = static_cast<double>(App.LastTickTime) + period;
    }
    double previous = t - period;
    double alpha = (deadline - previous) / (t - previous);
    App.Interpolate(InterpolationEnabled ? static_cast<float>(alpha) : 1.0f);
    return ran;
}

// Recording reuses the command list: it waits for the last frame's GPU work, and this wait, made
// first, sees when that work ends; the time it waited, if the work was not already done, is
// added to `blocked`. True when the work ended after the last frame's refresh.
bool AdaptiveLoop::WaitForLastGpu(double& blocked)
{
    if (!Watch.Armed())
        return false;
    uint64_t watched = Watch.Value();
    double from = NowTicks();
    if (Watch.Poll())
        return GpuDone(watched, from);
    double done = Watch.WaitUntilDone();
    if (std::isnan(done))
        return false;
    blocked += done - from;
    return GpuDone(watched, done);
}

// The watched GPU work was seen done at `time`, which is when the wait that saw it returned: the
// work ended then or before. True when it ended after the refresh its frame aimed at. A wait that
// returned before that refresh's predicted time and three errors of the prediction (which a
// refresh that comes late passes one time in a thousand) saw it on time. One that returned later,
// on a loaded machine perhaps long after the work ended, asks the screen: the frame was shown on
// time when the statistics show an image that appeared at its refresh, and the screen at its
// present held the frame before it (else that image is the frame before, which missed its own
// refresh); it is late when an image appeared at a later refresh, or none at its refresh, which
// the display says has come.
bool AdaptiveLoop::GpuDone(uint64_t watched, double time)
{
    Frames.GpuDone(watched, time);
    Presenter& presenter = *GlobalRenderer->Presenter;
    if (watched != Last.FenceValue || Last.Numbering != presenter.TimingResets)
        return false;
    if (time < Last.Predicted + SurePassTicks())
        return false;
    double refresh = Last.Predicted - Refreshes.Predict(Last.Refresh - 1);
    double since = Last.Predicted - refresh / 2.0;
    DXGI_FRAME_STATISTICS statistics{};
    if (PeekFrameStatistics(&presenter, statistics) && statistics.PresentCount != 0) {
        double appeared = static_cast<double>(statistics.SyncQPCTime.QuadPart - GlobalClock.StartCount);
        if (appeared >= since + refresh)
            return true;
        if (appeared >= since)
            return !(Last.ScreenSince >= since - refresh);
    }
    return RefreshCame(since);
}

// The frame went to the refresh present scheduling gave it: its target, or a later one up to its
// latest.
void AdaptiveLoop::Presented(const FramePlan& plan, PresentedFrame frame, double screenSince)
{
    Renderer& renderer = *GlobalRenderer;
    Presenter& presenter = *renderer.Presenter;
    frame.Refresh = renderer.LastPresentedRefresh;
    frame.Numbering = plan.Target.Numbering;
    frame.Predicted = frame.Refresh == plan.Target.Refresh ? plan.Predicted : Refreshes.Predict(frame.Refresh);
    frame.Fitted = plan.Fitted;
    frame.FenceValue = presenter.FenceValue;
    Frames.Add(frame);
    Last = LastPresent{frame.Refresh, frame.Numbering, frame.Predicted, frame.FenceValue, screenSince};
    Watch.Arm(presenter.Fence, presenter.FenceValue);
}

} // namespace

int32_t DemoApp::Run()
{
    AdaptiveLoop loop(*this);
    if (!loop.Start())
        return StartupFailed;
    return RunFrames(*this, [&loop] { loop.Frame(); });
}
