// A second host window, "Plainpane pacing", to the right of the program's and never over it, that
// shows the pacing picture (PacingPicture.h) of the last seconds. It has its own connection to the
// X server, so that closing it touches neither the program's window nor the program. The Xlib
// parts stay in the .cpp file; this header can be included with the platform's.
#pragma once

#include "Simulator/Host/InputSource.h"
#include "Simulator/Host/PacingHistory.h"
#include "Simulator/Host/PacingPicture.h"

#include <memory>
#include <string>

namespace Host {

class X11PacingView final : public InputSource {
public:
    // Opens the display that DISPLAY names; no window appears before the first Draw.
    X11PacingView();
    ~X11PacingView();
    X11PacingView(const X11PacingView&) = delete;
    X11PacingView& operator=(const X11PacingView&) = delete;

    // Draws the history of `program` on a display of `rateHz`, making the window beside `beside`
    // (the program's host window, as an X window id, whose size is `besideSize` in any units) the
    // first time; nothing while `beside` is 0 or after the user closed the view. The view follows
    // the program's window at once when its size changes, and once a second for its place.
    void Draw(const PacingHistory& history, unsigned long beside, uint64_t besideSize, const std::string& program,
              double rateHz);

    int Descriptor() const override;
    bool Buffered() const override;
    void Take() override;

private:
    struct State;
    std::unique_ptr<State> S;
};

} // namespace Host
