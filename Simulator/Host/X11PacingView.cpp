#include "Simulator/Host/X11PacingView.h"

#include "Simulator/Host/X11Connection.h"
#include "Simulator/Host/X11Errors.h"
#include "Simulator/Host/X11Events.h"
#include "Simulator/Machine/Fatal.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Sim {

namespace {

constexpr int Width = 480;
constexpr int Height = 300;
constexpr int Gap = 12;     // between the program's window and the view
constexpr int TextTop = 14; // the first line's baseline
constexpr int LineHeight = 15;
constexpr int StripTop = 52;
constexpr int StripHeight = 28;
constexpr int GraphTop = 120;
constexpr int GraphBottom = Height - 24;
constexpr double GraphMaxMs = 50.0;                       // times above it are drawn at the top
constexpr Ticks Shown = 4 * TicksPerSecond;               // the strip's and the graph's span
constexpr Ticks LeastBetweenDraws = TicksPerSecond / 250; // every refresh, up to 250 Hz
constexpr Ticks PlaceEvery = TicksPerSecond;              // how often it follows the program's window

struct Colours {
    unsigned long Background, Text, Grid, New, Repeated, ToPhoton, BetweenChanges;
};

unsigned long Colour(::Display* display, unsigned short red, unsigned short green, unsigned short blue)
{
    XColor colour{};
    colour.red = static_cast<unsigned short>(red * 257);
    colour.green = static_cast<unsigned short>(green * 257);
    colour.blue = static_cast<unsigned short>(blue * 257);
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
    return colour.pixel;
}

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

struct X11PacingView::State {
    ::Display* Connection = nullptr;
    Atom Protocols = 0;
    Atom DeleteWindow = 0;
    ::Window Handle = 0;
    Pixmap Back = 0;
    GC Pen = nullptr;
    Colours Palette{};
    bool Closed = false; // the user closed it, or someone destroyed it
    Ticks LastDrawn = 0;
    Ticks LastPlaced = 0;
    std::vector<XRectangle> Marks[2]; // scratch for one colour's rectangles, kept between draws

    void Create(::Window beside);
    void Place(::Window beside);
    void Close(bool destroyWindow);
    void DrawText(int line, const std::string& text);
    void DrawStrip(const PacingHistory& history);
    void DrawGraph(const PacingHistory& history);
    void DrawFigures(const PacingHistory& history);
    void Receive(const XEvent& event);
};

X11PacingView::X11PacingView() : S(std::make_unique<State>())
{
    S->Connection = XOpenDisplay(nullptr);
    if (!S->Connection)
        Fatal(ExitCode::BadSettings, "PLAINPANE_SIM_PACING_VIEW=1: cannot open the X display for the pacing view; "
                                     "accepted: 0");
    S->Protocols = XInternAtom(S->Connection, "WM_PROTOCOLS", False);
    S->DeleteWindow = XInternAtom(S->Connection, "WM_DELETE_WINDOW", False);
    ::Display* d = S->Connection;
    S->Palette = Colours{Colour(d, 24, 24, 28),  Colour(d, 230, 230, 230), Colour(d, 70, 70, 80),
                         Colour(d, 60, 190, 80), Colour(d, 220, 50, 50),   Colour(d, 80, 150, 255),
                         Colour(d, 250, 170, 40)};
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
    attributes.background_pixel = Palette.Background;
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    Handle = XCreateWindow(Connection, RootWindow(Connection, screen), 0, 0, Width, Height, 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    OthersMayDestroy(Handle);
    XSetWMProtocols(Connection, Handle, &DeleteWindow, 1);
    XStoreName(Connection, Handle, "Plainpane pacing");
    XClassHint names{const_cast<char*>("plainpane-pacing"), const_cast<char*>("Plainpane")};
    XSetClassHint(Connection, Handle, &names);
    Back = XCreatePixmap(Connection, Handle, Width, Height, unsigned(DefaultDepth(Connection, screen)));
    Pen = XCreateGC(Connection, Back, 0, nullptr);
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
        XFreeGC(Connection, Pen);
        XFreePixmap(Connection, Back);
        if (destroyWindow)
            XDestroyWindow(Connection, Handle);
        XFlush(Connection);
    }
    Closed = true;
}

void X11PacingView::State::DrawText(int line, const std::string& text)
{
    XSetForeground(Connection, Pen, Palette.Text);
    XDrawString(Connection, Back, Pen, 6, TextTop + line * LineHeight, text.data(), int(text.size()));
}

void X11PacingView::State::DrawFigures(const PacingHistory& history)
{
    SecondFigures last = history.LastSecond();
    DrawText(0, "last second: " + std::to_string(last.Refreshes) + " refreshes, " + std::to_string(last.NewFrames) +
                    " new frames, " + std::to_string(last.Dropped) + " dropped, " + std::to_string(last.Refused) +
                    " refused");
    std::string toPhoton = last.AnyShown ? Format("%.2f ms", last.MedianToPhotonMs) + ", 99th " +
                                               Format("%.2f ms", last.P99ToPhotonMs)
                                         : std::string("- (nothing shown)");
    DrawText(1, "longest without a new frame " + Format("%.1f ms", last.LongestWithoutNewMs));
    DrawText(2, "present to photon: median " + toPhoton);
}

// One cell per refresh over the strip's span, green for a new frame and red for a repeated one
// (none before the first frame); each cell reaches back to the refresh before it, so that a long
// stall shows as a long red cell.
void X11PacingView::State::DrawStrip(const PacingHistory& history)
{
    Ticks newest = history.FromNewest(0).Time;
    auto column = [&](Ticks at) { return int((at - (newest - Shown)) * (Width - 12) / Shown) + 6; };
    Marks[0].clear();
    Marks[1].clear();
    for (size_t age = 0; age + 1 < history.Size(); ++age) {
        const PacingSample& sample = history.FromNewest(age);
        if (sample.Time <= newest - Shown)
            break;
        if (sample.Blank)
            continue;
        int left = std::max(column(history.FromNewest(age + 1).Time), 6);
        int right = std::max(column(sample.Time), left + 1);
        Marks[sample.New ? 0 : 1].push_back(XRectangle{short(left), short(StripTop),
                                                       static_cast<unsigned short>(right - left - (right - left > 2)),
                                                       static_cast<unsigned short>(StripHeight)});
    }
    for (int kind = 0; kind < 2; ++kind) {
        XSetForeground(Connection, Pen, kind == 0 ? Palette.New : Palette.Repeated);
        XFillRectangles(Connection, Back, Pen, Marks[kind].data(), int(Marks[kind].size()));
    }
}

// A dot per new frame: its present-to-photon time (blue) and the time since the display last
// changed (orange), on a scale from 0 to GraphMaxMs.
void X11PacingView::State::DrawGraph(const PacingHistory& history)
{
    XSetForeground(Connection, Pen, Palette.Grid);
    for (double ms = 0.0; ms <= GraphMaxMs; ms += 10.0) {
        int y = GraphBottom - int(ms / GraphMaxMs * (GraphBottom - GraphTop));
        XDrawLine(Connection, Back, Pen, 40, y, Width - 6, y);
        std::string label = Format("%.0f ms", ms);
        XDrawString(Connection, Back, Pen, 2, y + 4, label.data(), int(label.size()));
    }
    Ticks newest = history.FromNewest(0).Time;
    auto x = [&](Ticks at) { return short(int((at - (newest - Shown)) * (Width - 46) / Shown) + 40); };
    auto y = [](double ms) {
        return short(GraphBottom - int(std::min(ms, GraphMaxMs) / GraphMaxMs * (GraphBottom - GraphTop)) - 1);
    };
    Marks[0].clear();
    Marks[1].clear();
    for (size_t age = 0; age < history.Size(); ++age) {
        const PacingSample& sample = history.FromNewest(age);
        if (sample.Time <= newest - Shown)
            break;
        if (!sample.New)
            continue;
        Marks[0].push_back(XRectangle{short(x(sample.Time) - 1), short(y(sample.MsToPhoton) - 1), 3, 3});
        Marks[1].push_back(XRectangle{short(x(sample.Time) - 1), short(y(sample.MsSinceChange) - 1), 3, 3});
    }
    XSetForeground(Connection, Pen, Palette.BetweenChanges);
    XFillRectangles(Connection, Back, Pen, Marks[1].data(), int(Marks[1].size()));
    XSetForeground(Connection, Pen, Palette.ToPhoton);
    XFillRectangles(Connection, Back, Pen, Marks[0].data(), int(Marks[0].size()));
    DrawText(5, "refreshes of the last " + std::to_string(Shown / TicksPerSecond) + " s: green new, red repeated");
    XSetForeground(Connection, Pen, Palette.ToPhoton);
    std::string blue = "present to photon";
    XDrawString(Connection, Back, Pen, 40, Height - 6, blue.data(), int(blue.size()));
    XSetForeground(Connection, Pen, Palette.BetweenChanges);
    std::string orange = "time between display changes";
    XDrawString(Connection, Back, Pen, 200, Height - 6, orange.data(), int(orange.size()));
}

void X11PacingView::Draw(const PacingHistory& history, unsigned long beside)
{
    // A server that is behind (another client holds it) is sent no more until it catches up.
    if (S->Closed || beside == 0 || history.Size() == 0 || X11Backlogged(S->Connection))
        return;
    Ticks now = history.FromNewest(0).Time;
    if (!S->Handle) {
        S->Create(::Window(beside));
        S->LastPlaced = now;
    }
    if (DestroyedByOthers(S->Handle) || now - S->LastDrawn < LeastBetweenDraws)
        return;
    if (now - S->LastPlaced >= PlaceEvery) {
        S->Place(::Window(beside));
        S->LastPlaced = now;
    }
    S->LastDrawn = now;
    XSetForeground(S->Connection, S->Pen, S->Palette.Background);
    XFillRectangle(S->Connection, S->Back, S->Pen, 0, 0, Width, Height);
    S->DrawFigures(history);
    S->DrawStrip(history);
    S->DrawGraph(history);
    XCopyArea(S->Connection, S->Back, S->Handle, S->Pen, 0, 0, Width, Height, 0, 0);
    XFlush(S->Connection);
}

void X11PacingView::State::Receive(const XEvent& event)
{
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
    return Sim::Descriptor(S->Connection);
}

bool X11PacingView::Buffered() const
{
    return Sim::Buffered(S->Connection);
}

void X11PacingView::Take()
{
    TakeEvents(S->Connection, [this](const XEvent& event) { S->Receive(event); });
}

} // namespace Sim
