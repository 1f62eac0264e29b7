// The screen: which present is on it and its image. This is the interface through which the X11
// window and the screenshot see the simulated display, so it uses plain C++ types only and no
// platform header. The layer above may compute an image's pixels only when somebody looks: the
// screen then settles the image before it hands it out.
#pragma once

#include "Simulator/Machine/Trace.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Display {

// Rows of R8G8B8A8 pixels, `RowPitch` bytes apart. Empty (null pixels) while nothing has been shown.
struct ScreenImage {
    const uint8_t* Pixels = nullptr;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t RowPitch = 0;
};

// Brings the pixels of the image on screen up to date.
using ImageSettler = std::function<void()>;

class Screen;

// Called after every refresh with what the refresh left on screen. An observer that wants the
// pixels asks the screen for its Image, which settles them: one that only counts refreshes costs
// no pixel work.
using ScreenObserver = std::function<void(const Sim::RefreshRecord& refresh, const Screen& screen)>;

class Screen {
public:
    static constexpr size_t MaxObservers = 8;

    explicit Screen(Sim::Trace& trace) : Trace(trace) {}

    // A present reaches the screen at the refresh under way: its number, the pixels of its
    // buffer (which the caller keeps alive while they are shown), the probe's reading of its
    // frame, and what settles the pixels, unless they are always up to date.
    void Show(uint32_t present, const ScreenImage& image, std::optional<Sim::ProbeReading> probe,
              ImageSettler settle = {});

    // The display refreshed: records the refresh in the trace and tells every observer.
    void Refreshed(uint64_t count, Sim::Ticks time);

    void Observe(ScreenObserver observer);

    // What is on screen now; the image settled.
    uint32_t Present() const { return Shown; }
    // Whether that present reached the screen since the last refresh.
    bool PresentIsNew() const { return New; }
    const ScreenImage& Image() const;

private:
    Sim::Trace& Trace;
    std::vector<ScreenObserver> Observers;
    uint32_t Shown = 0;
    bool New = false;
    ScreenImage Pixels;
    ImageSettler Settle;
    std::optional<Sim::ProbeReading> Probe;
};

} // namespace Display
