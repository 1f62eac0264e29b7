// Which window is active, in the foreground and has the keyboard focus.
#include "Simulator/Win32/WindowTransitions.h"

#include <windows.h>

HWND WINAPI GetActiveWindow(void)
{
    return Win32::Enter("GetActiveWindow").Threads.Current().Active;
}

HWND WINAPI GetForegroundWindow(void)
{
    return Win32::Enter("GetForegroundWindow").Windows.Foreground;
}

HWND WINAPI GetFocus(void)
{
    return Win32::Enter("GetFocus").Threads.Current().Focus;
}

// Within the calling thread the active window changes at once, without WM_ACTIVATEAPP.
BOOL WINAPI SetForegroundWindow(HWND window)
{
    Win32::System& system = Win32::Enter("SetForegroundWindow");
    Win32::Window* found = Win32::FindOwnWindow(system, window, "SetForegroundWindow");
    if (!found)
        return FALSE;
    Win32::Activate(system, *found);
    return TRUE;
}
