// Minimizing a window and restoring it. A minimized window sits at the iconic position with the
// small size of a minimized caption and an empty client area; it remembers the rectangle it had,
// which restoring puts back. The WINDOWPOS flags are those Wine reports for these changes.
#include "Simulator/Win32/WindowTransitions.h"

#include <cmath>

namespace Win32 {

namespace {

constexpr int IconicPosition = -32000;
constexpr double IconicWidth = 160.0; // at a display scale of 1
constexpr double IconicHeight = 24.0;
// Set in a WINDOWPOS when the window's minimized or maximized state changes.
constexpr UINT StateChanged = 0x8000;
constexpr UINT MinimizeFlags = StateChanged | SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE |
                               SWP_NOZORDER;
constexpr UINT RestoreFlags = StateChanged | SWP_NOCOPYBITS | SWP_FRAMECHANGED;

int Scaled(System& system, double size)
{
    return static_cast<int>(std::lround(size * system.Windows.DisplayScale()));
}

} // namespace

void Minimize(System& system, Window& window)
{
    if (window.Minimized)
        return;
    window.Normal = window.Rect;
    window.Minimized = true;
    window.Style |= WS_MINIMIZE;
    Reposition(system, window, IconicPosition, IconicPosition, Scaled(system, IconicWidth),
               Scaled(system, IconicHeight), MinimizeFlags);
    // A restore that arrived while the window procedure took sent messages on the way (a resize
    // that waits, pumping) came after the minimize, and restoring activates the window: it keeps
    // the activation then.
    if (!Alive(system, window) || !window.Minimized)
        return;
    // The next window in the z-order takes the activation: another of the thread's, or another
    // program's; a minimized window keeps no keyboard focus.
    HandOnActivation(system, window);
    if (system.Threads.Current().Focus == window.Handle)
        SetFocusTo(system, nullptr);
}

void Restore(System& system, Window& window, bool activate)
{
    bool wasMinimized = window.Minimized;
    if (wasMinimized) {
        if (!system.Windows.Send(window, WM_QUERYOPEN, 0, 0) || !Alive(system, window))
            return;
        window.Minimized = false;
        window.Style &= ~DWORD(WS_MINIMIZE);
        const RECT normal = window.Normal;
        Reposition(system, window, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                   RestoreFlags | (activate ? 0 : SWP_NOACTIVATE));
        if (!Alive(system, window))
            return;
    }
    if (!activate)
        return;
    // A window that stayed active while minimized takes its focus back through WM_ACTIVATE.
    if (wasMinimized && system.Threads.Current().Active == window.Handle)
        system.Windows.Send(window, WM_ACTIVATE, WA_ACTIVE, 0);
    else
        Activate(system, window);
}

} // namespace Win32

BOOL WINAPI IsIconic(HWND window)
{
    Win32::System& system = Win32::Enter("IsIconic");
    Win32::Window* found = Win32::FindOwnWindow(system, window, "IsIconic");
    return found && found->Minimized;
}
