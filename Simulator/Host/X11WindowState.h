// What the X11 window keeps between calls, shared by the files that make it, follow the program's
// window and take the server's events. Only Xlib files include this header.
#pragma once

#include "Simulator/Host/X11Surface.h"
#include "Simulator/Host/X11Window.h"

#include <X11/Xlib.h>

#include <array>
#include <memory>
#include <optional>

namespace Host {

struct X11Window::State {
    ::Display* Connection = nullptr;
    PixelFormat Format;
    Atom Protocols = 0;
    Atom DeleteWindow = 0;
    Atom NetWmName = 0;
    Atom Utf8String = 0;
    Atom WmState = 0;
    WindowInput Input;

    ::Window Handle = 0; // 0 until the program first shows its window
    std::unique_ptr<X11Surface> Surface;
    WindowLook Look;    // the program's window, as last followed
    uint32_t Width = 0; // the window's inside, as the server last reported it
    uint32_t Height = 0;
    bool Mapped = false;
    bool Placed = false;   // the server has mapped the window once (MapNotify): it is on screen
    bool Gone = false;     // someone else destroyed the window
    bool Dirty = false;    // the window needs the image again, even if it has not changed
    bool Iconic = false;   // iconified, as far as the window knows
    bool Managed = false;  // a window manager keeps WM_STATE, which then says whether it is iconic
    bool Viewable = false; // mapped, once the requests sent and the notifications taken are done
    int OwnMaps = 0;       // maps and unmaps asked for here whose notifications are still to come
    int OwnUnmaps = 0;
    std::optional<bool> Iconified; // what the events of one take say about iconic, when they do
    std::array<bool, size_t(Sim::ScriptKey::Escape) + 1> Held{}; // the keys that are down

    void Create(const WindowLook& look);
    void Map();
    void Unmap();
    void Iconify(bool iconic);
    void Retitle(const std::string& title);

    // In X11Input.cpp: one event from the server, and what a whole take of them said.
    void Receive(const XEvent& event);
    void Settle();

private:
    void Key(XKeyEvent event, bool down);
    void Resized(uint32_t width, uint32_t height);
    void ReleaseHeldKeys();
    void MappedByOthers(bool mapped);
    void TakeFocusWithoutManager();
    void StateChanged();
};

} // namespace Host
