#include "Simulator/Host/X11Errors.h"

#include "Simulator/Host/Watchdog.h"
#include "Simulator/Machine/Fatal.h"

#include <X11/Xproto.h>

#include <array>
#include <string>

namespace Host {

namespace {

bool Trapping = false;
bool Refused = false;

// The windows others may destroy, and whether a request found one gone.
struct Watched {
    ::Window Window = 0;
    bool Gone = false;
};
std::array<Watched, MaxWatchedWindows> Windows{};

Watched* Find(::Window window)
{
    for (Watched& watched : Windows)
        if (watched.Window == window && window != 0)
            return &watched;
    return nullptr;
}

std::string Describe(::Display* display, const XErrorEvent& error)
{
    char text[256] = "";
    XGetErrorText(display, error.error_code, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(error.request_code) + "." +
           std::to_string(error.minor_code) + ", resource " + std::to_string(error.resourceid) + ")";
}

int OnError(::Display* display, XErrorEvent* error)
{
    if (Trapping) {
        Refused = true;
        return 0;
    }
    bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (Watched* watched = gone ? Find(error->resourceid) : nullptr) {
        watched->Gone = true;
        return 0;
    }
    Sim::HostFailure("the X server refused a request of the window: " + Describe(display, *error));
}

// The watchdog shuts the connections down when the host's calls to the server stall: the call
// that waited ends here, and the run stops with its trace written.
int OnConnectionLost(::Display*)
{
    if (const char* stall = HostStall())
        Sim::HostFailure(stall);
    Sim::HostFailure("the connection to the X display was lost while the program ran");
}

} // namespace

void HandleX11Errors()
{
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnConnectionLost);
}

bool X11Accepts(::Display* display, const std::function<void()>& requests)
{
    XSync(display, False);
    Trapping = true;
    Refused = false;
    requests();
    XSync(display, False);
    Trapping = false;
    return !Refused;
}

void OthersMayDestroy(::Window window)
{
    Watched* slot = Find(window);
    for (Watched& watched : Windows)
        if (!slot && watched.Window == 0)
            slot = &watched;
    if (!slot)
        Sim::SimulatorFault("the host watches " + std::to_string(MaxWatchedWindows) + " windows already");
    *slot = Watched{window, false};
}

void StopWatching(::Window window)
{
    if (Watched* watched = Find(window))
        *watched = Watched{};
}

bool DestroyedByOthers(::Window window)
{
    const Watched* watched = Find(window);
    return watched && watched->Gone;
}

} // namespace Host
