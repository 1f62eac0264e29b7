// The host's monotonic clock and sleeps, for machines that run in real time. A sleep ends early
// when one of the input sources it listens to has something for the machine.
#pragma once

#include "Simulator/Host/InputSource.h"
#include "Simulator/Machine/HostClock.h"

#include <array>
#include <cstddef>

namespace Host {

class RealClock final : public Sim::HostClock {
public:
    static constexpr size_t MaxSources = 4;
    // A program that never waits looks for input at most this often: a poll at every platform call
    // costs more than the call itself, and a millisecond is well below what a user notices.
    static constexpr Sim::Ticks InputInterval = Sim::TicksPerMillisecond;

    // `monotonic` reads the host's clock; tests give their own.
    explicit RealClock(Sim::Ticks (*monotonic)() = HostMonotonic) : Monotonic(monotonic) {}

    static Sim::Ticks HostMonotonic();

    Sim::Ticks Now() override { return Monotonic(); }
    void SleepUntil(Sim::Ticks until) override;
    // Looks for input when InputInterval has passed since the last look.
    void TakeInput(Sim::Ticks now) override;
    // Watched once a source with a descriptor listens; Ctrl-C alone comes with a signal.
    bool Watched() const override;

    // The source must stay alive until it is forgotten.
    void Listen(InputSource& source);
    void Forget(InputSource& source);

private:
    // Waits at most `timeout` ticks for a source to have input (its descriptor readable, or a
    // signal), then lets every source that has some take it. False when none had any.
    bool Poll(Sim::Ticks timeout);

    Sim::Ticks (*const Monotonic)();
    std::array<InputSource*, MaxSources> Sources{};
    size_t Count = 0;
    Sim::Ticks LastPoll = Sim::Never; // when the last look ended; Never before the first
};

} // namespace Host
