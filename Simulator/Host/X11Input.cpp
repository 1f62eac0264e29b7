// The X server's events for the window, as input for the machine: the arrow keys and Escape, the
// window manager's close button (WM_DELETE_WINDOW) or the window's destruction by someone else,
// a new size, iconifying and de-iconifying (minimize, restore), and the keyboard focus coming and
// going (activation). Other keys, moves and the pointer mean nothing to the simulated machine.
#include "Simulator/Host/X11Errors.h"
#include "Simulator/Host/X11WindowState.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <optional>

namespace Host {

namespace {

std::optional<Sim::ScriptKey> KeyOf(KeySym symbol)
{
    switch (symbol) {
    case XK_Left:
        return Sim::ScriptKey::Left;
    case XK_Right:
        return Sim::ScriptKey::Right;
    case XK_Up:
        return Sim::ScriptKey::Up;
    case XK_Down:
        return Sim::ScriptKey::Down;
    case XK_Escape:
        return Sim::ScriptKey::Escape;
    default:
        return std::nullopt;
    }
}

// The focus moving for good between top-level windows: not while a grab (a window manager's
// task switcher) holds the keyboard, and not focus that only follows the pointer.
bool Moves(const XFocusChangeEvent& event)
{
    return (event.mode == NotifyNormal || event.mode == NotifyWhileGrabbed) && event.detail != NotifyPointer &&
           event.detail != NotifyInferior;
}

Sim::ScriptEvent Event(Sim::ScriptVerb verb)
{
    return Sim::ScriptEvent{.Verb = verb};
}

} // namespace

void X11Window::State::Receive(const XEvent& event)
{
    if (Surface && Surface->Took(event))
        return;
    if (event.xany.window != Handle)
        return;
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        Key(event.xkey, event.type == KeyPress);
        break;
    case FocusIn:
        if (Moves(event.xfocus))
            Input(Event("activate"));
        break;
    case FocusOut:
        if (Moves(event.xfocus)) {
            ReleaseHeldKeys();
            Input(Event("deactivate"));
        }
        break;
    case ConfigureNotify:
        Resized(uint32_t(event.xconfigure.width), uint32_t(event.xconfigure.height));
        break;
    case Expose:
        Dirty = Dirty || event.xexpose.count == 0;
        break;
    case ClientMessage:
        if (event.xclient.message_type == Protocols && Atom(event.xclient.data.l[0]) == DeleteWindow)
            Input(Event("close"));
        break;
    case MapNotify:
    case UnmapNotify:
        Placed = Placed || event.type == MapNotify;
        MappedByOthers(event.type == MapNotify);
        if (event.type == MapNotify)
            TakeFocusWithoutManager();
        break;
    case PropertyNotify:
        if (event.xproperty.atom == WmState)
            StateChanged();
        break;
    case DestroyNotify:
        Gone = true;
        Surface.reset();
        Input(Event("close"));
        break;
    default:
        break;
    }
}

// A window manager iconifies a window by unmapping it and de-iconifies it by mapping it again; a
// reparenting one also unmaps and maps it once as it takes it, which a take's last word cancels.
// Maps and unmaps asked for here are not the user's.
void X11Window::State::MappedByOthers(bool mapped)
{
    int& own = mapped ? OwnMaps : OwnUnmaps;
    if (own > 0) {
        --own;
        return;
    }
    Viewable = mapped;
    if (!Managed)
        Iconified = !mapped;
}

// Without a window manager (Xvfb alone) the keys go to the window under the pointer, wherever that
// is: the window takes the focus when it is mapped, as a manager would give it. A manager is the
// one client that redirects the root window's children (ICCCM 4.2.2); with one, the focus is its
// to give.
void X11Window::State::TakeFocusWithoutManager()
{
    XWindowAttributes root{};
    if (!XGetWindowAttributes(Connection, DefaultRootWindow(Connection), &root) ||
        (root.all_event_masks & SubstructureRedirectMask))
        return;
    // A window unmapped again meanwhile cannot take it; it takes it at its next map.
    X11Accepts(Connection, [this] { XSetInputFocus(Connection, Handle, RevertToParent, CurrentTime); });
}

// Under a window manager WM_STATE says whether the window is iconic (ICCCM 4.1.3.1).
void X11Window::State::StateChanged()
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(Connection, Handle, WmState, 0, 2, False, WmState, &type, &format, &count, &after, &data) !=
        Success)
        return;
    if (type == WmState && format == 32 && count >= 1) {
        long state = reinterpret_cast<const long*>(data)[0];
        Managed = true;
        if (state == IconicState || state == NormalState)
            Iconified = state == IconicState;
    }
    if (data)
        XFree(data);
}

// The program hears of an iconify or de-iconify once the take's events agree on it.
void X11Window::State::Settle()
{
    if (!Iconified || *Iconified == Iconic) {
        Iconified.reset();
        return;
    }
    Iconic = *Iconified;
    Iconified.reset();
    Dirty = Dirty || !Iconic;
    Input(Event(Iconic ? Sim::ScriptVerb("minimize") : Sim::ScriptVerb("restore")));
}

// A key held down repeats as further presses (the connection asks for detectable auto-repeat), as
// on Windows.
void X11Window::State::Key(XKeyEvent event, bool down)
{
    std::optional<Sim::ScriptKey> key = KeyOf(XLookupKeysym(&event, 0));
    if (!key)
        return;
    Held[size_t(*key)] = down;
    Sim::ScriptEvent input = Event("key");
    input.Key = *key;
    input.Down = down;
    Input(input);
}

// The window does not see keys released after it lost the focus, so they are released as it goes.
void X11Window::State::ReleaseHeldKeys()
{
    for (size_t key = 0; key < Held.size(); ++key) {
        if (!Held[key])
            continue;
        Held[key] = false;
        Sim::ScriptEvent input = Event("key");
        input.Key = Sim::ScriptKey(key);
        input.Down = false;
        Input(input);
    }
}

// The window is drawn again at its new size when the server exposes it, as it does after every
// resize (the window's bit gravity is the default, ForgetGravity).
void X11Window::State::Resized(uint32_t width, uint32_t height)
{
    if (width == Width && height == Height)
        return;
    Width = width;
    Height = height;
    Sim::ScriptEvent input = Event("resize");
    input.Width = int32_t(width);
    input.Height = int32_t(height);
    Input(input);
}

} // namespace Host
