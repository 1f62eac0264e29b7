// Showing, hiding and minimizing a window. Showing activates the window unless the command says
// otherwise, and the first show sends WM_SIZE and WM_MOVE itself.
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/WindowTransitions.h"

#include <windows.h>

namespace {

constexpr UINT ShowFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW;

LPARAM Parameter(void* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}

// Fills the screen's work area, the frame just outside it.
void Maximize(Win32::System& system, Win32::Window& window)
{
    Win32::Borders borders = system.Windows.FrameOf(window);
    RECT screen = system.Windows.ScreenRect();
    window.Maximized = true;
    Win32::Reposition(system, window, -borders.Left, -borders.Top, screen.right + borders.Left + borders.Right,
                      screen.bottom + borders.Top + borders.Bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Show(Win32::System& system, Win32::Window& window, bool activate)
{
    UINT flags = ShowFlags | (activate ? 0 : SWP_NOACTIVATE);
    system.Windows.Send(window, WM_SHOWWINDOW, TRUE, 0);
    WINDOWPOS changing{window.Handle, nullptr, 0, 0, 0, 0, flags};
    system.Windows.Send(window, WM_WINDOWPOSCHANGING, 0, Parameter(&changing));
    window.Visible = true;
    window.Style |= WS_VISIBLE;
    if (activate)
        Win32::Activate(system, window);
    system.Windows.Send(window, WM_NCPAINT, 1, 0);
    system.Windows.Send(window, WM_ERASEBKGND, 0x0101, 0);
    SendPositionChanged(system, window, flags | SWP_NOZORDER | SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
    if (!window.EverShown) {
        window.EverShown = true;
        system.Windows.Send(window, WM_SIZE, window.SizeType(),
                            MAKELPARAM(window.ClientWidth(), window.ClientHeight()));
        system.Windows.Send(window, WM_MOVE, 0, MAKELPARAM(window.Client.left, window.Client.top));
    }
    system.Threads.Current().Queue.NeedsPaint(window.Handle);
}

} // namespace

BOOL WINAPI ShowWindow(HWND window, int showCommand)
{
    Win32::System& system = Win32::Enter("ShowWindow");
    Win32::Window* found = Win32::FindOwnWindow(system, window, "ShowWindow");
    if (!found)
        return FALSE;
    bool wasVisible = found->Visible;
    bool activate = true;
    bool restore = false; // a minimized window goes back to where it was
    switch (showCommand) {
    case SW_HIDE:
        Win32::Hide(system, *found);
        return wasVisible;
    case SW_MINIMIZE:
        if (!wasVisible)
            Sim::Unsupported("ShowWindow", "minimizing a hidden window");
        Win32::Minimize(system, *found);
        return TRUE;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        restore = true;
        break;
    case SW_SHOW:
        break;
    case SW_SHOWNOACTIVATE:
        restore = true;
        activate = false;
        break;
    case SW_SHOWNA:
        activate = false;
        break;
    case SW_SHOWMAXIMIZED:
        if (found->Minimized)
            Sim::Unsupported("ShowWindow", "maximizing a minimized window");
        if (!found->Maximized)
            Maximize(system, *found);
        break;
    default:
        Sim::Unsupported("ShowWindow", "show command " + std::to_string(showCommand));
    }
    if (!wasVisible && found->Minimized)
        Sim::Unsupported("ShowWindow", "showing a hidden minimized window");
    if (wasVisible) {
        if (restore)
            Win32::Restore(system, *found, activate);
        else if (activate)
            Win32::Activate(system, *found);
        return TRUE;
    }
    Show(system, *found, activate);
    return FALSE;
}
