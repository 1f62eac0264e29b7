// The system's default handling of window messages.
#include "Simulator/Win32/WindowTransitions.h"

#include <windows.h>

namespace {

// WM_WINDOWPOSCHANGED: WM_MOVE and WM_SIZE for what changed.
void ReportPosition(Win32::System& system, Win32::Window& window, const WINDOWPOS& position)
{
    if (!(position.flags & SWP_NOCLIENTMOVE))
        system.Windows.Send(window, WM_MOVE, 0, MAKELPARAM(window.Client.left, window.Client.top));
    if (!(position.flags & SWP_NOCLIENTSIZE) && system.Windows.Find(window.Handle))
        system.Windows.Send(window, WM_SIZE, window.SizeType(),
                            MAKELPARAM(window.ClientWidth(), window.ClientHeight()));
}

// The window menu's commands, the caption's buttons and the taskbar's: close, minimize, restore.
void SystemCommand(Win32::System& system, Win32::Window& window, WPARAM command)
{
    switch (command) {
    case SC_CLOSE:
        system.Windows.Send(window, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        if (window.Visible)
            Win32::Minimize(system, window);
        break;
    case SC_RESTORE:
        Win32::Restore(system, window, true);
        break;
    default:
        break;
    }
}

} // namespace

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32::System& system = Win32::Enter("DefWindowProcW");
    Win32::Window* found = Win32::FindOwnWindow(system, window, "DefWindowProcW");
    if (!found)
        return 0;
    if (system.Windows.Watcher)
        system.Windows.Watcher(Win32::MessageEvent{window, message, wParam, lParam, true});
    switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
        return TRUE;
    case WM_NCCALCSIZE: {
        // A minimized window's client area is empty, at its top-left corner.
        RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        *rect = found->Minimized ? RECT{rect->left, rect->top, rect->left, rect->top}
                                 : Win32::ClientInside(*rect, system.Windows.FrameOf(*found));
        return 0;
    }
    case WM_WINDOWPOSCHANGING:
        if (!(reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_NOSIZE)) {
            MINMAXINFO limits{};
            system.Windows.Send(*found, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        }
        return 0;
    case WM_WINDOWPOSCHANGED:
        ReportPosition(system, *found, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_ACTIVATE:
        // A window activated while minimized does not take the keyboard focus.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0)
            Win32::SetFocusTo(system, found);
        return 0;
    case WM_QUERYOPEN:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        SystemCommand(system, *found, wParam & 0xFFF0);
        return 0;
    case WM_PAINT:
        system.Threads.Current().Queue.Painted(window);
        return 0;
    default:
        // Everything else (WM_CREATE, WM_SIZE, WM_MOVE, WM_SETFOCUS, keyboard messages, ...) needs
        // nothing from the system, and its result is 0.
        return 0;
    }
}
