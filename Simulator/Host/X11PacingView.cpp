#include "Simulator/Host/X11PacingView.h"

#include "Simulator/Host/X11Connection.h"
#include "Simulator/Host/X11Errors.h"
#include "Simulator/Host/X11Events.h"
#include "Simulator/Host/X11Surface.h"
#include "Simulator/Machine/Fatal.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

namespace Host {

namespace {

constexpr int Width = int(PacingPicture::Width);
constexpr int Height = int(PacingPicture::Height);
constexpr int Gap = 12;                                             // between the program's window and the view
constexpr Sim::Ticks LeastBetweenDraws = Sim::TicksPerSecond / 250; // every refresh, up to 250 Hz
constexpr Sim::Ticks PlaceEvery = Sim::TicksPerSecond;              // how often it follows the program's window

} // namespace

struct X11PacingView::State {
    ::Display* Connection = nullptr;
    PixelFormat Format;
    Atom Protocols = 0;
    Atom DeleteWindow = 0;
    ::Window Handle = 0;
    std::unique_ptr<X11Surface> Surface;
    PacingPicture Picture{"PLAINPANE_SIM_PACING_VIEW=1"};
    bool Closed = false; // the user closed it, or someone destroyed it
    Sim::Ticks LastDrawn = 0;
    Sim::Ticks LastPlaced = 0;
    uint64_t BesideSize = 0; // the program's window's size when the view was last placed

    void Create(::Window beside);
    void Place(::Window beside);
    void Close(bool destroyWindow);
    void Receive(const XEvent& event);
};

X11PacingView::X11PacingView() : S(std::make_unique<State>())
{
    S->Connection = XOpenDisplay(nullptr);
    if (!S->Connection)
        Sim::Fatal(Sim::ExitCode::BadSettings,
                   "PLAINPANE_SIM_PACING_VIEW=1: cannot open the X display for the pacing view; "
                   "accepted: 0");
    // The program's window has checked the screen already.
    S->Format = ServerPixelFormat(S->Connection).value_or(PixelFormat{});
    S->Protocols = XInternAtom(S->Connection, "WM_PROTOCOLS", False);
    S->DeleteWindow = XInternAtom(S->Connection, "WM_DELETE_WINDOW", False);
}

X11PacingView::~X11PacingView()
{
    S->Close(true);
    CloseX11(S->Connection, X11Answers(S->Connection));
}

void X11PacingView::State::Create(::Window beside)
{
    int screen = DefaultScreen(Connection);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(Connection, screen);
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    Handle = XCreateWindow(Connection, RootWindow(Connection, screen), 0, 0, Width, Height, 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    OthersMayDestroy(Handle);
    XSetWMProtocols(Connection, Handle, &DeleteWindow, 1);
    XStoreName(Connection, Handle, "Plainpane pacing");
    XClassHint names{const_cast<char*>("plainpane-pacing"), const_cast<char*>("Plainpane")};
    XSetClassHint(Connection, Handle, &names);
    // The view takes no keys: a window manager need not give it the focus.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(Connection, Handle, &hints);
    Surface = std::make_unique<X11Surface>(Connection, Handle, Width, Height);
    Place(beside);
    XMapWindow(Connection, Handle);
}

// To the right of the program's window; below it where the screen has no room on the right; to
// the right all the same where it has none below either, so that it never covers the program.
void X11PacingView::State::Place(::Window beside)
{
    int x = 0;
    int y = 0;
    ::Window child = 0;
    ::Window root = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!X11Accepts(Connection, [&] {
            XGetGeometry(Connection, beside, &root, &x, &y, &width, &height, &border, &depth);
            XTranslateCoordinates(Connection, beside, root, 0, 0, &x, &y, &child);
        }))
        return; // the program's window went away meanwhile; it is placed again later
    int screenWidth = DisplayWidth(Connection, DefaultScreen(Connection));
    int screenHeight = DisplayHeight(Connection, DefaultScreen(Connection));
    int right = x + int(width) + Gap;
    int below = y + int(height) + Gap;
    bool roomRight = right + Width <= screenWidth;
    bool roomBelow = below + Height <= screenHeight;
    int placeX = roomRight || !roomBelow ? right : x;
    int placeY = roomRight || !roomBelow ? y : below;
    XSizeHints hints{};
    hints.flags = USPosition | PMinSize | PMaxSize;
    hints.x = placeX;
    hints.y = placeY;
    hints.min_width = hints.max_width = Width;
    hints.min_height = hints.max_height = Height;
    XSetWMNormalHints(Connection, Handle, &hints);
    XMoveWindow(Connection, Handle, placeX, placeY);
}

// The user closed the view, someone destroyed it (`destroyWindow` false), or the run ends.
void X11PacingView::State::Close(bool destroyWindow)
{
    if (Handle && !Closed) {
        // Draws still on their way to a view someone destroyed come back refused while it is watched.
        X11Answers(Connection);
        StopWatching(Handle);
        Surface.reset();
        if (destroyWindow)
            XDestroyWindow(Connection, Handle);
        XFlush(Connection);
    }
    Closed = true;
}

void X11PacingView::Draw(const PacingHistory& history, unsigned long beside, uint64_t besideSize,
                         const std::string& program, double rateHz)
{
    // A server that is behind (another client holds it) is sent no more until it catches up.
    if (S->Closed || beside == 0 || history.Size() == 0 || X11Backlogged(S->Connection))
        return;
    Sim::Ticks now = history.FromNewest(0).Time;
    if (!S->Handle) {
        S->Create(::Window(beside));
        S->LastPlaced = now;
        S->BesideSize = besideSize;
    }
    if (DestroyedByOthers(S->Handle) || now - S->LastDrawn < LeastBetweenDraws)
        return;
    if (now - S->LastPlaced >= PlaceEvery || besideSize != S->BesideSize) {
        S->Place(::Window(beside));
        S->LastPlaced = now;
        S->BesideSize = besideSize;
    }
    S->LastDrawn = now;
    const Canvas& picture = S->Picture.Draw(history, program, rateHz);
    Stretch(picture.Image(), S->Surface->Pixels(Width, Height), S->Format);
    S->Surface->Put();
    XFlush(S->Connection);
}

void X11PacingView::State::Receive(const XEvent& event)
{
    if (Surface && Surface->Took(event))
        return;
    if (event.xany.window != Handle || Closed)
        return;
    if (event.type == ClientMessage && event.xclient.message_type == Protocols &&
        Atom(event.xclient.data.l[0]) == DeleteWindow)
        Close(true);
    else if (event.type == DestroyNotify)
        Close(false);
}

int X11PacingView::Descriptor() const
{
    return Host::Descriptor(S->Connection);
}

bool X11PacingView::Buffered() const
{
    return Host::Buffered(S->Connection);
}

void X11PacingView::Take()
{
    TakeEvents(S->Connection, [this](const XEvent& event) { S->Receive(event); });
}

} // namespace Host
