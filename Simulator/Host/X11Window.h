// The host window on an X server (Xlib): shows the screen, follows the program's main window, and
// turns the user's keys, close button, resizing and focus into input for the machine. The Xlib
// parts stay in the .cpp files; this header can be included with the platform's headers.
#pragma once

#include "Simulator/Host/HostWindow.h"
#include "Simulator/Host/InputSource.h"

#include <memory>

namespace Host {

class X11Window final : public HostWindow, public InputSource {
public:
    // Opens the display that DISPLAY names; stops the run with exit code 64 when it cannot, or when
    // its screen does not have the 24-bit colour the window needs. No window appears until the
    // program shows its own. `input` gets what the user does.
    explicit X11Window(WindowInput input);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // The window's X id while it is on screen; 0 before the program first shows its window and the
    // server has mapped it (a window manager may hold it back until a user has placed it), while it
    // is hidden, and once it is gone.
    unsigned long Id() const;
    // The window's inside as the server last reported it, in pixels: width times 65536 plus height.
    uint64_t Size() const;

    void Follow(const WindowLook& look) override;
    void Show(const WindowImage& image, bool changed) override;

    int Descriptor() const override;
    bool Buffered() const override;
    void Take() override;

private:
    struct State;
    std::unique_ptr<State> S;
};

} // namespace Host
