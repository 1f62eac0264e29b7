// The calls on a window's rectangles: SetWindowPos and MoveWindow move and size it, GetWindowRect
// and GetClientRect read them, AdjustWindowRectEx gives the window rectangle around a client one.
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/WindowTransitions.h"

#include <windows.h>

namespace {

constexpr UINT SupportedFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                                SWP_FRAMECHANGED | SWP_NOOWNERZORDER;

// One of a window's rectangles, for the calls that read them (each a fail point).
BOOL ReadRectangle(const char* call, HWND window, LPRECT rect, RECT (*read)(const Win32::Window&))
{
    Win32::System& system = Win32::Enter(call);
    Win32::Window* found = Win32::FindOwnWindow(system, window, call);
    if (!found)
        return FALSE;
    if (system.Machine.Fails(call)) {
        Win32::SetThreadError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = read(*found);
    return TRUE;
}

} // namespace

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Win32::System& system = Win32::Enter("SetWindowPos");
    if (flags & ~SupportedFlags)
        Sim::Unsupported("SetWindowPos", "flags " + std::to_string(flags & ~SupportedFlags));
    if (insertAfter && !(flags & SWP_NOZORDER))
        Sim::Unsupported("SetWindowPos", "changes of the z-order");
    Win32::Window* found = Win32::FindOwnWindow(system, window, "SetWindowPos");
    if (!found)
        return FALSE;
    Win32::Reposition(system, *found, x, y, width, height, flags | SWP_NOZORDER);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    Win32::System& system = Win32::Enter("MoveWindow");
    Win32::Window* found = Win32::FindOwnWindow(system, window, "MoveWindow");
    if (!found)
        return FALSE;
    if (system.Machine.Fails("MoveWindow")) {
        Win32::SetThreadError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Win32::Reposition(system, *found, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    return ReadRectangle("GetWindowRect", window, rect, [](const Win32::Window& found) { return found.Rect; });
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
    return ReadRectangle("GetClientRect", window, rect, [](const Win32::Window& found) {
        return RECT{0, 0, found.ClientWidth(), found.ClientHeight()};
    });
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    Win32::System& system = Win32::Enter("AdjustWindowRectEx");
    if (menu)
        Sim::Unsupported("AdjustWindowRectEx", "a menu bar");
    Win32::Borders borders = Win32::FrameBorders(style, exStyle, system.Windows.DisplayScale());
    *rect = RECT{rect->left - borders.Left, rect->top - borders.Top, rect->right + borders.Right,
                 rect->bottom + borders.Bottom};
    return TRUE;
}
