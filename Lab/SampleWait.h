// The one wait of an adaptive frame: until the last timer interrupt at or before its deadline, the
// latest moment the system's timer can wake the program without passing the deadline. It waits on
// a waitable timer due half a period before that interrupt, dispatching messages. A completion of
// the last frame's GPU work that comes first ends it early, so that the loop can note it (and aim
// the frame further when that work came too late for its own refresh) and wait again.
#pragma once

#include "Lab/GpuWatch.h"
#include "Lab/TimerGrid.h"

#include <windows.h>

// What the wait saw, in clock ticks: when the frame's work began (the interrupt the timer woke it
// at, or the clock when it returned without one), the clock when it returned, and when the watched
// GPU work was seen done: NaN, unless that ended the wait.
struct SampleWaitResult {
    double SampledAt;
    double ReturnedAt;
    double GpuDoneAt;
};

// Waits as above until `deadline` (clock ticks; no wait when NaN, or when that interrupt is not in
// the future). Until a wake has placed the grid, it waits for the first interrupt at or after a
// period before the deadline instead. Each wake on the timer teaches `grid`.
SampleWaitResult WaitToSample(HANDLE timer, TimerGrid& grid, GpuWatch& watch, double deadline);

// What a wait for the swap chain to free the frame's back buffer saw, in clock ticks: whether the
// frame-latency object signalled (the signal is taken), the clock when it returned, and when the
// watched GPU work was seen done (NaN unless it was, during the wait).
struct FreeingWaitResult {
    bool Freed;
    double ReturnedAt;
    double GpuDoneAt;
};

// Waits, dispatching messages and watching the GPU work, for the signal of the frame-latency object
// `latency`: the refresh that shows the last frame frees the buffer this one draws into. Gives up
// at the first timer interrupt at or after `deadline` (clock ticks).
FreeingWaitResult WaitForFreeing(HANDLE latency, GpuWatch& watch, double deadline);
