// Creating a window: WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE, all sent
// directly; no WM_SIZE or WM_MOVE until the window is first shown.
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/WindowTransitions.h"

#include <windows.h>

#include <cmath>

namespace {

using Win32::Desktop;

LONG Scaled(LONG value, double scale)
{
    return static_cast<LONG>(std::lround(value * scale));
}

void CheckSupported(DWORD exStyle, DWORD style, HWND parent, HMENU menu)
{
    if (style & ~Win32::SupportedStyles)
        Sim::Unsupported("CreateWindowExW", "window style bits " + std::to_string(style & ~Win32::SupportedStyles));
    if (exStyle & ~Win32::SupportedExStyles)
        Sim::Unsupported("CreateWindowExW",
                         "extended style bits " + std::to_string(exStyle & ~Win32::SupportedExStyles));
    if (parent || menu)
        Sim::Unsupported("CreateWindowExW", "a parent window or a menu");
}

// Where the system puts a window whose position or size is left to it.
RECT PlaceWindow(int x, int y, int width, int height, double scale)
{
    if (x == CW_USEDEFAULT) {
        x = Scaled(Desktop::DefaultX, scale);
        y = Scaled(Desktop::DefaultY, scale);
    }
    if (width == CW_USEDEFAULT) {
        width = Scaled(Desktop::DefaultWidth, scale);
        height = Scaled(Desktop::DefaultHeight, scale);
    }
    return RECT{x, y, x + width, y + height};
}

MINMAXINFO DefaultMinMax(const Win32::System& system, const Win32::Window& window)
{
    Win32::Borders borders = system.Windows.FrameOf(window);
    RECT screen = system.Windows.ScreenRect();
    MINMAXINFO info{};
    info.ptMaxSize = POINT{screen.right + borders.Left + borders.Right, screen.bottom + borders.Top + borders.Bottom};
    info.ptMaxPosition = POINT{-borders.Left, -borders.Top};
    info.ptMinTrackSize = POINT{Scaled(Desktop::MinimumTrackWidth, system.Windows.DisplayScale()),
                                borders.Top + borders.Bottom};
    info.ptMaxTrackSize = info.ptMaxSize;
    return info;
}

} // namespace

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    Win32::System& system = Win32::Enter("CreateWindowExW");
    CheckSupported(exStyle, style, parent, menu);
    const Win32::WindowClass* windowClass = system.Windows.FindClass(className);
    if (!windowClass) {
        Win32::SetThreadError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (system.Machine.Fails("CreateWindowExW")) {
        Win32::SetThreadError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Win32::Window description;
    description.Class = windowClass;
    description.Title = windowName ? windowName : L"";
    description.Style = (style & ~DWORD(WS_VISIBLE)) | ((style & WS_POPUP) ? 0 : WS_CLIPSIBLINGS);
    description.ExStyle = exStyle;
    description.Rect = PlaceWindow(x, y, width, height, system.Windows.DisplayScale());
    description.Client = Win32::ClientInside(description.Rect, system.Windows.FrameOf(description));
    description.Thread = system.Threads.Current().Id;
    Win32::Window& window = system.Windows.Add(description);
    HWND handle = window.Handle;

    MINMAXINFO limits = DefaultMinMax(system, window);
    system.Windows.Send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    CREATESTRUCTW create{param,           instance,         menu,
                         parent,          window.Height(),  window.Width(),
                         window.Rect.top, window.Rect.left, static_cast<LONG>(style),
                         windowName,      className,        exStyle};
    if (!system.Windows.Send(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        system.Windows.Forget(handle);
        return nullptr;
    }
    RECT client = window.Rect;
    system.Windows.Send(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    window.Client = client;
    if (system.Windows.Send(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        Win32::Destroy(system, window);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}
