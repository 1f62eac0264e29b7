// The main loop: it alternates between dispatching window messages and producing frames. For each
// frame it picks the refresh the frame is meant to reach, runs every tick scheduled before a
// deadline a fixed lead time ahead of that refresh (waiting in real time for each one), tells the
// simulation where the deadline lies between its last two ticks, records the frame and hands it to
// present scheduling.
#include "Demo/BuildConfiguration.h"
#include "Demo/DemoApp.h"
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"

#include <windows.h>

int32_t DemoApp::Run()
{
    double lead = GetLeadTime() * GlobalClock.TicksPerMillisecond;
    bool presentedLate = false;
    while (true) {
        MSG message{};
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return Quit(message);
            DispatchMessageW(&message);
        } else {
            ProduceFrame(lead, presentedLate);
        }
        if (!Window)
            return 0;
    }
}

void DemoApp::ProduceFrame(double lead, bool& presentedLate)
{
    Renderer& renderer = *GlobalRenderer;
    renderer.FrameAllocator.Memory.Used = 0;
    RetryFailedResize(renderer.Presenter);
    int64_t now = Now();
    int32_t current = RefreshUnderWay(renderer.Presenter, now);
    FrameTarget target = ChooseTarget(renderer.LastPresentedRefresh, current, presentedLate);
    target.Numbering = renderer.Presenter->TimingResets;
    double predicted = PredictRefreshTime(renderer.Presenter, target.Refresh);
    presentedLate = false;
    if (TimeScale > 0.0)
        RunTicks(predicted - lead);
    RecordFrame();
    PresentFrame(target, presentedLate);
}

// Runs every tick scheduled strictly before the deadline (none when it is NaN), each at its time,
// then interpolates at the deadline. There is no limit on the ticks of one frame: after a stall
// every overdue tick runs, back to back.
void DemoApp::RunTicks(double deadline)
{
    double ticksPerMillisecond = GlobalClock.TicksPerMillisecond;
    double period = GetTickPeriod() * ticksPerMillisecond;
    double t = static_cast<double>(LastTickTime) + period;
    while (deadline > t) {
        for (int64_t now = Now(); t - static_cast<double>(now) > 0; now = Now())
            PumpingSleep(static_cast<int32_t>((t - static_cast<double>(now)) / ticksPerMillisecond + 0.5));
        ReadInput();
        Tick();
        LastTickTime = static_cast<int64_t>(t + 0.5);
        t = static_cast<double>(LastTickTime) + period;
    }
    double previous = t - period;
    double alpha = (deadline - previous) / (t - previous);
    Interpolate(InterpolationEnabled ? static_cast<float>(alpha) : 1.0f);
}

int32_t DemoApp::Quit(const MSG& message)
{
    QuitRequested = 1;
    if (!SetEvent(QuitEvent))
        GetLastError();  // read and otherwise ignored
    if (Window)
        DestroyWindow(Window);
    return static_cast<int32_t>(message.wParam);
}
