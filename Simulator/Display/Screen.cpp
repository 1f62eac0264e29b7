#include "Simulator/Display/Screen.h"

#include "Simulator/Machine/Fatal.h"

namespace Display {

void Screen::Show(uint32_t present, const ScreenImage& image, std::optional<Sim::ProbeReading> probe,
                  ImageSettler settle)
{
    Shown = present;
    New = true;
    Pixels = image;
    Settle = std::move(settle);
    Probe = probe;
}

const ScreenImage& Screen::Image() const
{
    if (Settle)
        Settle();
    return Pixels;
}

void Screen::Refreshed(uint64_t count, Sim::Ticks time)
{
    Sim::RefreshRecord refresh{count, time, Shown, New, Probe};
    New = false;
    Trace.AddRefresh(refresh);
    for (const ScreenObserver& observer : Observers)
        observer(refresh, *this);
}

void Screen::Observe(ScreenObserver observer)
{
    if (Observers.size() == MaxObservers)
        Sim::Fatal(Sim::ExitCode::OutsideSubset,
                   "the screen has " + std::to_string(MaxObservers) + " observers already");
    Observers.push_back(std::move(observer));
}

} // namespace Display
