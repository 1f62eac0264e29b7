// The changes of a window's state that the window calls share: moving and sizing it, activating
// it, giving it the focus, hiding, minimizing and destroying it, each with the messages it sends on
// the way; and finding the caller's own window behind a handle. Minimizing and restoring are in
// Minimize.cpp; the calls built on these live in a file each (WindowRectangles.cpp, ShowWindow.cpp,
// DestroyWindow.cpp, ...).
#pragma once

#include "Simulator/Win32/System.h"

namespace Win32 {

// The window behind a handle, when it exists and belongs to the calling thread. Sets
// ERROR_INVALID_WINDOW_HANDLE and returns null for a handle that names no window.
Window* FindOwnWindow(System& system, HWND handle, const char* call);
// The window still exists: a message sent on the way did not destroy it.
bool Alive(System& system, const Window& window);

// SetWindowPos without SWP_HIDEWINDOW, and with SWP_SHOWWINDOW only for a window already visible:
// WM_WINDOWPOSCHANGING with the values as given, then the new rectangles (WM_NCCALCSIZE when the
// size changes), the frame's painting (none for a minimized window), and WM_WINDOWPOSCHANGED with
// the real values and flags saying what did not change (the z-order never does).
void Reposition(System& system, Window& window, int x, int y, int width, int height, UINT flags);
// WM_WINDOWPOSCHANGED with the window's rectangle as it now is and `flags`.
void SendPositionChanged(System& system, Window& window, UINT flags);

// Activation within the calling thread, and of the whole program against other programs.
void Activate(System& system, Window& window);
void DeactivateProgram(System& system);
void SetFocusTo(System& system, Window* window);
// When `window` is active: another visible window of the thread takes the activation, or, when
// there is none, the program loses it.
void HandOnActivation(System& system, Window& window);

// Hides a visible window (the messages of SWP_HIDEWINDOW). If it was active, another visible
// window of the thread takes the activation, or, when there is none, the program loses it.
void Hide(System& system, Window& window);

// Minimizes a visible window to its iconic position, then hands the activation on as hiding does.
void Minimize(System& system, Window& window);
// Puts a minimized window back where it was, unless it refuses (WM_QUERYOPEN), then activates it
// when asked to. A window that is not minimized is only activated.
void Restore(System& system, Window& window, bool activate);

// DestroyWindow: hide, deactivate, WM_DESTROY, WM_NCDESTROY.
void Destroy(System& system, Window& window);

} // namespace Win32
