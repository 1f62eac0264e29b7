// The monitor: it refreshes on its own clock, whatever the program does. Vblanks are machine
// events; each lands on the nominal grid of the current rate, moved by Gaussian jitter when the
// settings ask for it, and never before the one before it. Vblanks are counted from the moment the
// machine's performance counter started, so the first one the program sees is numbered near
// 3600 s times the rate.
#pragma once

#include "Simulator/Machine/Machine.h"

#include <functional>

namespace Display {

struct Vblank {
    uint64_t Count = 0;
    Sim::Ticks Time = 0;
};

class Monitor {
public:
    // Starts refreshing at the settings' rate; `onVblank` runs at every vblank, inside a machine event.
    Monitor(Sim::Machine& machine, std::function<void(const Vblank&)> onVblank);
    ~Monitor();
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    double RateHz() const { return Rate; }
    // The period of the current rate, in counter ticks, as the compositor reports it.
    Sim::Ticks NominalPeriod() const;
    // The latest vblank; before the first one after the machine started, the one before it.
    const Vblank& Last() const { return Latest; }

    // From the next vblank on, the monitor refreshes at `hz`: the next vblank comes one new period
    // after the last (or at once, if that time has passed), and the others follow on its grid.
    void ChangeRate(double hz);

private:
    Sim::Ticks Nominal(uint64_t count) const;
    Sim::Ticks DrawJitter();
    void ScheduleNext();

    Sim::Machine& Machine;
    const std::function<void(const Vblank&)> OnVblank;
    const double JitterTicks;
    double Rate;
    double Period; // ticks, fractional
    // The grid: vblank `AnchorCount` is nominally at `AnchorTime`, the others a period apart.
    uint64_t AnchorCount = 0;
    Sim::Ticks AnchorTime = 0;
    Vblank Latest;
    Sim::Ticks NextJitter = 0;
    Sim::EventId NextEvent = 0;
};

} // namespace Display
