#include "Lab/SampleWait.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Wakes of one wait that are not the timer's (messages, the GPU's completion); past this many the
// frame goes on without waiting further.
constexpr int MaxWakes = 1000;
// A waitable timer's due time counts 100 ns units.
constexpr double DueUnitsPerMillisecond = 10000.0;

// The interrupt to wake at, and the due time that reaches it: half a period before it, so that an
// error of the grid under half a period still wakes at it. Without a grid, a period before the
// deadline: the first interrupt after that is not past the deadline.
double DueTime(const TimerGrid& grid, double deadline, double& interrupt)
{
    double period = grid.PeriodTicks();
    if (!grid.Known()) {
        interrupt = deadline;
        return deadline - period;
    }
    interrupt = grid.LastAtOrBefore(deadline);
    return interrupt - period / 2.0;
}

bool SetTimer(HANDLE timer, double dueIn)
{
    LARGE_INTEGER due{};
    double units = dueIn / GlobalClock.TicksPerMillisecond * DueUnitsPerMillisecond;
    due.QuadPart = -std::max<int64_t>(1, static_cast<int64_t>(units));
    return SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) != FALSE;
}

// The wait's limit in whole milliseconds: a couple beyond the interrupt, should the timer never fire.
DWORD Limit(double interrupt, double now)
{
    return static_cast<DWORD>(std::max(0.0, (interrupt - now) / GlobalClock.TicksPerMillisecond)) + 2;
}

} // namespace

SampleWaitResult WaitToSample(HANDLE timer, TimerGrid& grid, GpuWatch& watch, double deadline)
{
    double now = NowTicks();
    SampleWaitResult result{now, now, NAN};
    if (std::isnan(deadline))
        return result;
    double interrupt = 0.0;
    double due = DueTime(grid, deadline, interrupt);
    if (!(interrupt > now) || (!grid.Known() && !(due > now)) || !SetTimer(timer, std::max(due, now) - now))
        return result;
    for (int wakes = 0; wakes < MaxWakes; ++wakes) {
        HANDLE handles[] = {timer, watch.Event()};
        DWORD count = watch.Armed() ? 2 : 1;
        DWORD woke = MsgWaitForMultipleObjects(count, handles, FALSE, Limit(interrupt, now), PumpingWakeMask);
        now = NowTicks();
        result.SampledAt = now;
        result.ReturnedAt = now;
        if (woke == WAIT_OBJECT_0) {
            // The frame's time began at the interrupt, however late the wake came after it.
            grid.Observe(now);
            if (grid.Known())
                result.SampledAt = std::min(now, grid.LastAtOrBefore(now));
            return result;
        }
        if (woke == WAIT_OBJECT_0 + count) {
            PumpMessages();
        } else {
            if (count == 2 && woke == WAIT_OBJECT_0 + 1) {
                watch.Seen();
                result.GpuDoneAt = now;
            }
            return result;
        }
    }
    return result;
}

FreeingWaitResult WaitForFreeing(HANDLE latency, GpuWatch& watch, double deadline)
{
    double now = NowTicks();
    FreeingWaitResult result{false, now, NAN};
    for (int wakes = 0; wakes < MaxWakes && deadline > now; ++wakes) {
        HANDLE handles[] = {latency, watch.Event()};
        DWORD count = watch.Armed() ? 2 : 1;
        DWORD limit = static_cast<DWORD>(std::ceil((deadline - now) / GlobalClock.TicksPerMillisecond));
        DWORD woke = MsgWaitForMultipleObjects(count, handles, FALSE, limit, PumpingWakeMask);
        now = NowTicks();
        result.ReturnedAt = now;
        if (woke == WAIT_OBJECT_0) {
            result.Freed = true;
            return result;
        }
        if (woke == WAIT_OBJECT_0 + count) {
            PumpMessages();
        } else if (count == 2 && woke == WAIT_OBJECT_0 + 1) {
            watch.Seen();
            result.GpuDoneAt = now;
        } else {
            return result;
        }
    }
    return result;
}
