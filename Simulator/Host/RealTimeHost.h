// What a real-time run has besides the machine: Ctrl-C closing the window, and either the program's
// window mirrored on the X server with the pacing view beside it or, headless, the last second's
// figures once a second, both from the session's history of the last seconds' refreshes. The real
// clock sleeps on their input.
#pragma once

#include "Simulator/Display/System.h"
#include "Simulator/Host/Interrupt.h"
#include "Simulator/Host/MainWindowMirror.h"
#include "Simulator/Host/PacingHistory.h"
#include "Simulator/Host/RealClock.h"
#include "Simulator/Host/X11PacingView.h"
#include "Simulator/Host/X11Window.h"
#include "Simulator/Machine/Machine.h"
#include "Simulator/Machine/Trace.h"
#include "Simulator/Win32/System.h"

#include <memory>

namespace Host {

class RealTimeHost {
public:
    // Built once every layer is; taken down before the layers go. `history` is there when the
    // settings show it (NeedsHistory), filled already at every refresh.
    RealTimeHost(RealClock& clock, Sim::Machine& machine, const PacingHistory* history, Win32::System& win32,
                 Display::System& display, const std::string& application);

    // Whether a real-time run with `settings` shows the history: the running line or the view.
    static bool NeedsHistory(const Sim::Settings& settings);
    ~RealTimeHost();
    RealTimeHost(const RealTimeHost&) = delete;
    RealTimeHost& operator=(const RealTimeHost&) = delete;

private:
    RealClock& Clock;
    Interrupt CtrlC;
    std::unique_ptr<X11Window> Window;
    std::unique_ptr<MainWindowMirror> Mirror;
    std::unique_ptr<X11PacingView> View;
};

} // namespace Host
