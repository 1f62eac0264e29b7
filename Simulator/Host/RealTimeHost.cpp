#include "Simulator/Host/RealTimeHost.h"

#include "Simulator/Host/Summary.h"

namespace Sim {

RealTimeHost::RealTimeHost(RealClock& clock, Machine& machine, Trace& trace, Win32::System& win32,
                           Display::System& display, const std::string& application)
    : Clock(clock), CtrlC(machine)
{
    Clock.Listen(CtrlC);
    if (machine.Config().Display == DisplayKind::Headless) {
        if (!machine.Config().Quiet)
            PrintSummaryEverySecond(machine, trace);
        return;
    }
    // The window hands input over only from Take, which the clock calls once it listens: by then
    // the mirror exists.
    Window = std::make_unique<X11Window>([this](const ScriptEvent& event) { Mirror->Input(event); });
    Mirror = std::make_unique<MainWindowMirror>(win32, display, *Window, application);
    Clock.Listen(*Window);
}

RealTimeHost::~RealTimeHost()
{
    if (Window)
        Clock.Forget(*Window);
    Clock.Forget(CtrlC);
}

} // namespace Sim
