// A second host window, "Plainpane pacing", to the right of the program's and never over it: a
// strip of the last seconds of refreshes, each marked new or repeated; a graph of present-to-photon
// time and of the time between display changes; and the last second's figures. It has its own
// connection to the X server, so that closing it touches neither the program's window nor the
// program. The Xlib parts stay in the .cpp file; this header can be included with the platform's.
#pragma once

#include "Simulator/Host/InputSource.h"
#include "Simulator/Host/PacingHistory.h"

#include <memory>

namespace Sim {

class X11PacingView final : public InputSource {
public:
    // Opens the display that DISPLAY names; no window appears before the first Draw.
    X11PacingView();
    ~X11PacingView();
    X11PacingView(const X11PacingView&) = delete;
    X11PacingView& operator=(const X11PacingView&) = delete;

    // Draws the history, making the window beside `beside` (the program's host window, as an X
    // window id) the first time; nothing while `beside` is 0 or after the user closed the view.
    void Draw(const PacingHistory& history, unsigned long beside);

    int Descriptor() const override;
    bool Buffered() const override;
    void Take() override;

private:
    struct State;
    std::unique_ptr<State> S;
};

} // namespace Sim
