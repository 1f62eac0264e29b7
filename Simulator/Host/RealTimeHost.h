// What a real-time run has besides the machine: Ctrl-C closing the window, the history of the last
// seconds' refreshes when something shows it, and either the program's window mirrored on the X
// server with the pacing view beside it or, headless, the last second's figures once a second. The
// real clock sleeps on their input.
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
#include <optional>

namespace Sim {

class RealTimeHost {
public:
    // Built once every layer is; taken down before the layers go.
    RealTimeHost(RealClock& clock, Machine& machine, Trace& trace, Win32::System& win32, Display::System& display,
                 const std::string& application);
    ~RealTimeHost();
    RealTimeHost(const RealTimeHost&) = delete;
    RealTimeHost& operator=(const RealTimeHost&) = delete;

private:
    RealClock& Clock;
    Interrupt CtrlC;
    std::optional<PacingHistory> History; // when the running line or the pacing view shows it
    std::unique_ptr<X11Window> Window;
    std::unique_ptr<MainWindowMirror> Mirror;
    std::unique_ptr<X11PacingView> View;
};

} // namespace Sim
