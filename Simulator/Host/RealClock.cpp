#include "Simulator/Host/RealClock.h"

#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <time.h>

namespace Sim {

namespace {

constexpr long NanosecondsPerTick = 100;

timespec Duration(Ticks ticks)
{
    return timespec{static_cast<time_t>(ticks / TicksPerSecond),
                    static_cast<long>(ticks % TicksPerSecond * NanosecondsPerTick)};
}

} // namespace

Ticks RealClock::HostMonotonic()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Ticks(now.tv_sec) * TicksPerSecond + Ticks(now.tv_nsec) / NanosecondsPerTick;
}

// A signal (the watchdog's timer, Ctrl-C) ends a poll early; the loop then goes back to sleep
// unless the signal brought input.
void RealClock::SleepUntil(Ticks until)
{
    for (Ticks now = Now(); now < until; now = Now())
        if (Poll(until - now))
            return;
}

void RealClock::TakeInput()
{
    if (LastPoll == Never || Now() - LastPoll >= InputInterval)
        Poll(0);
}

bool RealClock::Poll(Ticks timeout)
{
    std::array<pollfd, MaxSources> descriptors{};
    bool buffered = false;
    for (size_t i = 0; i < Count; ++i) {
        descriptors[i] = pollfd{Sources[i]->Descriptor(), POLLIN, 0};
        buffered = buffered || Sources[i]->Buffered();
    }
    timespec wait = Duration(buffered ? 0 : timeout);
    int ready = ppoll(descriptors.data(), Count, &wait, nullptr);
    LastPoll = Now();
    if (ready < 0 && errno != EINTR)
        HostFailure(std::string("the host's clock could not wait: ") + std::strerror(errno));
    bool took = false;
    for (size_t i = 0; i < Count; ++i) {
        if (descriptors[i].revents == 0 && !Sources[i]->Buffered())
            continue;
        Sources[i]->Take();
        took = true;
    }
    return took;
}

void RealClock::Listen(InputSource& source)
{
    if (Count == MaxSources)
        SimulatorFault("the host's clock listens to " + std::to_string(MaxSources) + " sources already");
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

} // namespace Sim
