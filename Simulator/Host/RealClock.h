// The host's monotonic clock and sleeps, for machines that run in real time. A sleep ends early
// when one of the input sources it listens to has something for the machine.
#pragma once

#include "Simulator/Host/InputSource.h"
#include "Simulator/Machine/HostClock.h"

#include <array>
#include <cstddef>

namespace Sim {

class RealClock final : public HostClock {
public:
    static constexpr size_t MaxSources = 4;
    // A program that never waits looks for input at most this often: a poll at every platform call
    // costs more than the call itself, and a millisecond is well below what a user notices.
    static constexpr Ticks InputInterval = TicksPerMillisecond;

    // `monotonic` reads the host's clock; tests give their own.
    explicit RealClock(Ticks (*monotonic)() = HostMonotonic) : Monotonic(monotonic) {}

    static Ticks HostMonotonic();

    Ticks Now() override { return Monotonic(); }
    void SleepUntil(Ticks until) override;
    // Polls when InputInterval has passed since the last poll.
    void TakeInput() override;

    // The source must stay alive until it is forgotten.
    void Listen(InputSource& source);
    void Forget(InputSource& source);

private:
    // Waits at most `timeout` ticks for a source to become readable, then lets every readable
    // source take its input. False when none had any.
    bool Poll(Ticks timeout);

    Ticks (*const Monotonic)();
    std::array<InputSource*, MaxSources> Sources{};
    size_t Count = 0;
    Ticks LastPoll = Never;  // none yet
};

} // namespace Sim
