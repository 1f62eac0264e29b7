// The host window's pixels on the simulator's side: an XImage of the window's size, in memory
// shared with the X server (MIT-SHM) when the server can share it, in the simulator's own memory
// sent through the connection (XPutImage) otherwise. Only Xlib files include this header.
#pragma once

#include "Simulator/Host/Stretch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <optional>

namespace Host {

// The pixels of windows with the screen's default visual, in the server's byte order; nothing when
// the screen is not 24-bit TrueColor in 32-bit pixels, the only kind the simulator draws.
std::optional<PixelFormat> ServerPixelFormat(::Display* display);

class X11Surface {
public:
    // The window has the screen's default visual, whose pixels take 32 bits. The image is made at
    // once, `width` x `height`: before the window is first mapped, while no window manager is busy
    // placing it (one that places it by hand holds the server meanwhile, and making an image in
    // shared memory needs the server's answer).
    X11Surface(::Display* display, ::Window window, uint32_t width, uint32_t height);
    ~X11Surface();
    X11Surface(const X11Surface&) = delete;
    X11Surface& operator=(const X11Surface&) = delete;

    // Whether the next image may be drawn: the server has read the last one from shared memory, or
    // is not behind with the connection. Never waits: a server that is slow or held by another
    // client gets the next image when it has taken this one.
    bool Free();
    // The pixels to draw, `width` x `height`, once Free.
    HostPixels Pixels(uint32_t width, uint32_t height);
    // Sends what was drawn to the window.
    void Put();

    // True when `event` was this surface's: the server has read the last image from shared memory.
    bool Took(const XEvent& event);

private:
    void Allocate(uint32_t width, uint32_t height);
    bool AllocateShared(uint32_t width, uint32_t height);
    void AllocatePrivate(uint32_t width, uint32_t height);
    void Release();

    ::Display* const Connection;
    const ::Window Target;
    const int CompletionType; // the MIT-SHM event that says an image was read; -1 without MIT-SHM
    bool CanShare;
    GC Context;
    XImage* Image = nullptr;
    XShmSegmentInfo Segment{};
    bool Shared = false;  // Image is in shared memory
    bool Reading = false; // the server may still be reading the shared image
};

} // namespace Host
