// What the X server's errors mean to the window. A request the server refuses is a fault in the
// simulator and stops the run, except where the simulator asks and copes (MIT-SHM on a server that
// cannot share memory with it) and for the window once someone else has destroyed it. Losing the
// connection stops the run too.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace Host {

// Sets the process's Xlib error handlers; once, before the first request.
void HandleX11Errors();

// Runs `requests` and waits for the server to answer them; false when it refused any.
bool X11Accepts(::Display* display, const std::function<void()>& requests);

// Someone else (a tool, the user's session) may destroy `window` at any time; requests sent before
// the news (DestroyNotify) arrives then fail, and those failures are expected. At most
// MaxWatchedWindows at once (the host has the program's window and the pacing view).
constexpr int MaxWatchedWindows = 4;
void OthersMayDestroy(::Window window);
// The window is gone or about to go by the host's own hand: its failures are faults again.
void StopWatching(::Window window);
// A request for that window failed because it no longer exists.
bool DestroyedByOthers(::Window window);

} // namespace Host
