// The program's main window mirrored in a window on the host: at every refresh the host window
// takes the main window's title (followed by the program's name and the simulated refresh rate),
// size and visibility and shows the screen's image; what the user does to the host window reaches
// the program as the system's input would (Machine::Inject).
#pragma once

#include "Simulator/Display/System.h"
#include "Simulator/Host/HostWindow.h"
#include "Simulator/Win32/System.h"

namespace Host {

class MainWindowMirror {
public:
    // The mirror must outlive every refresh: the screen keeps its observer until the display goes.
    // `application` is the program's name, which the host window's title carries.
    MainWindowMirror(Win32::System& win32, Display::System& display, HostWindow& window, std::string application);

    // What the user did to the host window.
    void Input(const Sim::ScriptEvent& event);

private:
    void Refreshed(const Sim::RefreshRecord& refresh, const Display::ScreenImage& image);

    Win32::System& TheWin32;
    Display::System& TheDisplay;
    HostWindow& Host;
    std::string Application;
};

} // namespace Host
