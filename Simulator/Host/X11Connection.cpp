#include "Simulator/Host/X11Connection.h"

#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <linux/sockios.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace Host {

namespace {

// The share of the connection's send buffer that may be unread before the server counts as
// behind. The kernel counts each write with its overhead (some 2 KB for a small one) and makes the
// writer wait at about a quarter of the buffer; a frame sends a few writes (the window's image
// request, the pacing view's drawing), and a server that serves the host reads them before the next.
constexpr int BehindShare = 16;

// A window of each connection's own, never mapped, that the round trips send their event to: an
// event sent to a window with no event mask goes back to the client that made the window, once
// the server has carried out every request before it.
struct Echo {
    ::Display* Connection = nullptr;
    ::Window Window = 0;
    long Sent = 0;
};
std::array<Echo, 4> Echoes{};

// Connections whose server stopped answering, left open: kept here, in storage that outlives
// every destructor, until the process ends (a leak checker at the exit still finds them). A
// process leaves at most its two; further ones go unrecorded.
::Display* LeftOpen[8] = {};
size_t LeftOpenCount = 0;

Echo& EchoOf(::Display* display)
{
    auto found = std::find_if(Echoes.begin(), Echoes.end(), [&](const Echo& e) { return e.Connection == display; });
    if (found != Echoes.end())
        return *found;
    found = std::find_if(Echoes.begin(), Echoes.end(), [](const Echo& e) { return e.Connection == nullptr; });
    if (found == Echoes.end())
        Sim::SimulatorFault("the host has " + std::to_string(Echoes.size()) + " connections to the X server already");
    // InputOnly, 1 x 1: made without a round trip, and nobody sees it.
    *found = Echo{display, XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly,
                                         CopyFromParent, 0, nullptr)};
    return *found;
}

// The time left until `deadline`, in whole milliseconds rounded up; 0 when it has come.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    return int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

} // namespace

bool X11Backlogged(::Display* display)
{
    int unread = 0;
    int buffer = 0;
    socklen_t size = sizeof buffer;
    return ioctl(ConnectionNumber(display), SIOCOUTQ, &unread) == 0 &&
           getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_SNDBUF, &buffer, &size) == 0 &&
           unread > buffer / BehindShare;
}

bool X11Answers(::Display* display)
{
    if (X11Backlogged(display))
        return false;
    Echo& echo = EchoOf(display);
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = echo.Window;
    message.format = 32;
    message.data.l[0] = ++echo.Sent;
    XSendEvent(display, echo.Window, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
    XFlush(display);
    auto deadline = std::chrono::steady_clock::now() + X11AnswerLimit;
    XEvent event;
    while (true) {
        // Reads what has arrived without waiting; echoes of earlier round trips that came late go.
        while (XCheckTypedWindowEvent(display, echo.Window, ClientMessage, &event))
            if (event.xclient.data.l[0] == echo.Sent)
                return true;
        int left = MillisecondsUntil(deadline);
        if (left == 0)
            return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, left);
    }
}

void CloseX11(::Display* display, bool answers)
{
    auto echo = std::find_if(Echoes.begin(), Echoes.end(), [&](const Echo& e) { return e.Connection == display; });
    if (echo != Echoes.end())
        *echo = Echo{};
    if (answers) {
        XCloseDisplay(display);
        return;
    }
    if (LeftOpenCount == 0)
        Sim::Warn("the X server has not answered the host for " + std::to_string(X11AnswerLimit.count() / 1000) +
                  " s as it closed its windows (another client holds the server); its connections are left for the end "
                  "of the process to close");
    if (LeftOpenCount < std::size(LeftOpen))
        LeftOpen[LeftOpenCount] = display;
    ++LeftOpenCount;
}

} // namespace Host
