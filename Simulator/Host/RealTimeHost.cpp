#include "Simulator/Host/RealTimeHost.h"

#include "Simulator/Host/RunningLine.h"
#include "Simulator/Host/Watchdog.h"

namespace Sim {

RealTimeHost::RealTimeHost(RealClock& clock, Machine& machine, Trace& trace, Win32::System& win32,
                           Display::System& display, const std::string& application)
    : Clock(clock), CtrlC(machine)
{
    Clock.Listen(CtrlC);
    if (machine.Config().Display == DisplayKind::Headless) {
        // Quiet, nobody reads the history: a refresh need not add to it.
        if (machine.Config().Quiet)
            return;
        History.emplace();
        display.Screen.Observe([this, &trace](const RefreshRecord& refresh, const Display::Screen&) {
            History->Add(refresh, trace.Figures());
        });
        PrintRunningLineEverySecond(machine, *History);
        return;
    }
    // The window hands input over only from Take, which the clock calls once it listens: by then
    // the mirror exists.
    Window = std::make_unique<X11Window>([this](const ScriptEvent& event) { Mirror->Input(event); });
    Mirror = std::make_unique<MainWindowMirror>(win32, display, *Window, application);
    Clock.Listen(*Window);
    BreakWhenHostStalls(Window->Descriptor());
    if (!machine.Config().PacingView)
        return;
    History.emplace();
    View = std::make_unique<X11PacingView>();
    Clock.Listen(*View);
    BreakWhenHostStalls(View->Descriptor());
    // After the mirror's observer, so that the program's host window exists to be placed beside.
    display.Screen.Observe([this, &trace](const RefreshRecord& refresh, const Display::Screen&) {
        History->Add(refresh, trace.Figures());
        HostWork drawing;
        View->Draw(*History, Window->Id());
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

} // namespace Sim
