#include "Simulator/Host/X11Errors.h"

#include "Simulator/Machine/Fatal.h"

#include <X11/Xproto.h>

#include <string>

namespace Sim {

namespace {

bool Trapping = false;
bool Refused = false;
::Window Expected = 0;
bool ExpectedIsGone = false;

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
    if (gone && Expected != 0 && error->resourceid == Expected) {
        ExpectedIsGone = true;
        return 0;
    }
    HostFailure("the X server refused a request of the window: " + Describe(display, *error));
}

int OnConnectionLost(::Display*)
{
    HostFailure("the connection to the X display was lost while the program ran");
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
    Expected = window;
    ExpectedIsGone = false;
}

bool DestroyedByOthers()
{
    return ExpectedIsGone;
}

} // namespace Sim
