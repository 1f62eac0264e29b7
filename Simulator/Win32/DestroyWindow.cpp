// Destroying a window.
#include "Simulator/Win32/WindowTransitions.h"

#include <windows.h>

BOOL WINAPI DestroyWindow(HWND window)
{
    Win32::System& system = Win32::Enter("DestroyWindow");
    Win32::Window* found = Win32::FindOwnWindow(system, window, "DestroyWindow");
    if (!found || found->Destroying)
        return FALSE;
    Win32::Destroy(system, *found);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window)
{
    return Win32::Enter("IsWindow").Windows.Find(window) != nullptr;
}
