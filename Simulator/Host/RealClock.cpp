#include "Simulator/Host/RealClock.h"

#include "Simulator/Host/Watchdog.h"
#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <time.h>

namespace Host {

namespace {

constexpr long NanosecondsPerTick = 100;

timespec Duration(Sim::Ticks ticks)
{
    return timespec{static_cast<time_t>(ticks / Sim::TicksPerSecond),
                    static_cast<long>(ticks % Sim::TicksPerSecond * NanosecondsPerTick)};
}

// Waits `timeout` for one of `count` descriptors to become readable, or for a signal; 0, or the
// error. With no descriptor to watch a plain sleep does, which costs the host less than a poll,
// and a wait of nothing costs nothing.
int Wait(pollfd* descriptors, size_t count, Sim::Ticks timeout)
{
    timespec span = Duration(timeout);
    if (count > 0)
        return ppoll(descriptors, count, &span, nullptr) < 0 ? errno : 0;
    return timeout > 0 ? clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr) : 0;
}

} // namespace

Sim::Ticks RealClock::HostMonotonic()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Sim::Ticks(now.tv_sec) * Sim::TicksPerSecond + Sim::Ticks(now.tv_nsec) / NanosecondsPerTick;
}

// A signal (the watchdog's timer, Ctrl-C) ends a wait early; the loop then goes back to sleep
// unless the signal brought input.
void RealClock::SleepUntil(Sim::Ticks until)
{
    for (Sim::Ticks now = Now(); now < until; now = LastPoll)
        if (Poll(until - now))
            return;
}

void RealClock::TakeInput(Sim::Ticks now)
{
    if (LastPoll == Sim::Never || now - LastPoll >= InputInterval)
        Poll(0);
}

bool RealClock::Watched() const
{
    auto end = Sources.begin() + static_cast<std::ptrdiff_t>(Count);
    return std::any_of(Sources.begin(), end,
                       [](const InputSource* source) { return source->Descriptor() != InputSource::SignalOnly; });
}

bool RealClock::Poll(Sim::Ticks timeout)
{
    // poll skips the entries of sources without a descriptor (SignalOnly is negative).
    std::array<pollfd, MaxSources> descriptors{};
    bool watched = false;
    bool buffered = false;
    for (size_t i = 0; i < Count; ++i) {
        descriptors[i] = pollfd{Sources[i]->Descriptor(), POLLIN, 0};
        watched = watched || descriptors[i].fd != InputSource::SignalOnly;
        buffered = buffered || Sources[i]->Buffered();
    }
    int error = Wait(descriptors.data(), watched ? Count : 0, buffered ? 0 : timeout);
    LastPoll = Now();
    if (error != 0 && error != EINTR)
        Sim::HostFailure(std::string("the host's clock could not wait: ") + std::strerror(error));
    bool took = false;
    for (size_t i = 0; i < Count; ++i) {
        if (descriptors[i].revents == 0 && !Sources[i]->Buffered())
            continue;
        HostWork taking;
        Sources[i]->Take();
        took = true;
    }
    return took;
}

void RealClock::Listen(InputSource& source)
{
    if (Count == MaxSources)
        Sim::SimulatorFault("the host's clock listens to " + std::to_string(MaxSources) + " sources already");
    Sources[Count++] = &source;
}

void RealClock::Forget(InputSource& source)
{
    auto end = Sources.begin() + static_cast<std::ptrdiff_t>(Count);
    auto found = std::find(Sources.begin(), end, &source);
    if (found == end)
        return;
    std::copy(found + 1, end, found);
    Sources[--Count] = nullptr;
}

} // namespace Host
