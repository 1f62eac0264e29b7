#include "Simulator/Host/X11Window.h"

#include "Simulator/Host/Stretch.h"
#include "Simulator/Host/X11Connection.h"
#include "Simulator/Host/X11Errors.h"
#include "Simulator/Host/X11Events.h"
#include "Simulator/Host/X11WindowState.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Quoting.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Host {

namespace {

// The largest window the X protocol can describe.
constexpr uint32_t MaxSide = 32767;

[[noreturn]] void Unusable(const std::string& why)
{
    const char* name = std::getenv("DISPLAY");
    Sim::Fatal(Sim::ExitCode::BadSettings, std::string("PLAINPANE_SIM_DISPLAY=x11: ") + why +
                                               " (DISPLAY=" + Sim::Quoted(name ? name : "") + "); accepted: headless");
}

uint32_t Side(uint32_t size)
{
    return std::clamp<uint32_t>(size, 1, MaxSide);
}

} // namespace

X11Window::X11Window(WindowInput input) : S(std::make_unique<State>())
{
    HandleX11Errors();
    S->Connection = XOpenDisplay(nullptr);
    if (!S->Connection)
        Unusable("cannot open the X display");
    std::optional<PixelFormat> format = ServerPixelFormat(S->Connection);
    if (!format)
        Unusable("the X screen is not 24-bit TrueColor in 32-bit pixels, which the window needs");
    S->Format = *format;
    S->Input = std::move(input);
    S->Protocols = XInternAtom(S->Connection, "WM_PROTOCOLS", False);
    S->DeleteWindow = XInternAtom(S->Connection, "WM_DELETE_WINDOW", False);
    S->NetWmName = XInternAtom(S->Connection, "_NET_WM_NAME", False);
    S->Utf8String = XInternAtom(S->Connection, "UTF8_STRING", False);
    S->WmState = XInternAtom(S->Connection, "WM_STATE", False);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(S->Connection, True, &detectable);
    if (!detectable)
        Sim::Warn("the X server cannot tell a held key's repeats from releases; a held key comes and goes");
}

X11Window::~X11Window()
{
    S->Surface.reset();
    // Requests still on their way to a window someone else destroyed come back refused: they must
    // do so while the window is watched, or the refusal stops a run that ended well. A server that
    // does not answer is sent nothing more.
    bool answers = X11Answers(S->Connection);
    if (answers && S->Handle && !S->Gone)
        XDestroyWindow(S->Connection, S->Handle);
    StopWatching(S->Handle);
    CloseX11(S->Connection, answers);
}

void X11Window::State::Create(const WindowLook& look)
{
    int screen = DefaultScreen(Connection);
    Width = Side(look.ClientWidth);
    Height = Side(look.ClientHeight);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(Connection, screen);
    attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | ExposureMask |
                            PropertyChangeMask;
    Handle = XCreateWindow(Connection, RootWindow(Connection, screen), 0, 0, Width, Height, 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    OthersMayDestroy(Handle);
    XSetWMProtocols(Connection, Handle, &DeleteWindow, 1);
    XClassHint names{const_cast<char*>("plainpane"), const_cast<char*>("Plainpane")};
    XSetClassHint(Connection, Handle, &names);
    Surface = std::make_unique<X11Surface>(Connection, Handle, Width, Height);
}

// Only a request that changes the window's state brings a notification.
void X11Window::State::Map()
{
    XMapWindow(Connection, Handle);
    OwnMaps += Viewable ? 0 : 1;
    Viewable = true;
}

void X11Window::State::Unmap()
{
    XUnmapWindow(Connection, Handle);
    OwnUnmaps += Viewable ? 1 : 0;
    Viewable = false;
}

// The program minimized or restored its window: the window manager is asked to iconify the host
// window (ICCCM 4.1.4), and mapping it again de-iconifies it. Without a window manager an iconify
// changes nothing on the screen.
void X11Window::State::Iconify(bool iconic)
{
    Iconic = iconic;
    if (iconic) {
        XIconifyWindow(Connection, Handle, DefaultScreen(Connection));
    } else {
        Map();
        Dirty = true;
    }
}

void X11Window::State::Retitle(const std::string& title)
{
    XStoreName(Connection, Handle, title.c_str());
    XChangeProperty(Connection, Handle, NetWmName, Utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
}

void X11Window::Follow(const WindowLook& look)
{
    if (S->Gone)
        return;
    if (!S->Handle) {
        if (!look.Visible)
            return;
        S->Create(look);
    }
    if (look.Title != S->Look.Title)
        S->Retitle(look.Title);
    bool programResized = look.ClientWidth != S->Look.ClientWidth || look.ClientHeight != S->Look.ClientHeight;
    if (programResized && (Side(look.ClientWidth) != S->Width || Side(look.ClientHeight) != S->Height))
        XResizeWindow(S->Connection, S->Handle, Side(look.ClientWidth), Side(look.ClientHeight));
    if (look.Visible != S->Mapped) {
        if (look.Visible)
            S->Map();
        else
            S->Unmap();
        S->Mapped = look.Visible;
        S->Dirty = true;
    }
    // Only the program's own change: after the user's iconify the program follows a little later.
    if (look.Visible && look.Minimized != S->Look.Minimized && look.Minimized != S->Iconic)
        S->Iconify(look.Minimized);
    S->Look = look;
    XFlush(S->Connection);
}

void X11Window::Show(const WindowImage& image, bool changed)
{
    if (!S->Handle || S->Gone || DestroyedByOthers(S->Handle) || !S->Mapped || S->Iconic || !(changed || S->Dirty))
        return;
    // The server has not taken the last image yet: this one goes at a later refresh, rather than
    // the machine waiting for a server that may be held by another client for as long as it likes.
    if (!S->Surface->Free()) {
        S->Dirty = true;
        return;
    }
    HostPixels pixels = S->Surface->Pixels(S->Width, S->Height);
    Stretch(image, pixels, S->Format);
    S->Surface->Put();
    S->Dirty = false;
}

unsigned long X11Window::Id() const
{
    return S->Placed && S->Mapped && !S->Gone && !DestroyedByOthers(S->Handle) ? S->Handle : 0;
}

uint64_t X11Window::Size() const
{
    return uint64_t{S->Width} << 16 | S->Height;
}

int X11Window::Descriptor() const
{
    return Host::Descriptor(S->Connection);
}

bool X11Window::Buffered() const
{
    return Host::Buffered(S->Connection);
}

void X11Window::Take()
{
    TakeEvents(S->Connection, [this](const XEvent& event) { S->Receive(event); });
    S->Settle();
}

} // namespace Host
