#include "Simulator/Win32/WindowTransitions.h"

#include "Simulator/Machine/Fatal.h"

namespace Win32 {

namespace {

constexpr UINT HideFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW;

LPARAM Parameter(void* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}

// WM_ACTIVATE's wParam: the state, and in the high word whether the window is minimized.
WPARAM ActivateState(WORD state, const Window& window)
{
    return MAKEWPARAM(state, window.Minimized ? 1 : 0);
}

// The frame's repainting after a change of size.
void PaintFrame(System& system, Window& window)
{
    system.Windows.Send(window, WM_NCPAINT, 1, 0);
    system.Windows.Send(window, WM_ERASEBKGND, 0x0101, 0);
    system.Threads.Current().Queue.NeedsPaint(window.Handle);
}

} // namespace

bool Alive(System& system, const Window& window)
{
    return system.Windows.Find(window.Handle) == &window;
}

Window* FindOwnWindow(System& system, HWND handle, const char* call)
{
    Window* window = system.Windows.Find(handle);
    if (!window) {
        SetThreadError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (window->Thread != system.Threads.Current().Id)
        Sim::Unsupported(call, "a window of another thread");
    return window;
}

void Reposition(System& system, Window& window, int x, int y, int width, int height, UINT flags)
{
    WINDOWPOS changing{window.Handle, nullptr, x, y, width, height, flags};
    system.Windows.Send(window, WM_WINDOWPOSCHANGING, 0, Parameter(&changing));
    if (!Alive(system, window))
        return;
    RECT old = window.Rect;
    RECT oldClient = window.Client;
    UINT done = (changing.flags | SWP_NOZORDER) & ~UINT(SWP_SHOWWINDOW);
    int left = (done & SWP_NOMOVE) ? old.left : changing.x;
    int top = (done & SWP_NOMOVE) ? old.top : changing.y;
    int newWidth = (done & SWP_NOSIZE) ? window.Width() : changing.cx;
    int newHeight = (done & SWP_NOSIZE) ? window.Height() : changing.cy;
    done |= (left == old.left && top == old.top) ? SWP_NOMOVE : 0;
    done |= (newWidth == window.Width() && newHeight == window.Height()) ? SWP_NOSIZE : 0;
    RECT rect{left, top, left + newWidth, top + newHeight};
    if (!(done & SWP_NOSIZE) || (done & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params{{rect, old, oldClient}, &changing};
        system.Windows.Send(window, WM_NCCALCSIZE, TRUE, Parameter(&params));
        if (!Alive(system, window))
            return;
        window.Client = params.rgrc[0];
    } else {
        window.Client = RECT{oldClient.left + left - old.left, oldClient.top + top - old.top,
                             oldClient.right + left - old.left, oldClient.bottom + top - old.top};
    }
    window.Rect = rect;
    if (!window.Visible)
        done |= SWP_NOREDRAW;
    else if (!window.Minimized && !(done & (SWP_NOSIZE | SWP_NOREDRAW)))
        PaintFrame(system, window);
    if (!Alive(system, window))
        return;
    done |= (window.ClientWidth() == oldClient.right - oldClient.left &&
             window.ClientHeight() == oldClient.bottom - oldClient.top)
                ? SWP_NOCLIENTSIZE
                : 0;
    done |= (window.Client.left == oldClient.left && window.Client.top == oldClient.top) ? SWP_NOCLIENTMOVE : 0;
    SendPositionChanged(system, window, done);
}

void SendPositionChanged(System& system, Window& window, UINT flags)
{
    WINDOWPOS changed{window.Handle,   nullptr, window.Rect.left, window.Rect.top, window.Width(),
                      window.Height(), flags};
    system.Windows.Send(window, WM_WINDOWPOSCHANGED, 0, Parameter(&changed));
}

void SetFocusTo(System& system, Window* window)
{
    ThreadState& thread = system.Threads.Current();
    HWND previous = thread.Focus;
    HWND next = window ? window->Handle : nullptr;
    if (previous == next)
        return;
    thread.Focus = next;
    if (Window* old = system.Windows.Find(previous))
        system.Windows.Send(*old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    if (window && Alive(system, *window))
        system.Windows.Send(*window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void Activate(System& system, Window& window)
{
    ThreadState& thread = system.Threads.Current();
    HWND previous = thread.Active;
    if (previous == window.Handle)
        return;
    bool programWasActive = system.Windows.Foreground != nullptr;
    if (Window* old = system.Windows.Find(previous)) {
        system.Windows.Send(*old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(window.Handle));
        system.Windows.Send(*old, WM_ACTIVATE, ActivateState(WA_INACTIVE, *old),
                            reinterpret_cast<LPARAM>(window.Handle));
    }
    if (!Alive(system, window))
        return;
    thread.Active = window.Handle;
    system.Windows.Foreground = window.Handle;
    if (!programWasActive)
        system.Windows.Send(window, WM_ACTIVATEAPP, TRUE, 0);
    system.Windows.Send(window, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(previous));
    system.Windows.Send(window, WM_ACTIVATE, ActivateState(WA_ACTIVE, window), reinterpret_cast<LPARAM>(previous));
}

void DeactivateProgram(System& system)
{
    ThreadState& thread = system.Threads.Current();
    Window* active = system.Windows.Find(thread.Active);
    thread.Active = nullptr;
    system.Windows.Foreground = nullptr;
    if (!active)
        return;
    system.Windows.Send(*active, WM_NCACTIVATE, FALSE, 0);
    system.Windows.Send(*active, WM_ACTIVATE, ActivateState(WA_INACTIVE, *active), 0);
    system.Windows.Send(*active, WM_ACTIVATEAPP, FALSE, 0);
    SetFocusTo(system, nullptr);
}

void HandOnActivation(System& system, Window& window)
{
    if (system.Threads.Current().Active != window.Handle)
        return;
    if (Window* successor = system.Windows.Successor(window))
        Activate(system, *successor);
    else
        DeactivateProgram(system);
}

void Hide(System& system, Window& window)
{
    if (window.Visible) {
        WINDOWPOS changing{window.Handle, nullptr, 0, 0, 0, 0, HideFlags};
        system.Windows.Send(window, WM_WINDOWPOSCHANGING, 0, Parameter(&changing));
        window.Visible = false;
        window.Style &= ~DWORD(WS_VISIBLE);
        system.Threads.Current().Queue.Painted(window.Handle);
        SendPositionChanged(system, window, HideFlags | SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
    }
    HandOnActivation(system, window);
}

void Destroy(System& system, Window& window)
{
    window.Destroying = true;
    Hide(system, window);
    system.Windows.Send(window, WM_DESTROY, 0, 0);
    system.Windows.Send(window, WM_NCDESTROY, 0, 0);
    ThreadState& thread = system.Threads.Current();
    thread.Queue.Forget(window.Handle);
    if (thread.Focus == window.Handle)
        thread.Focus = nullptr;
    if (thread.Active == window.Handle)
        thread.Active = nullptr;
    system.Windows.Forget(window.Handle);
}

} // namespace Win32
