// A window's user data and styles. Neither call clears the last error when it succeeds: a caller
// that must tell a stored 0 from a failure clears it first.
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/WindowTransitions.h"

#include <windows.h>

LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index)
{
    Win32::System& system = Win32::Enter("GetWindowLongPtrW");
    if (index != GWLP_USERDATA && index != GWL_STYLE && index != GWL_EXSTYLE)
        Sim::Unsupported("GetWindowLongPtrW", "index " + std::to_string(index));
    Win32::Window* found = Win32::FindOwnWindow(system, window, "GetWindowLongPtrW");
    if (!found)
        return 0;
    if (index == GWL_STYLE)
        return found->Style;
    if (index == GWL_EXSTYLE)
        return found->ExStyle;
    return found->UserData;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR newValue)
{
    Win32::System& system = Win32::Enter("SetWindowLongPtrW");
    if (index != GWLP_USERDATA)
        Sim::Unsupported("SetWindowLongPtrW", "index " + std::to_string(index));
    Win32::Window* found = Win32::FindOwnWindow(system, window, "SetWindowLongPtrW");
    if (!found)
        return 0;
    if (system.Machine.Fails("SetWindowLongPtrW")) {
        Win32::SetThreadError(ERROR_ACCESS_DENIED);
        return 0;
    }
    LONG_PTR previous = found->UserData;
    found->UserData = newValue;
    return previous;
}
