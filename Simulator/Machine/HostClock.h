// The host's clock, for machines that run in real time. Implemented in Simulator/Host; the machine
// only sees this interface, so that it runs the same on any host, and in virtual time on none.
#pragma once

#include "Simulator/Machine/Time.h"

namespace Sim {

class HostClock {
public:
    virtual ~HostClock() = default;

    // The host's monotonic time in machine ticks, from any origin.
    virtual Ticks Now() = 0;

    // Sleeps until the host time `until`, or less when something from outside (input) arrives.
    virtual void SleepUntil(Ticks until) = 0;

    // Hands what has arrived from outside to the machine without waiting; `now` is the host's time,
    // as Now() just read it. The machine asks at every platform call, so that a program which never
    // waits still gets its input.
    virtual void TakeInput(Ticks now) = 0;

    // Whether anything outside the machine can see it while the program waits: a window it draws
    // into, input that comes through a descriptor. Then every event runs when its time has come.
    // When nothing can, the machine may run a waiting program's events ahead of the host's clock,
    // since only the program could tell, and it sleeps until they are due.
    virtual bool Watched() const = 0;
};

} // namespace Sim
