// The desktop the windows live on: its size and display scale, the registered window classes, the
// windows by handle, which of them is in the foreground, and sending a message straight to a
// window's procedure. The state a window call changes; the changes themselves are in
// WindowTransitions.h.
#pragma once

#include "Simulator/Win32/Window.h"
#include "Simulator/Win32/WindowFrame.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Win32 {

// A message as a window procedure received it, or as the procedure handed it to DefWindowProcW.
struct MessageEvent {
    HWND Window = nullptr;
    UINT Message = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    bool ToDefault = false;
};

class Desktop {
public:
    static constexpr size_t MaxWindows = 1000;
    static constexpr int MaxNesting = 256;
    // Registered classes take the atoms from 0xC000 up to 0xFFFE.
    static constexpr ATOM FirstClassAtom = 0xC000;
    static constexpr size_t MaxClasses = 0x3FFF;
    // The narrowest a window may be dragged at a scale of 1 (MINMAXINFO's ptMinTrackSize.x).
    static constexpr LONG MinimumTrackWidth = 116;
    // The desktop's size at a scale of 1, and where new windows go.
    static constexpr LONG ScreenWidth = 1920;
    static constexpr LONG ScreenHeight = 1080;
    static constexpr LONG DefaultX = 26;
    static constexpr LONG DefaultY = 26;
    static constexpr LONG DefaultWidth = 960;
    static constexpr LONG DefaultHeight = 768;

    explicit Desktop(double scale) : Scale(scale) {}

    // Registers a class; 0 and the error code when it cannot be.
    ATOM Register(const WNDCLASSEXW& description, DWORD& error);
    // A class by atom (MAKEINTATOM) or by name.
    const WindowClass* FindClass(LPCWSTR nameOrAtom) const;

    Window& Add(const Window& window);
    Window* Find(HWND handle) const;
    // The window is gone: its handle stops being valid. The object stays until the machine ends,
    // since calls still running on its behalf may hold it.
    void Forget(HWND handle);
    // The program's main window: the first top-level window that still exists, or null.
    Window* MainWindow() const;
    // The window that takes the activation when `leaving` is hidden or destroyed while active: a
    // visible window of the same thread that is not minimized (the first made, since there is no
    // z-order), or null.
    Window* Successor(const Window& leaving) const;

    // Calls the window's procedure directly, as SendMessage does on the window's own thread.
    LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

    Borders FrameOf(const Window& window) const { return FrameBorders(window.Style, window.ExStyle, Scale); }
    double DisplayScale() const { return Scale; }
    RECT ScreenRect() const;

    HWND Foreground = nullptr; // the foreground window when it is one of ours; null otherwise

    // Something that watches every message delivered and every one given default handling, as a
    // debugger's message log would; tests use it to see what the program's window procedure did.
    std::function<void(const MessageEvent&)> Watcher;

private:
    const double Scale;
    std::vector<std::unique_ptr<WindowClass>> Classes;
    std::map<uintptr_t, Window*> Live;
    std::vector<std::unique_ptr<Window>> All;
    uintptr_t NextHandle = 0x000A0010;
    int Nesting = 0;
};

} // namespace Win32
