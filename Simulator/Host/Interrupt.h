// Ctrl-C (SIGINT) in a real-time run closes the program's window as the close box would, so that
// the program ends on its own and the machine prints its summary. A second Ctrl-C ends the process
// at once, for a program that does not close.
//
// The signal itself ends the clock's sleep; one that comes just before a sleep begins is taken when
// that sleep ends, at the machine's next event or wait expiry (a second at most).
#pragma once

#include "Simulator/Host/InputSource.h"

namespace Sim {
class Machine;
} // namespace Sim

namespace Host {

class Interrupt final : public InputSource {
public:
    // One at a time: it owns the process's SIGINT handler until it is destroyed.
    explicit Interrupt(Sim::Machine& machine);
    ~Interrupt();
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    int Descriptor() const override { return SignalOnly; }
    bool Buffered() const override;
    void Take() override;

private:
    Sim::Machine& TheMachine;
};

} // namespace Host
