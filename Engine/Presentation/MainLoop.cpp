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
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace {

// A run of overdue ticks this long or shorter is never given up: the usual one or two at the start
// of a frame, held up once by the system, lose no simulation time.
constexpr int MinCatchUpGivenUp = 2;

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
    double predicted = PredictRefreshTime(renderer.Presenter, target.Refresh);
    presentedLate = false;
    double deadline = predicted - leadTicks;
    if (TimeScale > 0.0) {
        deadline -= aim.ExtraLead(renderer.Presenter, target.Refresh, predicted);
        RunTicks(deadline);
    }
    RecordFrame();
    aim.After(PresentFrame(target, presentedLate));
}

// Runs every tick scheduled strictly before the deadline (none when it is NaN), each at its time,
// then interpolates at the deadline. After a stall the overdue ticks run back to back; once such a
// run of ticks has taken longer than a tick period, the ticks cost about as much as the time they
// simulate or more (catching up would take ever longer frames), and those scheduled before the
// clock's time are given up; a run of a few ticks never is.
void DemoApp::RunTicks(double deadline)
{
    double ticksPerMillisecond = GlobalClock.TicksPerMillisecond;
    double period = GetTickPeriod() * ticksPerMillisecond;
    double t = static_cast<double>(LastTickTime) + period;
    double catchUpFrom = 0.0; // the clock when the current run of overdue ticks began
    int caughtUp = 0;         // the ticks of that run so far
    while (deadline > t) {
        int64_t now = Now();
        bool overdue = !(t - static_cast<double>(now) > 0);
        for (; t - static_cast<double>(now) > 0; now = Now())
            PumpingSleep(static_cast<int32_t>((t - static_cast<double>(now)) / ticksPerMillisecond + 0.5));
        if (!overdue) {
            caughtUp = 0;
        } else if (caughtUp++ == 0) {
            catchUpFrom = static_cast<double>(now);
        } else if (caughtUp > MinCatchUpGivenUp && static_cast<double>(now) - catchUpFrom > period) {
            t = GiveUpTicks(LastTickTime, t, period, std::min(static_cast<double>(now), deadline));
            caughtUp = 0;
            continue;
        }
        ReadInput();
        Tick();
        LastTickTime = static_cast<int64_t>(t + 0.5);
        t = static_cast<double>(LastTickTime) + period;
    }
    double previous = t - period;
    double alpha = (deadline - previous) / (t - previous);
    Interpolate(InterpolationEnabled ? static_cast<float>(alpha) : 1.0f);
}
