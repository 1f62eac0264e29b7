// The main loop: it alternates between dispatching window messages and producing frames. For each
// frame it picks the refresh the frame is meant to reach, runs every tick scheduled before a
// deadline the lead time ahead of that refresh (waiting in real time for each one), tells the
// simulation where the deadline lies between its last two ticks, records the frame and hands it to
// present scheduling.
#include "Demo/BuildConfiguration.h"
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/DemoApp.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/AimAhead.h"
#include "Engine/Presentation/FrameLoop.h"
#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Presentation/TickCatchUp.h"
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace {

// How long the waits for a frame's ticks go on without looking whether the display's timing
// changed. At a refresh rate below four a second a frame waits for its ticks for longer, up to a
// refresh (a second at 1 Hz); a change of rate in the meantime renumbers the refreshes, and the
// frame's target, far off, names none. A frame at a higher rate never looks.
constexpr double UnwatchedWaitMs = 250.0;

// Sleeps until the clock's time `t`, dispatching messages, looking whether the display's timing
// changed whenever the frame's waits have gone on for UnwatchedWaitMs since `lookedAt` (the timing
// model is then rebuilt, and false returned at once).
bool SleepUntil(Presenter* presenter, double t, int64_t now, double& lookedAt)
{
    double ticksPerMillisecond = GlobalClock.TicksPerMillisecond;
    double unwatched = UnwatchedWaitMs * ticksPerMillisecond;
    for (; t - static_cast<double>(now) > 0; now = Now()) {
        if (static_cast<double>(now) - lookedAt >= unwatched) {
            lookedAt = static_cast<double>(now);
            if (RebuildTimingIfInterrupted(presenter))
                return false;
            continue;
        }
        double until = std::min(t, lookedAt + unwatched);
        PumpingSleep(static_cast<int32_t>((until - static_cast<double>(now)) / ticksPerMillisecond + 0.5));
    }
    return true;
}

// When frames come to aim `nearer` refreshes nearer, unless the present before the last was seen
// reaching the screen at its refresh, the last present is taken as made for the refresh that many
// before the one it aimed at: with its aim further it was made that much earlier (its deadline kept its place),
// and a program fast enough shows it as soon as it is ready. The next frame then aims at the refresh
// after that one, its deadline a refresh after the last, and no refresh goes without a new frame.
// Should the last present be shown at the refresh it aimed at after all, the frame trying nearer
// goes to the refresh after it then (its latest).
bool TakeTheLastTargetNearer(Renderer& renderer, int32_t nearer)
{
    if (nearer <= 0 || renderer.LastPresentedRefresh < nearer)
        return false;
    renderer.LastPresentedRefresh -= nearer;
    return true;
}

// Whether the last present's frame came to be presented half a refresh (`refresh` long) or more
// after `workFrom`.
bool WorkedHalfARefresh(const Renderer& renderer, double workFrom, double refresh)
{
    return renderer.LastPresentCameAt - workFrom >= refresh / 2;
}

// Gives up the ticks scheduled before `until`, as a fixed-step loop that cannot keep up does: the
// simulation falls behind the clock instead of spiralling. `lastTickTime` moves to the last of
// them; the scheduled time of the next tick is returned.
double GiveUpTicks(int64_t& lastTickTime, double t, double period, double until)
{
    double skipped = std::max(1.0, std::ceil((until - t) / period));
    lastTickTime = static_cast<int64_t>(t + (skipped - 1.0) * period + 0.5);
    return static_cast<double>(lastTickTime) + period;
}

} // namespace

int32_t DemoApp::Run()
{
    double leadTicks = GetLeadTime() * GlobalClock.TicksPerMillisecond;
    bool presentedLate = false;
    AimAhead aim;
    return RunFrames(*this, [&] { ProduceFrame(leadTicks, presentedLate, aim); });
}

void DemoApp::ProduceFrame(double leadTicks, bool& presentedLate, AimAhead& aim)
{
    BeginFrame();
    Renderer& renderer = *GlobalRenderer;
    int64_t now = Now();
    int32_t current = RefreshUnderWay(renderer.Presenter, now);
    if (FromAnotherNumbering(renderer.LastPresentedRefresh, current, aim.Refreshes()))
        renderer.LastPresentedRefresh = -1;
    FrameTarget target = aim.Apply(ChooseTarget(renderer.LastPresentedRefresh, current, presentedLate), current);
    target.Numbering = renderer.Presenter->TimingResets;
    if (aim.FallBackOnTheRefreshAfter())
        target.Latest = RefreshAfter(target.Refresh);
    double predicted = PredictRefreshTime(renderer.Presenter, target.Refresh, target.RefreshLength);
    presentedLate = false;
    double deadline = predicted - leadTicks;
    if (TimeScale > 0.0) {
        deadline -= aim.ExtraLead(renderer.Presenter, target.Refresh, predicted);
        RunTicks(deadline, now);
    }
    // The frame's own work begins when its last tick has run, or when it began.
    double workFrom = std::max(static_cast<double>(now), static_cast<double>(LastTickTime));
    RecordFrame();
    LastPresentSeen lastSeen = LastPresentSeen::Unknown;
    FrameOutcome outcome = PresentFrame(target, presentedLate, &lastSeen);
    int32_t aimedFurther = aim.Refreshes();
    bool workedLong = outcome == FrameOutcome::Presented &&
                      WorkedHalfARefresh(renderer, workFrom, target.RefreshLength);
    // A present the GPU or the screen made late is none of the aim's business; one that returned late
    // after calls that took a quarter of a refresh was made late by them.
    bool programLate = renderer.LastPresentProgramLate || renderer.LastPresentSlowCalls;
    aim.After(outcome, presentedLate && programLate, lastSeen == LastPresentSeen::AfterItsRefresh, workedLong);
    bool lastShownAtItsRefresh = lastSeen == LastPresentSeen::AtItsRefreshOrLater ||
                                 lastSeen == LastPresentSeen::AfterItsRefresh;
    if (!lastShownAtItsRefresh && TakeTheLastTargetNearer(renderer, aimedFurther - aim.Refreshes()))
        aim.TookTheLastTargetNearer();
}

// Runs every tick scheduled strictly before the deadline (none when it is NaN), each at its time,
// then interpolates at the deadline. After a stall the overdue ticks run back to back; when they
// cost too much to catch up with the clock, those scheduled before the clock's time are given up.
// A change of the display's timing seen during a long wait ends the ticks: the frame's target
// names no refresh any more, and the frame is dropped.
void DemoApp::RunTicks(double deadline, int64_t frameStart)
{
    double period = GetTickPeriod() * GlobalClock.TicksPerMillisecond;
    double t = static_cast<double>(LastTickTime) + period;
    TickCatchUp catchUp(period, GlobalClock.TicksPerMillisecond);
    double lookedAt = static_cast<double>(frameStart);
    while (deadline > t) {
        int64_t now = Now();
        if (catchUp.GiveUp(static_cast<double>(now), t)) {
            t = GiveUpTicks(LastTickTime, t, period, std::min(static_cast<double>(now), deadline));
            continue;
        }
        if (!SleepUntil(GlobalRenderer->Presenter, t, now, lookedAt))
            break;
        ReadInput();
        Tick();
        LastTickTime = static_cast<int64_t>(t + 0.5);
        t = static_cast<double>(LastTickTime) + period;
    }
    double previous = t - period;
    double alpha = (deadline - previous) / (t - previous);
    Interpolate(InterpolationEnabled ? static_cast<float>(alpha) : 1.0f);
}
