// Something outside the machine that input comes from (the X connection, Ctrl-C): the real clock
// sleeps on its descriptor, or until a signal, and lets it hand what arrived to the machine.
#pragma once

namespace Host {

class InputSource {
public:
    // A source with this descriptor has none: its input comes with a signal, which ends the
    // clock's sleep, and Buffered() tells that it is there.
    static constexpr int SignalOnly = -1;

    virtual ~InputSource() = default;

    // Becomes readable when input arrives; SignalOnly for a source without one.
    virtual int Descriptor() const = 0;
    // Input that waits without the descriptor showing it: already read from it, or come with a
    // signal.
    virtual bool Buffered() const { return false; }
    // Hands whatever has arrived to the machine, without waiting.
    virtual void Take() = 0;
};

} // namespace Host
