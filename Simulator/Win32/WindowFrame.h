// The non-client frame: how far the caption and the borders reach into a window's rectangle, from
// its styles and the display scale.
#pragma once

#include <windows.h>

namespace Win32 {

struct Borders {
    LONG Left = 0;
    LONG Top = 0;
    LONG Right = 0;
    LONG Bottom = 0;
};

// The styles a window of this machine may have; any other bit is outside the simulated subset.
constexpr DWORD SupportedStyles = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD SupportedExStyles = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

Borders FrameBorders(DWORD style, DWORD exStyle, double scale);

// The client rectangle inside a window rectangle (both in the same coordinates).
RECT ClientInside(const RECT& window, const Borders& borders);

} // namespace Win32
