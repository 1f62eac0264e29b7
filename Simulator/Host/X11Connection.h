// What the host asks of its connections to the X server so that they never hold the machine up
// for long: whether the server is behind with what it was sent, a round trip with a time limit,
// and closing a connection that the server no longer answers. A server can stop serving a client
// at any time (another client grabs it, as some window managers do while a new window is placed by
// hand, or the server is stopped); Xlib then waits without limit. Only Xlib files include this.
#pragma once

#include <X11/Xlib.h>

#include <chrono>

namespace Host {

// How long a round trip of the host's may take before the server counts as not answering.
constexpr std::chrono::milliseconds X11AnswerLimit{1000};

// The server has not read a good deal of what it was sent (more than a frame's drawing): a client
// that sent more would soon fill the connection and then wait for the server. Never waits.
bool X11Backlogged(::Display* display);

// Waits at most X11AnswerLimit for the server to have carried out every request sent so far, as
// XSync does (the errors they caused are handled by then); false when it has not.
bool X11Answers(::Display* display);

// Closes the connection when its server has just answered (X11Answers); one that does not is left
// open, and said once, for the end of the process to close: closing waits for the server.
void CloseX11(::Display* display, bool answers);

} // namespace Host
