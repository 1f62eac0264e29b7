#include "Simulator/Host/RealTimeHost.h"

#include "Simulator/Host/RunningLine.h"
#include "Simulator/Host/Watchdog.h"

namespace Host {

bool RealTimeHost::NeedsHistory(const Sim::Settings& settings)
{
    return settings.Clock == Sim::ClockKind::Real &&
           (settings.Display == Sim::DisplayKind::Headless ? !settings.Quiet : settings.PacingView);
}

RealTimeHost::RealTimeHost(RealClock& clock, Sim::Machine& machine, const PacingHistory* history, Win32::System& win32,
                           Display::System& display, const std::string& application)
    : Clock(clock), CtrlC(machine)
{
    Clock.Listen(CtrlC);
    if (machine.Config().Display == Sim::DisplayKind::Headless) {
        if (history)
            PrintRunningLineEverySecond(machine, *history);
        return;
    }
    // The window hands input over only from Take, which the clock calls once it listens: by then
    // the mirror exists.
    Window = std::make_unique<X11Window>([this](const Sim::ScriptEvent& event) { Mirror->Input(event); });
    Mirror = std::make_unique<MainWindowMirror>(win32, display, *Window, application);
    Clock.Listen(*Window);
    BreakWhenHostStalls(Window->Descriptor());
    if (!history)
        return;
    View = std::make_unique<X11PacingView>();
    Clock.Listen(*View);
    BreakWhenHostStalls(View->Descriptor());
    // After the mirror's observer, so that the program's host window exists to be placed beside.
    display.Screen.Observe([this, history, &display, application](const Sim::RefreshRecord&, const Display::Screen&) {
        HostWork drawing;
        View->Draw(*history, Window->Id(), Window->Size(), application, display.Monitor.RateHz());
    });
}

RealTimeHost::~RealTimeHost()
{
    if (View) {
        ForgetConnection(View->Descriptor());
        Clock.Forget(*View);
    }
    if (Window) {
        ForgetConnection(Window->Descriptor());
        Clock.Forget(*Window);
    }
    Clock.Forget(CtrlC);
}

} // namespace Host
