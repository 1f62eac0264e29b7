// A window on the host's desktop through which a person watches the simulated screen and steers
// the program: its inside is the program's client area (the host's window manager draws the frame).
//
// It is implemented with the host's window system, whose headers clash with the platform's, so this
// interface uses plain C++ types only, and what the user does comes back in the script's own terms:
// it is the host's seam between its files that include Xlib and those that include the platform's
// headers.
#pragma once

#include "Simulator/Machine/Script.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Host {

// The image on the simulated screen, as Display::ScreenImage holds it: rows of R8G8B8A8 pixels,
// `RowPitch` bytes apart; null pixels while nothing has been shown.
struct WindowImage {
    const uint8_t* Pixels = nullptr;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t RowPitch = 0;
};

// The program's main window as the host window shows it.
struct WindowLook {
    std::string Title;        // UTF-8
    uint32_t ClientWidth = 0; // of the restored window while it is minimized
    uint32_t ClientHeight = 0;
    bool Visible = false;
    bool Minimized = false;

    bool operator==(const WindowLook&) const = default;
};

// The user pressed or released a key, closed, resized, minimized, restored, activated or
// deactivated the window.
using WindowInput = std::function<void(const Sim::ScriptEvent& event)>;

class HostWindow {
public:
    virtual ~HostWindow() = default;

    // Makes the host window look like the program's: shown, minimized or hidden, titled, and sized
    // when the program changed its size (a size the user chose stays until the program changes it).
    virtual void Follow(const WindowLook& look) = 0;

    // The image on screen after a refresh, `changed` when it differs from the last one. It is
    // stretched to the window's inside when their sizes differ.
    virtual void Show(const WindowImage& image, bool changed) = 0;
};

} // namespace Host
