// A window class and a window, as the desktop keeps them.
#pragma once

#include <windows.h>

#include <string>

namespace Win32 {

struct WindowClass {
    ATOM Atom = 0;
    std::wstring Name;
    WNDPROC Procedure = nullptr;
    HINSTANCE Instance = nullptr;
};

struct Window {
    HWND Handle = nullptr;
    const WindowClass* Class = nullptr;
    std::wstring Title;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    RECT Rect{};   // the whole window, in screen coordinates
    RECT Client{}; // the client area, in screen coordinates
    LONG_PTR UserData = 0;
    DWORD Thread = 0;
    bool Visible = false;
    bool EverShown = false;
    bool Maximized = false;
    bool Minimized = false; // iconic: at the iconic position, with an empty client area
    bool Destroying = false;
    RECT Normal{}; // while minimized: the rectangle that restoring puts back

    LONG Width() const { return Rect.right - Rect.left; }
    LONG Height() const { return Rect.bottom - Rect.top; }
    LONG ClientWidth() const { return Client.right - Client.left; }
    LONG ClientHeight() const { return Client.bottom - Client.top; }
    // The size type that WM_SIZE reports for the window's state.
    WPARAM SizeType() const { return Minimized ? SIZE_MINIMIZED : Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED; }
};

} // namespace Win32
